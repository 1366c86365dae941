// SPDX-License-Identifier: GPL-3.0-or-later
// The stored layout of Form1: every control, in the order of placement, with
// its geometry in pixels at 96 dpi (before the font scaling of TForm1), its
// texts, its tab position, whether it starts hidden and its font.
//
// TForm1 builds itself from this table once; no control is created or moved
// afterwards. The numbers in the names follow the order of placement and
// have gaps: there is no Button16 and no Button24.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace ui {

enum class ControlKind { kLabel, kPicture, kEdit, kButton, kCheckBox };

// The font a control is drawn in: the window's own, or the window's family
// at kWindowFontPixels in bold, or at kEditFontPixels (both scaled with the
// layout).
enum class ControlFont { kWindowFont, kBoldFont, kEditFont };

struct ControlLayout {
  std::string_view name;
  ControlKind kind;
  int left, top, width, height;
  std::u16string_view caption;          // labels, buttons, check boxes;
                                        // a picture's SVG resource
  std::u16string_view hint;             // the tooltip (only the edits have one)
  std::u16string_view accessible_name;  // what a screen reader says
  int tab;                              // tab position; -1: takes no focus
  bool hidden;                          // at start
  ControlFont font = ControlFont::kWindowFont;
};

inline constexpr int kNoTab = -1;
using enum ControlKind;
using enum ControlFont;

inline constexpr std::array<ControlLayout, 33> kForm1Controls{{
    {"Label1", kLabel, 8, 16, 39, 13, u"число A", u"", u"число A", kNoTab, false},
    {"Label2", kLabel, 8, 72, 39, 13, u"число B", u"", u"число B", kNoTab, false},
    {"Label3", kLabel, 8, 128, 51, 13, u"результат", u"", u"результат", kNoTab, false},
    {"Image1", kPicture, 392, 0, 33, 33, u":/pictures/help.svg", u"", u"Справка", kNoTab, false},
    {"Image2", kPicture, 424, 0, 33, 33, u":/pictures/close.svg", u"", u"Закрыть", kNoTab, false},
    // The hint of Edit1 ends with the Cyrillic А, that of Edit2 with the Latin B.
    {"Edit1", kEdit, 8, 32, 209, 32, u"", u"Введите операнд \u0410", u"число A", 0, false, kEditFont},
    {"Edit2", kEdit, 8, 88, 209, 32, u"", u"Введите операнд B", u"число B", 1, false, kEditFont},
    {"Edit3", kEdit, 8, 144, 209, 32, u"", u"Результат", u"результат", 2, false, kEditFont},
    {"Button2", kButton, 224, 40, 33, 25, u"0", u"", u"цифра 0", 3, false},
    {"Button3", kButton, 256, 40, 33, 25, u"1", u"", u"цифра 1", 4, false},
    {"Button4", kButton, 288, 40, 33, 25, u"2", u"", u"цифра 2", 5, false},
    {"Button5", kButton, 224, 64, 33, 25, u"3", u"", u"цифра 3", 6, false},
    {"Button6", kButton, 256, 64, 33, 25, u"4", u"", u"цифра 4", 7, false},
    {"Button7", kButton, 288, 64, 33, 25, u"5", u"", u"цифра 5", 8, false},
    {"Button8", kButton, 224, 88, 33, 25, u"6", u"", u"цифра 6", 9, false},
    {"Button9", kButton, 256, 88, 33, 25, u"7", u"", u"цифра 7", 10, false},
    {"Button10", kButton, 288, 88, 33, 25, u"8", u"", u"цифра 8", 11, false},
    {"Button11", kButton, 224, 112, 33, 25, u"9", u"", u"цифра 9", 13, false},
    {"Button12", kButton, 336, 40, 33, 25, u"+", u"", u"сложить", 14, false},
    {"Button13", kButton, 336, 64, 33, 25, u"-", u"", u"вычесть", 15, false},
    {"Button14", kButton, 336, 88, 33, 25, u"*", u"", u"умножить", 16, false},
    {"Button15", kButton, 336, 112, 33, 25, u"/", u"", u"разделить", 17, false},
    {"Button17", kButton, 376, 40, 41, 25, u"sin", u"", u"синус", 18, true},
    {"Button18", kButton, 416, 40, 41, 25, u"cos", u"", u"косинус", 19, true},
    {"Button19", kButton, 376, 64, 41, 25, u"tang", u"", u"тангенс", 20, true},
    {"Button20", kButton, 416, 64, 41, 25, u"catang", u"", u"котангенс", 21, true},
    {"Button21", kButton, 376, 88, 41, 25, u"sqrt", u"", u"квадратный корень", 22, true},
    {"Button22", kButton, 224, 144, 97, 33, u"сброс ", u"", u"сброс", 23, false},
    {"Button23", kButton, 416, 88, 41, 25, u"a^2", u"", u"квадрат", 24, true},
    {"Button25", kButton, 256, 112, 65, 25, u",", u"", u"запятая", 12, false, kBoldFont},
    {"CheckBox1", kCheckBox, 232, 16, 97, 17, u"инженерный ", u"", u"инженерный режим", 25, false},
    {"Button1", kButton, 376, 112, 81, 25, u"a^b", u"", u"степень", 26, true},
    {"CheckBox2", kCheckBox, 376, 144, 81, 17, u"град/рад", u"", u"в градусах", 27, true},
}};

