// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader finds of everything the program shows: the
// calculator window, its message windows and the fields' context menu. One
// accessibility factory makes the interface of every widget (and of every
// item of a menu), each of one class of the program's own on Qt's public
// QAccessibleWidget and interfaces:
//
//   the window itself                 a window, its caption its name
//   push buttons, pictures, check     press or toggle, focus; a check box is
//   boxes, a message's OK             where a click ticks it
//   line edits                        text, caret, selection, editable text
//   labels                            text, the field they label (buddy)
//   the progress bar                  its value
//   scroll bars                       their value
//   a message's text view             text, caret, selection, lines
//   a message window, its button      a dialog or an alert; a grouping
//   row
//   the context menu and its items    a pop-up menu; press
//   any other widget                  a plain client area
//
// Every one of them follows the one input rule (input_gate.h): while its
// control takes no input it offers no action and changes no text, whatever
// a screen reader asks. Qt's own interfaces leave two gaps here that no
// event filter sees, as a request over the bus calls the widget directly: a
// set-text or insert-text writes into any line edit, a disabled or
// read-only one included; and a press works on an enabled button behind an
// open modal window.
//
//   request                       takes input        takes none
//   press, toggle, focus          done               not offered (no actions)
//   set-text, insert, delete,     done (read-only    nothing changes
//   replace text                  fields: never)
//   reading, caret, selection     as ever            as ever
//
// And every box they give (a widget's, a menu item's, a character's) and
// every point they are asked about is in the screen's pixels, where the X
// server has the window. Qt's interfaces give boxes in Qt's
// device-independent pixels, and its bridge to the AT-SPI bus passes them on
// as they are (Qt 6.4 and 6.8 alike): under a scale (QT_SCALE_FACTOR 1.5 or
// 2, or 120 or 144 dpi on X11) a magnifier that follows the focus, or a
// screen reader's mouse review, would point beside the control, towards the
// screen's top left corner. The extents tests (tests/accessibility) catch a
// bridge that starts to scale by itself.
//
// What is at a point is the topmost thing there, as the mouse finds it (the
// progress bar over the result field, not the field beneath).
#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;
class QRect;
class QWidget;

namespace ui {

// The factory (QAccessible::installFactory): the interface for any widget,
// and for an item of a menu; null for any other object. Install it once,
// after the QApplication is made and before the first widget: each object
// then has this one interface for its life, as Qt's cache expects.
QAccessibleInterface* WindowAccessible(const QString& class_name, QObject* object);

// `rect`, a box in Qt's global device-independent coordinates on the screen
// of `widget`, in that screen's device pixels: the X server's coordinates.
// Returned as it is at scale 1, for an empty box (a hidden widget), and off
// X11, where Qt's native coordinates are not the screen's (on Wayland a
// window has no place on the screen to give).
QRect ToScreenPixels(const QRect& rect, const QWidget& widget);

}  // namespace ui
