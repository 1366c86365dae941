// SPDX-License-Identifier: GPL-3.0-or-later
// What an X11 window manager lets the user do with the calculator window.
//
// The title bar shows the caption only, but the window must stay closable
// and minimisable: Alt+F4, the taskbar's Close and Minimize, and every close
// request of the system. Qt derives the Motif hints (_MOTIF_WM_HINTS), from
// which window managers such as mutter take the allowed actions, from the
// title-bar buttons asked for: no buttons would mean no close and no
// minimise. So the window's hints are written here instead, after Qt's:
//
//   functions    move, resize, minimise, close (no maximise)
//   decorations  border, resize handles, title (no menu, no buttons)
//
// and written again whenever Qt replaces them (when the window is created
// again or its flags change). A window manager that draws a button for every
// function it allows (mutter does) then shows close and minimise buttons.
// On every platform other than X11 this does nothing.
#pragma once

#include <cstdint>

class QWidget;

namespace ui {

// The five 32-bit fields of _MOTIF_WM_HINTS: flags, functions, decorations,
// input mode, status.
struct MotifWmHints {
  std::uint32_t flags, functions, decorations, input_mode, status;
  friend bool operator==(const MotifWmHints&, const MotifWmHints&) = default;
};

// The hints above.
MotifWmHints CalculatorWindowHints();

// Keeps CalculatorWindowHints() on the top-level window `window` for as long
// as it lives.
void KeepCalculatorWindowFunctions(QWidget& window);

}  // namespace ui
