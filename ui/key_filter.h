// SPDX-License-Identifier: GPL-3.0-or-later
// The key filter of the operand fields: which typed characters reach them.
//
// Exactly backspace (8), "+", "-" and "0" to "9" get through; every other
// character is swallowed, control characters included, so Enter, Esc and the
// Ctrl+C/V/X/Z/A shortcuts do nothing in an operand field. Keys that type no
// character (Delete, the arrows, Home, End, Shift+Insert) are not the
// filter's business and edit the field as usual. The decision looks at the key
// and its text together: X11 reports Delete with the text U+007F, which is a
// key without a character here, not a character to swallow.
//
//   typed          verdict
//   "7", "+", "-"  through
//   ",", ".", "a"  swallowed
//   "\r", "\x1b"   swallowed (Enter, Esc)
//   "\x03"         swallowed (Ctrl+C)
//   Delete, "\x7f" not a character: the field deletes as usual
#pragma once

#include <QString>

namespace ui {

bool IsOperandCharacter(QChar c);

// The typed characters that get through, in order.
QString FilterOperandText(const QString& typed);

// Whether a key press with this key code and text types characters at all.
// Tab and Backtab move the focus and Delete deletes, whatever text X11 gives
// them; a key with no text types nothing.
bool TypesCharacters(int key, const QString& text);

}  // namespace ui
