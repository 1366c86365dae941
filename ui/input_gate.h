// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for whether a control of the calculator window takes input
// now, however the input comes: a click, a key, a screen reader's action or
// set-text, a click that completes a moment after it was asked for.
//
//   the control disabled (an operation runs)           no input
//   a modal window of the application open in front    no input
//   (a message window: about, information, error box)
//   otherwise                                          input
//
// Qt keeps the mouse and the keyboard to this rule itself (a disabled widget
// gets neither, and a modal window blocks both for the windows behind it),
// and its accessible actions for disabled buttons; the window's accessible
// interfaces (window_accessibility.h) and its handler dispatch ask this for the
// rest, so that nothing behind an open message changes either. The window
// is not greyed out behind a message: only its controls' accessible actions
// go, as a screen reader is told.
#pragma once

class QWidget;

namespace ui {

bool TakesInput(const QWidget& control);

}  // namespace ui
