// SPDX-License-Identifier: GPL-3.0-or-later
// The accessible interfaces of the calculator window's buttons, pictures,
// check boxes and fields: what Qt's own interfaces for them offer (role,
// name, state, extents, texts, the press, toggle and focus actions), with
// every action and every change of a field's text refused whenever the
// control takes no input (input_gate.h).
//
// Qt's own interfaces leave two gaps that no event filter sees, because a
// screen reader's request over the accessibility bus calls the widget
// directly: a set-text or insert-text writes into any line edit, a disabled
// or read-only one included; and a press or toggle works on an enabled
// button behind an open modal window. Here:
//
//   request                       takes input        takes none
//   press, toggle, focus          done               not offered (no actions)
//   set-text, insert, delete,     done (read-only    nothing changes
//   replace text                  fields: never)
//   reading, caret, selection     as Qt's            as Qt's
#pragma once

#include <QString>

class QAccessibleInterface;
class QObject;

namespace ui {

// An accessibility factory (QAccessible::installFactory): the interface for
// a button or line edit of the calculator window, null for anything else.
QAccessibleInterface* GatedControlAccessible(const QString& class_name, QObject* object);

}  // namespace ui