// The controls that "инженерный " shows and hides: the seven engineering
// operations and the degrees box.
inline constexpr std::array<std::string_view, 8> kEngineeringBlock{
    "Button17", "Button18", "Button19", "Button20", "Button21", "Button23", "Button1", "CheckBox2"};

// The controls the window reaches by role, by their object names above.
inline constexpr const char* kFieldA = "Edit1";
inline constexpr const char* kFieldB = "Edit2";
inline constexpr const char* kResultField = "Edit3";
inline constexpr const char* kFieldALabel = "Label1";
inline constexpr const char* kFieldBLabel = "Label2";
inline constexpr const char* kResultLabel = "Label3";
inline constexpr const char* kResetButton = "Button22";
inline constexpr const char* kEngineeringBox = "CheckBox1";  // "инженерный "
inline constexpr const char* kDegreesBox = "CheckBox2";      // ticked: degrees
inline constexpr const char* kAboutPicture = "Image1";       // the question mark
inline constexpr const char* kClosePicture = "Image2";       // the cross

// The row of a stored control in kForm1Controls, or kForm1Controls.size().
// (An index, not a pointer: GCC's sanitizers make a pointer compared with
// null no constant expression.)
constexpr std::size_t StoredRow(std::string_view name) {
  std::size_t row = 0;
  while (row < kForm1Controls.size() && kForm1Controls[row].name != name) ++row;
  return row;
}
constexpr bool IsStored(std::string_view name, ControlKind kind) {
  const std::size_t row = StoredRow(name);
  return row < kForm1Controls.size() && kForm1Controls[row].kind == kind;
}
static_assert(IsStored(kFieldA, kEdit) && IsStored(kFieldB, kEdit) && IsStored(kResultField, kEdit) &&
              IsStored(kFieldALabel, kLabel) && IsStored(kFieldBLabel, kLabel) && IsStored(kResultLabel, kLabel) &&
              IsStored(kResetButton, kButton) && IsStored(kEngineeringBox, kCheckBox) &&
              IsStored(kDegreesBox, kCheckBox) && IsStored(kAboutPicture, kPicture) &&
              IsStored(kClosePicture, kPicture));
// The engineering block is stored, and hidden at start.
static_assert(std::ranges::all_of(kEngineeringBlock, [](std::string_view name) {
  const std::size_t row = StoredRow(name);
  return row < kForm1Controls.size() && kForm1Controls[row].hidden;
}));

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

// The window font: "MS Sans Serif", 11 pixels at 96 dpi (8 points), in which
// the text "0" is 13 pixels high; the edits have their own, 21 pixels high.
inline constexpr std::string_view kWindowFontFamily = "MS Sans Serif";
inline constexpr int kWindowFontPixels = 11;
inline constexpr int kEditFontPixels = 21;
inline constexpr int kDesignTextHeight = 13;

// Tooltips: shown 500 ms after the pointer rests, hidden after 2500 ms.
inline constexpr int kHintPauseMs = 500;
inline constexpr int kHintHideMs = 2500;

}  // namespace ui
