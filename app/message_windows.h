// The two message windows of the application: the information message (the
// calculator's refusals and the about message) and the error box (an
// exception that escaped a handler).
//
// Both are modal for the whole application, centred on the screen, titled
// with the application title, and show their text as plain text: an error
// message quotes whatever the user pasted, and "<b>x</b>" must appear as
// those eight characters. Text wraps at word boundaries, or anywhere inside
// a run too long for a line, to at most half the screen's width; a text taller
// than two thirds of the screen scrolls inside the window.
#pragma once

#include <string_view>

namespace app {

// The application title: the caption of both message windows and the label
// of the program's icon. The main window's caption adds " v2.0".
inline constexpr std::u16string_view kApplicationTitle = u"ПЕСКОЛИН";

// No icon, the text unchanged, one "OK" button that is both the default and
// the cancel button. Returns when the user has closed it.
void ShowInformationMessage(std::u16string_view text);

// The critical icon and one OK button (in the user's language); the text is
// shown as given: the caller adds the full stop (calc::ErrorBoxText).
// Returns when the user has closed it.
void ShowErrorBox(std::u16string_view text);

}  // namespace app
