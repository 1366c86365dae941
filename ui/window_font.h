// SPDX-License-Identifier: GPL-3.0-or-later
// The window's font: one whose metrics the stored layout was measured in.
//
// The layout was designed in a font, 11 pixels at 96 dpi, in which the text
// "0" is 13 pixels high (kDesignTextHeight). Asked for that font by name,
// fontconfig gives its generic sans-serif, which Debian's own configuration
// makes Noto Sans wherever fonts-noto-core is installed, and a taller font
// scales every control past the window's edges. So the window asks by name
// for the families below, in this order, each measured to give the design's
// text height at the design's size (QFontMetrics::height() under Debian's
// fontconfig rules, slight hinting; each has Cyrillic); the package depends
// on them, the first preferred.
//
//   family        text height at 11 px   at 21 px (fields)   "инженерный" wide
//   DejaVu Sans   13                     25                  75
//   Cantarell     13                     26                  66
//
// Measured and left out, since none gives 13 at the design size: Liberation
// Sans 12, FreeSans 11, Noto Sans 15, PT Sans, PT Sans Caption, PT Sans
// Narrow, URW Gothic and Droid Sans Fallback 14, Nimbus Sans (15 as
// OpenType, 16 as Type 1), Nimbus Sans Narrow and URW Bookman 16.
//
// Where none of them is installed (or one measures otherwise, another
// version of it), the window asks for the design's own name as a
// sans-serif and takes what fontconfig gives for it, unless that is
// monospaced: fontconfig's sans-serif is the first font that matches best,
// and on a system with the Liberation fonts alone that is Liberation Mono,
// in which every caption is wider than its control. Then the window takes
// the sans-serif that fontconfig gives for Arial or Helvetica (its aliases
// name the metric-compatible fonts: Liberation Sans, Nimbus Sans), else an
// installed proportional family with "Sans" in its name, else any
// proportional one. The window then scales its layout, and its size, by
// that font's text height, and never below the stored size (form1.h).
#pragma once

#include <QFont>

#include <array>
#include <string_view>

namespace ui {

inline constexpr std::array<std::string_view, 2> kDesignFamilies = {"DejaVu Sans", "Cantarell"};

// The window font at `pixels` (the design's 11 scaled to the screen's
// logical dpi): the first of kDesignFamilies that is installed and gives
// the design's text height at the design's size, else the design's name as
// fontconfig resolves it, else a proportional sans-serif as above; never
// a monospaced font while a proportional one is installed.
QFont WindowFont(int pixels);

}  // namespace ui
