// SPDX-License-Identifier: GPL-3.0-or-later
// The two message windows of the application: the information message (the
// calculator's refusals and the about message) and the error box (an
// exception that escaped a handler).
//
// Both are modal for the whole application, titled with the application
// title (ui/texts.h), and show their text as plain text: an error message quotes whatever
// the user pasted, and "<b>x</b>" must appear as those eight characters. Both
// stay on the screen for the longest text a field can hold (32767
// characters): at most half the screen wide, wrapped at word boundaries or
// anywhere inside a run too long for a line, and scrolling once the text is
// taller than two thirds of the screen.
#pragma once

#include <string_view>

namespace app {

// A small dialog of our own, centred on the screen: no icon beside the text,
// the text unchanged, one "OK" button (the same in every language) that is
// both the default and the cancel button and looks as the error box's OK
// does (the style's icon on it or not, as the style has dialog buttons).
// Returns when the user has closed it.
void ShowInformationMessage(std::u16string_view text);

// The toolkit's message box (a QMessageBox named "ErrorBox", a parentless
// window that lives on the stack of this call and is modal for the whole
// application): the critical icon and one OK button in the user's language;
// the text is shown as given, the caller adds the full stop
// (calc::ErrorBoxText), and QMessageBox::text() returns it whole even when a
// text view stands in for the box's label. Returns when the user has closed
// it.
void ShowErrorBox(std::u16string_view text);

}  // namespace app
