// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatch of handlers: an exception that leaves one is shown in the
// error box with the floating-point environment reset, and the next event is
// handled normally. Both paths: the shell's Dispatch (how every handler of
// the window runs) and the application's notify (the outer net).
#include <stdexcept>

#include "calc/errors.h"
#include "ui_test_support.h"

using peskolin_test::Form;
using peskolin_test::MessageCatcher;

namespace {

// A receiver whose event handler throws, as a handler outside Dispatch would.
class Thrower : public QObject {
 public:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw calc::EOverflow();
    return QObject::event(event);
  }
};

// Leaves the x87 invalid flag pending, as a fault does before it is raised.
void LeaveInvalidFlagPending() {
  volatile long double zero = 0.0L;
  volatile long double nan = zero / zero;
  (void)nan;
}

}  // namespace

class DispatchTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each kind of exception, by its message with the full stop rule.
  void ExceptionKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::newRow("EInvalidOp") << 0 << QStringLiteral("Invalid floating point operation.");
    QTest::newRow("EZeroDivide") << 1 << QStringLiteral("Floating point division by zero.");
    QTest::newRow("EOverflow") << 2 << QStringLiteral("Floating point overflow.");
    QTest::newRow("EConvertError") << 3 << QStringLiteral("'abc' is not a valid floating point value.");
    QTest::newRow("std::exception by what()") << 4 << QStringLiteral("ошибка.");
    QTest::newRow("ends with a stop already") << 5 << QStringLiteral("stop.");
    QTest::newRow("not a std::exception") << 6 << QStringLiteral("Unknown exception.");
  }
  void ExceptionKinds() {
    QFETCH(int, kind);
    QFETCH(QString, shown);
    app::ApplicationShell shell;
    MessageCatcher catcher;
    shell.Dispatch([kind] {
      LeaveInvalidFlagPending();
      switch (kind) {
        case 0: throw calc::EInvalidOp();
        case 1: throw calc::EZeroDivide();
        case 2: throw calc::EOverflow();
        case 3: throw calc::InvalidFloatText(u"abc");
        case 4: throw std::runtime_error("ошибка");
        case 5: throw std::runtime_error("stop.");
        default: throw 42;
      }
    });
    QCOMPARE(catcher.Texts(), QStringList{shown});
    QCOMPARE(catcher.seen.front().object_name, QStringLiteral("ErrorBox"));
    QCOMPARE(calc::PendingFault(), calc::Fault::kNone);  // the environment was reset
    // And the next handler runs as usual.
    bool ran = false;
    shell.Dispatch([&ran] { ran = true; });
    QVERIFY(ran);
    QCOMPARE(catcher.seen.size(), std::size_t{1});
  }

  // The outer net: an exception escaping an event handler that Qt dispatched.
  void NotifyCatchesWhatEscapes() {
    Thrower thrower;
    MessageCatcher catcher;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTRY_COMPARE(catcher.seen.size(), std::size_t{1});
    QCOMPARE(catcher.Texts(), QStringList{QStringLiteral("Floating point overflow.")});
    // The loop goes on: the next event arrives.
    bool delivered = false;
    QTimer::singleShot(0, [&delivered] { delivered = true; });
    QTRY_VERIFY(delivered);
  }

  // Through the real window: a bad operand shows the error box, the fields
  // keep their texts, and the next operation works.
  void WindowGoesOnAfterAnError() {
    Form form;
    form.Edit("Edit1")->setText(QStringLiteral("abc"));
    form.Edit("Edit2")->setText(QStringLiteral("2"));
    {
      MessageCatcher catcher;
      QTest::mouseClick(form.Find("Button12"), Qt::LeftButton);
      QCOMPARE(catcher.Texts(), QStringList{QStringLiteral("'abc' is not a valid floating point value.")});
    }
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("abc"));
    QCOMPARE(form.Edit("Edit2")->text(), QStringLiteral("2"));
    QVERIFY(form.Edit("Edit3")->text().isEmpty());
    form.Edit("Edit1")->setText(QStringLiteral("7"));
    QTest::mouseClick(form.Find("Button15"), Qt::LeftButton);
    QCOMPARE(form.Edit("Edit3")->text(), QStringLiteral("3,5"));
  }

  // The decimal separator is read again when Qt reports a locale change.
  void LocaleChangeRereadsSeparator() {
    calc::SetDecimalSeparator(u'#');
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    QCOMPARE(calc::DecimalSeparator(),
             calc::SeparatorFromLocaleText(QLocale::system().decimalPoint().toStdU16String()));
    calc::SetDecimalSeparator(u',');
  }
};

PESKOLIN_TEST_MAIN(DispatchTest)
#include "dispatch_test.moc"
