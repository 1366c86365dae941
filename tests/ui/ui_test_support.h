// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the window tests: the application object they run under, the
// window with its real shell, and a catcher for the modal message windows.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "app/application.h"
#include "app/shell.h"
#include "calc/calculator.h"
#include "calc/decimal_separator.h"
#include "calc/fpu.h"
#include "calc/messages.h"
#include "ui/form1.h"
#include "ui/texts.h"

// Every window test class is compiled into one program, ui-tests, which runs
// the class its first argument names (ui_tests_main.cpp): Qt's and
// QtTest's headers are then compiled once, not once a class. A class joins
// with PESKOLIN_WINDOW_TEST(Class) after its definition.
#define PESKOLIN_WINDOW_TEST(TestClass)                                              \
  static const bool TestClass##Registered = peskolin_test::RegisterWindowTest(       \
      #TestClass, [](int argc, char** argv) {                                        \
        TestClass test;                                                              \
        return QTest::qExec(&test, argc, argv);                                      \
      })

namespace peskolin_test {

// Runs one window test class with QtTest's arguments (the program's name
// first), under the application object that ui_tests_main.cpp made.
using WindowTestRun = int (*)(int argc, char** argv);
bool RegisterWindowTest(const char* name, WindowTestRun run);

// A text of the product's tables (calc/messages.h, ui/texts.h) as Qt holds it.
inline QString Q(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// What the error box shows for one of the engine's messages: the message and
// a full stop (each of them ends in a letter).
inline QString InErrorBox(std::u16string_view message) { return Q(message) + QChar(u'.'); }

// The conversion error for a text, as the error box shows it; the reason is
// calc::kNotAFloatReason or calc::kNotAnIntegerReason.
inline QString ConversionErrorInErrorBox(const QString& text, std::u16string_view reason) {
  return QChar(calc::kOperandQuote) + text + QChar(calc::kOperandQuote) + InErrorBox(reason);
}

// The window as the program builds it, shown and active, with the separator
// fixed to "," whatever the machine's locale.
struct Form {
  calc::CalculatorState state;
  app::ApplicationShell shell;
  ui::TForm1 window{state, shell};

  Form() {
    calc::SetDecimalSeparator(u',');
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
  }
  template <typename T = QWidget>
  T* Find(const char* name) const {
    return window.findChild<T*>(QLatin1String(name));
  }
  QLineEdit* Edit(const char* name) const { return Find<QLineEdit>(name); }
};

// A left click on the window's control of that name.
inline void Click(const Form& form, const char* name) { QTest::mouseClick(form.Find(name), Qt::LeftButton); }

// What a message window showed.
struct SeenMessage {
  QString object_name;
  QString title;
  QString text;
  bool icon_shown = false;
  QStringList buttons;
  bool modal = false;
  QRect geometry;
};

// Where the keyboard sends a key in an open window: its focused control.
inline QWidget* Focused(QWidget& open) { return open.focusWidget() != nullptr ? open.focusWidget() : &open; }

// Closes an open message window as a user would.
using CloseAction = std::function<void(QWidget& open)>;
inline void PressEnter(QWidget& open) { QTest::keyClick(Focused(open), Qt::Key_Return); }

// Watches for modal message windows while it lives; records each one and
// closes it with `close` (Enter by default).
class MessageCatcher {
 public:
  explicit MessageCatcher(CloseAction close = PressEnter) : close_(std::move(close)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(5);
  }
  std::vector<SeenMessage> seen;
  QStringList Texts() const {
    QStringList texts;
    for (const SeenMessage& message : seen) texts << message.text;
    return texts;
  }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == last_) return;
    last_ = modal;
    SeenMessage message;
    message.object_name = modal->objectName();
    message.title = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      message.text = box->text();
      message.icon_shown = box->icon() != QMessageBox::NoIcon && !box->iconPixmap().isNull();
    } else if (auto* text = modal->findChild<QTextEdit*>(QStringLiteral("Text"))) {
      message.text = text->toPlainText();
    }
    for (auto* button : modal->findChildren<QPushButton*>()) message.buttons << button->text();
    message.modal = modal->windowModality() == Qt::ApplicationModal;
    message.geometry = modal->frameGeometry();
    seen.push_back(message);
    close_(*modal);
  }

  CloseAction close_;
  QTimer timer_;
  QWidget* last_ = nullptr;
};

}  // namespace peskolin_test
