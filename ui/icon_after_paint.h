// SPDX-License-Identifier: GPL-3.0-or-later
// Showing a window whose icon reaches the window system only once the window
// is on the screen. Handing an icon to X11 converts every size of it
// (16 to 256 pixels) for the window manager, which is a good part of
// start-up; the window manager and the taskbar read the icon whenever it
// arrives, so it comes right after the first frame instead of before it.
#pragma once

#include <QWidget>

namespace ui {

// Shows window without its icon, then gives the icon it had back to it, and
// to the application (for the windows opened later), once the window system
// has shown the window's first frame, or after half a second if it never
// does (a window started minimised).
void ShowWithIconAfterFirstPaint(QWidget& window);

}  // namespace ui
