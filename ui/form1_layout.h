// SPDX-License-Identifier: GPL-3.0-or-later
// The stored layout of Form1: every control, in the order of placement, as
// one row: its object name, kind, geometry in pixels at 96 dpi (before the
// font scaling of TForm1), texts, tab position, visibility group, font, what
// a click on it does, and the role by which the window reaches it.
//
// TForm1 builds itself and binds its handlers from this table once; no
// control is created or moved afterwards. The numbers in the names follow
// the order of placement and have gaps: there is no Button16 and no
// Button24. A new control is a new row here (and its own expectations in the
// layout test).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "calc/calculator.h"

namespace ui {

enum class ControlKind { kLabel, kPicture, kEdit, kButton, kCheckBox };

// The font a control is drawn in: the window's own, or the window's family
// at kWindowFontPixels in bold, or at kEditFontPixels (both scaled with the
// layout).
enum class ControlFont { kWindowFont, kBoldFont, kEditFont };

// Which controls show and hide together: the engineering block is hidden at
// start and follows the "инженерный " box; the rest is always shown.
enum class ControlGroup { kAlwaysShown, kEngineering };

// What a click on the control does (a check box's after its tick has
// flipped). Every click handler runs through the shell's Dispatch.
enum class ControlHandler {
  kNoHandler,
  kStartsOperation,     // sets the calculator state to `operation`, calls Calculate
  kAppendsCaption,      // appends its one-character caption to field A
  kResetsOperands,      // empties both operand fields
  kSwitchesEngineering, // shows or hides the engineering block by its tick
  kShowsAbout,          // shows the about message
  kClosesWindow,        // closes the window, and so ends the program
};
struct ControlAction {
  ControlHandler handler = ControlHandler::kNoHandler;
  calc::Operation operation{};  // kStartsOperation only
};
constexpr ControlAction Starts(calc::Operation operation) {
  return {ControlHandler::kStartsOperation, operation};
}
constexpr ControlAction Calls(ControlHandler handler) { return {handler}; }

// The controls the window and Calculate reach other than by a click: the
// operand fields (with their key filter and change handler), the result
// field, the fields' labels and the degrees box (ticked: degrees).
enum class ControlRole {
  kNoRole,
  kFieldA,
  kFieldB,
  kResultField,
  kFieldALabel,
  kFieldBLabel,
  kResultLabel,
  kEngineeringBox,
  kDegreesBox,
};

struct ControlLayout {
  std::string_view name;
  ControlKind kind;
  int left, top, width, height;
  std::u16string_view caption;          // labels, buttons, check boxes;
                                        // a picture's SVG resource
  std::u16string_view hint;             // the tooltip (only the edits have one)
  std::u16string_view accessible_name;  // what a screen reader says
  int tab;                              // tab position; -1: takes no focus
  ControlGroup group = ControlGroup::kAlwaysShown;
  ControlFont font = ControlFont::kWindowFont;
  ControlAction does{};
  ControlRole role = ControlRole::kNoRole;
};

inline constexpr int kNoTab = -1;
using enum ControlKind;
using enum ControlFont;
using enum ControlGroup;
using enum ControlHandler;
using enum ControlRole;
using enum calc::Operation;

inline constexpr auto kForm1Controls = std::to_array<ControlLayout>({
    {"Label1", kLabel, 8, 16, 39, 13, u"число A", u"", u"число A", kNoTab, kAlwaysShown, kWindowFont, {}, kFieldALabel},
    {"Label2", kLabel, 8, 72, 39, 13, u"число B", u"", u"число B", kNoTab, kAlwaysShown, kWindowFont, {}, kFieldBLabel},
    {"Label3", kLabel, 8, 128, 51, 13, u"результат", u"", u"результат", kNoTab, kAlwaysShown, kWindowFont, {}, kResultLabel},
    {"Image1", kPicture, 392, 0, 33, 33, u":/pictures/help.svg", u"", u"Справка", kNoTab, kAlwaysShown, kWindowFont, Calls(kShowsAbout)},
    {"Image2", kPicture, 424, 0, 33, 33, u":/pictures/close.svg", u"", u"Закрыть", kNoTab, kAlwaysShown, kWindowFont, Calls(kClosesWindow)},
    // The hint of Edit1 ends with the Cyrillic А, that of Edit2 with the Latin B.
    {"Edit1", kEdit, 8, 32, 209, 32, u"", u"Введите операнд \u0410", u"число A", 0, kAlwaysShown, kEditFont, {}, kFieldA},
    {"Edit2", kEdit, 8, 88, 209, 32, u"", u"Введите операнд B", u"число B", 1, kAlwaysShown, kEditFont, {}, kFieldB},
    {"Edit3", kEdit, 8, 144, 209, 32, u"", u"Результат", u"результат", 2, kAlwaysShown, kEditFont, {}, kResultField},
    {"Button2", kButton, 224, 40, 33, 25, u"0", u"", u"цифра 0", 3, kAlwaysShown, kWindowFont, Calls(kAppendsCaption)},
    {"Button3", kButton, 256, 40, 33, 25, u"1", u"", u"цифра 1", 4, kAlwaysShown, kWindowFont, Calls(kAppendsCaption)},
    {"Button4", kButton, 288, 40, 33, 25, u"2", u"", u"цифра 2", 5, kAlwaysShown, kWindowFont, Calls(kAppendsCaption)},
    {"Button5", kButton, 224, 64, 33, 25, u"3", u"", u"цифра 3", 6, kAlwaysShown, kWindowFont, Calls(kAppendsCaption)},
    {"Button6", kButton, 256, 64, 33, 25, u"4", u"", u"цифра 4", 7, kAlwaysShown, kWindowFont, Calls(kAppendsCaption)},
    {"Button7", kButton, 288, 64, 33, 25, u"5", u"", u"цифра 5", 8, kAlwaysShown, kWindowFont, Calls(kAppendsCaption)},
    {"Button8", kButton, 224, 88, 33, 25, u"6", u"", u"цифра 6", 9, kAlwaysShown, kWindowFont, Calls(kAppendsCaption)},
    {"Button9", kButton, 256, 88, 33, 25, u"7", u"", u"цифра 7", 10, kAlwaysShown, kWindowFont, Calls(kAppendsCaption)},
    {"Button10", kButton, 288, 88, 33, 25, u"8", u"", u"цифра 8", 11, kAlwaysShown, kWindowFont, Calls(kAppendsCaption)},
    {"Button11", kButton, 224, 112, 33, 25, u"9", u"", u"цифра 9", 13, kAlwaysShown, kWindowFont, Calls(kAppendsCaption)},
    {"Button12", kButton, 336, 40, 33, 25, u"+", u"", u"сложить", 14, kAlwaysShown, kWindowFont, Starts(kAdd)},
    {"Button13", kButton, 336, 64, 33, 25, u"-", u"", u"вычесть", 15, kAlwaysShown, kWindowFont, Starts(kSubtract)},
    {"Button14", kButton, 336, 88, 33, 25, u"*", u"", u"умножить", 16, kAlwaysShown, kWindowFont, Starts(kMultiply)},
    {"Button15", kButton, 336, 112, 33, 25, u"/", u"", u"разделить", 17, kAlwaysShown, kWindowFont, Starts(kDivide)},
    {"Button17", kButton, 376, 40, 41, 25, u"sin", u"", u"синус", 18, kEngineering, kWindowFont, Starts(kSine)},
    {"Button18", kButton, 416, 40, 41, 25, u"cos", u"", u"косинус", 19, kEngineering, kWindowFont, Starts(kCosine)},
    {"Button19", kButton, 376, 64, 41, 25, u"tang", u"", u"тангенс", 20, kEngineering, kWindowFont, Starts(kTangent)},
    {"Button20", kButton, 416, 64, 41, 25, u"catang", u"", u"котангенс", 21, kEngineering, kWindowFont, Starts(kCotangent)},
    {"Button21", kButton, 376, 88, 41, 25, u"sqrt", u"", u"квадратный корень", 22, kEngineering, kWindowFont, Starts(kSquareRoot)},
    {"Button22", kButton, 224, 144, 97, 33, u"сброс ", u"", u"сброс", 23, kAlwaysShown, kWindowFont, Calls(kResetsOperands)},
    {"Button23", kButton, 416, 88, 41, 25, u"a^2", u"", u"квадрат", 24, kEngineering, kWindowFont, Starts(kSquare)},
    // Always a comma, whatever the decimal separator.
    {"Button25", kButton, 256, 112, 65, 25, u",", u"", u"запятая", 12, kAlwaysShown, kBoldFont, Calls(kAppendsCaption)},
    {"CheckBox1", kCheckBox, 232, 16, 97, 17, u"инженерный ", u"", u"инженерный режим", 25, kAlwaysShown, kWindowFont, Calls(kSwitchesEngineering), kEngineeringBox},
    {"Button1", kButton, 376, 112, 81, 25, u"a^b", u"", u"степень", 26, kEngineering, kWindowFont, Starts(kPower)},
    {"CheckBox2", kCheckBox, 376, 144, 81, 17, u"град/рад", u"", u"в градусах", 27, kEngineering, kWindowFont, {}, kDegreesBox},
});

// The one row with this role, or with this handler (the controls whose
// handler is their role), by index: kForm1Controls.size() when there is none
// or more than one. (An index, not a pointer: GCC's sanitizers make a
// pointer compared with null no constant expression.)
template <typename Predicate>
constexpr std::size_t OnlyRow(Predicate matches) {
  std::size_t found = kForm1Controls.size();
  for (std::size_t row = 0; row < kForm1Controls.size(); ++row) {
    if (!matches(kForm1Controls[row])) continue;
    if (found != kForm1Controls.size()) return kForm1Controls.size();
    found = row;
  }
  return found;
}
constexpr std::size_t RowOf(ControlRole role) {
  return OnlyRow([role](const ControlLayout& row) { return row.role == role; });
}
constexpr std::size_t RowOf(ControlHandler handler) {
  return OnlyRow([handler](const ControlLayout& row) { return row.does.handler == handler; });
}
// The object name of that row, for the window's lookups.
template <typename Key>
constexpr const char* NameOf(Key key) {
  return kForm1Controls[RowOf(key)].name.data();
}

// Every role and every single-control handler is on exactly one row of the
// kind it needs.
template <typename Key>
constexpr bool OnOneRowOfKind(Key key, ControlKind kind) {
  const std::size_t row = RowOf(key);
  return row < kForm1Controls.size() && kForm1Controls[row].kind == kind;
}
static_assert(OnOneRowOfKind(kFieldA, kEdit) && OnOneRowOfKind(kFieldB, kEdit) &&
              OnOneRowOfKind(kResultField, kEdit) && OnOneRowOfKind(kFieldALabel, kLabel) &&
              OnOneRowOfKind(kFieldBLabel, kLabel) && OnOneRowOfKind(kResultLabel, kLabel) &&
              OnOneRowOfKind(kEngineeringBox, kCheckBox) && OnOneRowOfKind(kDegreesBox, kCheckBox) &&
              OnOneRowOfKind(kResetsOperands, kButton) && OnOneRowOfKind(kShowsAbout, kPicture) &&
              OnOneRowOfKind(kClosesWindow, kPicture));
// Each of the engine's operations is started by exactly one button, and a
// button that appends its caption has a one-character one; only buttons,
// pictures and check boxes can be clicked.
static_assert(std::ranges::all_of(calc::kOperations, [](const calc::OperationInfo& info) {
  const std::size_t row = OnlyRow([&info](const ControlLayout& control) {
    return control.does.handler == kStartsOperation && control.does.operation == info.code;
  });
  return row < kForm1Controls.size() && kForm1Controls[row].kind == kButton;
}));
static_assert(std::ranges::all_of(kForm1Controls, [](const ControlLayout& control) {
  return (control.does.handler != kAppendsCaption || control.caption.size() == 1) &&
         (control.does.handler == kNoHandler || control.kind == kButton || control.kind == kPicture ||
          control.kind == kCheckBox);
}));

// Whether a control starts hidden: the engineering block does.
constexpr bool HiddenAtStart(const ControlLayout& control) { return control.group == kEngineering; }

// The object names of the engineering block, in the order of placement.
inline constexpr auto kEngineeringBlock = [] {
  constexpr auto size = static_cast<std::size_t>(
      std::ranges::count(kForm1Controls, kEngineering, &ControlLayout::group));
  std::array<std::string_view, size> names{};
  std::size_t next = 0;
  for (const ControlLayout& control : kForm1Controls) {
    if (control.group == kEngineering) names[next++] = control.name;
  }
  return names;
}();

// The window: its object name, the stored position of the frame, its outer
// size (its caption is in texts.h).
inline constexpr std::string_view kForm1Name = "Form1";
inline constexpr int kForm1Left = 131;
inline constexpr int kForm1Top = 110;
inline constexpr int kForm1OuterWidth = 470;
inline constexpr int kForm1OuterHeight = 217;
// The client area inside that outer size with the classic sizing frame
// (4 pixels each side) and a 19-pixel caption. X11 window managers draw frames
// of their own size, so the window asks for this client area and lets the
// frame come around it.
inline constexpr int kForm1ClientWidth = kForm1OuterWidth - 2 * 4;
inline constexpr int kForm1ClientHeight = kForm1OuterHeight - 2 * 4 - 19;

// The window font of the design: "MS Sans Serif", 11 pixels at 96 dpi
// (8 points), in which the text "0" is 13 pixels high; the edits have their
// own, 21 pixels high. Linux has no such font: the families the window asks
// for instead are in window_font.h.
inline constexpr std::string_view kWindowFontFamily = "MS Sans Serif";
inline constexpr int kWindowFontPixels = 11;
inline constexpr int kEditFontPixels = 21;
inline constexpr int kDesignTextHeight = 13;

// Tooltips: shown 500 ms after the pointer rests, hidden after 2500 ms.
inline constexpr int kHintPauseMs = 500;
inline constexpr int kHintHideMs = 2500;

}  // namespace ui
