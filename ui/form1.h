// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1, the calculator's one window.
//
// It builds itself and binds its handlers from the stored layout
// (form1_layout.h), implements the engine's window interface for Calculate,
// and holds the handlers of the controls. Handlers are thin: they set field texts or the calculator state
// and compute. Every handler started by a control's signal runs through the
// shell's Dispatch, which shows whatever exception leaves it, and only when
// its control takes input (input_gate.h). The a^b, the one operation that
// can take seconds, is computed on a worker thread (long_operation.h); the
// others in place.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "calc/calculator.h"
#include "ui/form1_layout.h"
#include "ui/long_operation.h"
#include "ui/shell.h"

class QStyle;

namespace ui {

class ResultDisplay;

class TForm1 final : public QScrollArea, public calc::CalculatorWindow {
  Q_OBJECT

 public:
  // The state is the process's one CalculatorState; both it and the shell
  // outlive the window.
  TForm1(calc::CalculatorState& state, Shell& shell, QWidget* parent = nullptr);
  ~TForm1() override;

  // The factor applied to the stored positions, sizes and own fonts: the
  // height of "0" in the window font actually obtained, over 13, and never
  // below 1 (1 in the design fonts at 96 dpi, window_font.h). The client
  // size follows it.
  double LayoutScale() const { return scale_; }

  // calc::CalculatorWindow
  std::u16string FieldAText() const override;
  std::u16string FieldBText() const override;
  bool DegreesTicked() const override;
  void SetResultText(std::u16string_view text) override;
  void SetFieldBText(std::u16string_view text) override;
  void ShowInformation(std::u16string_view text) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void PlaceControls();
  void FollowApplicationStyle();
  QWidget* NewControl(const ControlLayout& layout);
  QFont OwnFont(ControlFont kind) const;
  int Scaled(int pixels) const;  // stored pixels to the layout scale
  void ConnectHandlers();
  // What a click on the control does (its row's ControlAction); empty for none.
  std::function<void()> ClickHandler(const ControlLayout& layout);
  template <typename T>
  T* Control(const char* name) const;

  // Handlers.
  void OperationClick(calc::Operation code);
  void PadClick(char16_t character);
  bool OperandKeyPress(QLineEdit* field, QKeyEvent* event);
  bool OperandInputMethod(QLineEdit* field, QInputMethodEvent* event);
  void OperandChanged();
  void ResetClick();
  void EngineeringClick();
  void AboutClick();
  void CloseClick();

  calc::CalculatorState& state_;
  Shell& shell_;
  double scale_ = 1.0;
  QStyle* style_ = nullptr;  // the edits', buttons' and check boxes' (form1_style.h)
  QWidget* client_ = nullptr;
  std::unique_ptr<LongOperation> long_operation_;

  // The controls the handlers reach by role (object names in form1_layout.h).
  QLineEdit* field_a_ = nullptr;
  QLineEdit* field_b_ = nullptr;
  QLineEdit* result_field_ = nullptr;
  ResultDisplay* result_display_ = nullptr;  // how the result field shows a result
  QCheckBox* engineering_box_ = nullptr;
  QCheckBox* degrees_box_ = nullptr;
};

}  // namespace ui
