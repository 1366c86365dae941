// SPDX-License-Identifier: GPL-3.0-or-later
// The program's places and sizes on the accessibility bus, in the pixels the
// screen has.
//
// Qt's interfaces give a widget's box in Qt's device-independent pixels, and
// its bridge to the AT-SPI bus passes them on as they are (Qt 6.4 and 6.8
// alike). Under a scale (QT_SCALE_FACTOR 1.5 or 2, or 120 or 144 dpi on
// X11) the X server has the window in device pixels, 1.5 or 2 times as
// many: a magnifier that follows the focus, or a screen reader's mouse
// review, would point beside the control, towards the screen's top left
// corner. Here every widget's accessible interface is wrapped so that its
// box, and the boxes of the characters of its text, are in screen pixels.
#pragma once

class QRect;
class QWidget;

namespace ui {

// `rect`, a box in Qt's global device-independent coordinates on the screen
// of `widget`, in that screen's device pixels: the X server's coordinates.
// Returned as it is at scale 1, for an empty box (a hidden widget), and off
// X11, where Qt's native coordinates are not the screen's (on Wayland a
// window has no place on the screen to give).
QRect ToScreenPixels(const QRect& rect, const QWidget& widget);

// From now on, every widget's accessible interface, whichever factory makes
// it (Qt's own or the program's), reports screen pixels. Call once, after
// every other accessible factory of the program has been installed (factories
// are asked latest first, and this one wraps what the others make), and
// before the first widget is built.
void ReportScreenPixelsOnAccessibilityBus();

}  // namespace ui
