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

#include <memory>
#include <vector>

#include "app/application.h"
#include "app/shell.h"
#include "calc/calculator.h"
#include "calc/decimal_separator.h"
#include "calc/fpu.h"
#include "ui/form1.h"

// Like QTEST_MAIN, but under our application object, so that its notify
// override is the one Qt dispatches through.
#define PESKOLIN_TEST_MAIN(TestClass)            \
  int main(int argc, char* argv[]) {             \
    calc::ResetFloatingPointEnvironment();       \
    app::Application application(argc, argv);   \
    QApplication::setApplicationName("peskolin"); \
    TestClass test;                              \
    QTEST_SET_MAIN_SOURCE_PATH                   \
    return QTest::qExec(&test, argc, argv);      \
  }

namespace peskolin_test {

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

// Watches for modal message windows while it lives; records each one and
// closes it with `key` (Enter by default).
class MessageCatcher {
 public:
  explicit MessageCatcher(int key = Qt::Key_Return) : key_(key) {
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
    // The key goes where the keyboard would send it: the focused control.
    QWidget* target = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
    QTest::keyClick(target, static_cast<Qt::Key>(key_));
  }

  int key_;
  QTimer timer_;
  QWidget* last_ = nullptr;
};

}  // namespace peskolin_test
