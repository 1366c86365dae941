// SPDX-License-Identifier: GPL-3.0-or-later
// Every text the window and the shell show of their own, in one table. The
// engine's messages are in calc/messages.h; the captions, hints and
// accessible names of the controls stand in the layout table
// (form1_layout.h), each beside its control. The tests read their
// expectations from here and pin each text once.
#pragma once

#include <string_view>

#include "peskolin_version.h"

namespace ui {

// The application title: the caption of both message windows and the label
// of the program's icon.
inline constexpr std::u16string_view kApplicationTitle = u"ПЕСКОЛИН";

// The main window's caption: the title and the project's version (from
// CMake, peskolin_version.h), "ПЕСКОЛИН v2.0" for version 2.0.
#define PESKOLIN_FORM1_CAPTION u"ПЕСКОЛИН v" PESKOLIN_VERSION
inline constexpr std::u16string_view kForm1Caption = PESKOLIN_FORM1_CAPTION;
static_assert(kForm1Caption.starts_with(kApplicationTitle));

// The about message (the question-mark picture): one line of credits, opened
// by the caption.
inline constexpr std::u16string_view kAboutMessage =
    PESKOLIN_FORM1_CAPTION u" — калькулятор с 80-битной арифметикой; "
    u"разработка: команда ПЕСКОЛИН, интерфейс на Qt.";
#undef PESKOLIN_FORM1_CAPTION

// The information message's one button, the same in every language.
inline constexpr std::u16string_view kOkButtonCaption = u"OK";

// What the error box says of an exception that is none of ours and no
// std::exception (before its full stop).
inline constexpr std::u16string_view kUnknownExceptionMessage = u"Unknown exception";

// The accessible name of the text view that stands in for the error box's
// label when the message is too long for it.
inline constexpr std::u16string_view kMessageTextName = u"Текст сообщения";

// The progress bar of a long a^b: its text (Qt puts the share done for %p)
// and the accessible name a screen reader says for it.
inline constexpr std::u16string_view kProgressFormat = u"%p% (Esc — отмена)";
inline constexpr std::u16string_view kProgressName = u"ход вычисления";

}  // namespace ui
