// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1, the calculator's one window.
//
// It builds itself from the stored layout (form1_layout.h), implements the
// engine's window interface for Calculate, and holds the handlers of the
// controls. Handlers are thin: they set field texts or the calculator state
// and call Calculate. Every handler started by a control's signal runs through
// the shell's Dispatch, which shows whatever exception leaves it.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <string>
#include <string_view>

#include "calc/calculator.h"
#include "ui/picture_button.h"
#include "ui/shell.h"

class QStyle;

namespace ui {

// The window icon, a pocket calculator, rendered at 16, 24, 32, 48, 64, 128
// and 256 pixels.
QIcon ApplicationIcon();

class TForm1 final : public QScrollArea, public calc::CalculatorWindow {
  Q_OBJECT

 public:
  // The state is the process's one CalculatorState; both it and the shell
  // outlive the window.
  TForm1(calc::CalculatorState& state, Shell& shell, QWidget* parent = nullptr);
  ~TForm1() override;

  // The factor applied to the stored positions, sizes and own fonts: the
  // height of "0" in the window font actually obtained, over 13.
  double LayoutScale() const { return scale_; }

  // calc::CalculatorWindow
  std::u16string FieldAText() const override;
  std::u16string FieldBText() const override;
  bool DegreesTicked() const override;
  void SetResultText(std::u16string_view text) override;
  void SetFieldBText(std::u16string_view text) override;
  void ShowInformation(std::u16string_view text) override;
  bool ContinueLongOperation(double done) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void ConnectHandlers();
  template <typename T>
  T* Control(const char* name) const;

  // Handlers.
  void OperationClick(calc::Operation code);
  void PadClick(char16_t character);
  bool OperandKeyPress(QLineEdit* field, QKeyEvent* event);
  bool OperandInputMethod(QLineEdit* field, QInputMethodEvent* event);
  void Edit1Change();
  void Edit2Change();
  void Button22Click();
  void CheckBox1Click();
  void Image1Click();
  void Image2Click();

  calc::CalculatorState& state_;
  Shell& shell_;
  double scale_ = 1.0;
  QStyle* hint_style_ = nullptr;
  QWidget* client_ = nullptr;
  bool busy_ = false;             // a long operation has put up the busy cursor
  bool close_requested_ = false;  // the window was closed during one
  class BusyCursorGuard;

  QLineEdit* Edit1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QLineEdit* Edit3 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QCheckBox* CheckBox2 = nullptr;
  PictureButton* Image1 = nullptr;
  PictureButton* Image2 = nullptr;
};

}  // namespace ui
