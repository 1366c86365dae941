// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own touches on whatever style the desktop gives its controls.
//
// The stored layout has fixed sizes, measured for a classic style with thin
// bevels; desktop styles pad their controls more, and draw fields in ways
// the layout never met. Form1Style stands between the controls and the
// application's style and changes only where that style would fail them:
//   - tooltips wake after kHintPauseMs;
//   - a field the style draws with no visible edge (Breeze leaves a field
//     flat when it is lower than its frame and text need, white on a
//     252-grey window, or dark on dark) gets a thin frame in a colour between
//     the window's and its text's;
//   - a button caption wider than the style's contents rectangle (Adwaita's
//     and Windows' padding about "catang" in 41 pixels) is drawn over the
//     whole face inside the bevel instead, so it is never clipped.
// A check box whose caption does not fit beside the style's indicator is
// widened by the window itself (WidthForCaption).
#pragma once

#include <QProxyStyle>

#include <map>
#include <tuple>

class QCheckBox;

namespace ui {

class Form1Style final : public QProxyStyle {
 public:
  // On a style of the application's kind, made for this proxy (a proxy owns
  // its base, and the application's own instance is the application's).
  // The window makes a new one whenever the application's style changes.
  Form1Style();

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;

 private:
  // Whether the base style's field shows its edge, remembered for each
  // size, palette and state: a field is painted whenever its caret blinks,
  // and looks the same each time.
  bool EdgeShowsRemembered(const QStyleOption& option, const QWidget* widget) const;
  using FieldLook = std::tuple<int, int, qint64, int>;  // width, height, palette, state
  mutable std::map<FieldLook, bool> edge_shows_;
};

// The width the check box needs so that its whole caption (its trailing
// space aside) shows beside the indicator in its style: its own width where
// that is enough.
int WidthForCaption(const QCheckBox& box);

}  // namespace ui
