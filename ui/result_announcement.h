// SPDX-License-Identifier: GPL-3.0-or-later
// A new result, said by the screen reader while the focus stays where it is.
//
// An operation writes its result into the result field, which does not have
// the focus: the focus stays on the button pressed. Screen readers speak
// changes of the focused object; a text change in another field (the
// object:text-changed events Qt sends for every field) is shown in braille
// and kept for review, but not spoken. So each result is also handed to the
// screen reader once, as something it speaks without a focus change:
//
//   Qt 6.8 and later   an announcement from the result field (AT-SPI's
//                      object:announcement, polite), which Orca speaks as it
//                      comes (Orca 46 and later)
//   Qt before 6.8      Qt has no announcements, and Orca before 46 none
//                      either. Orca speaks a new, non-empty description of
//                      the focused object, so the focused control's
//                      description is reported changed to the result, and
//                      back to its own (empty) one at once, which is not
//                      spoken. Qt before 6.8 reports a description change
//                      without the new text, which Orca cannot speak, so the
//                      two changes go onto the accessibility bus here,
//                      through Qt's own connection to it, as AT-SPI's
//                      PropertyChange signals of the control's object
//                      there; the control's description itself never
//                      changes.
//
// Where the focused control has a description of its own (the operand
// fields' hints), or nothing has the focus, nothing is said before Qt 6.8:
// the change back would say that description again. Operations run from
// their buttons, which have none.
#pragma once

class QString;
class QWidget;

namespace ui {

// Hands the result just shown in result_field to the screen reader, once.
// Nothing happens while no accessibility client is there.
void AnnounceResult(QWidget& result_field, const QString& text);

}  // namespace ui
