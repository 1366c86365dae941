// SPDX-License-Identifier: GPL-3.0-or-later
// The dispatch of handlers: an exception that leaves one is shown in the
// error box with the floating-point environment reset, and the next event is
// handled normally. Both paths: the shell's Dispatch (how every handler of
// the window runs) and the application's notify (the outer net).
#include <stdexcept>

#include "calc/errors.h"
#include "tests/qtest_try.h"
#include "ui_test_support.h"

using peskolin_test::Click;
using peskolin_test::ConversionErrorInErrorBox;
using peskolin_test::Form;
using peskolin_test::InErrorBox;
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

// An exception a handler may let escape, and what the error box then shows.
struct ExceptionKind {
  const char* name;
  void (*raise)();
  QString shown;
};
const ExceptionKind kExceptionKinds[] = {
    {"EInvalidOp", [] { throw calc::EInvalidOp(); }, InErrorBox(calc::kInvalidOpMessage)},
    {"EZeroDivide", [] { throw calc::EZeroDivide(); }, InErrorBox(calc::kZeroDivideMessage)},
    {"EOverflow", [] { throw calc::EOverflow(); }, InErrorBox(calc::kOverflowMessage)},
    {"EConvertError", [] { throw calc::InvalidFloatText(u"abc"); },
     ConversionErrorInErrorBox(QStringLiteral("abc"), calc::kNotAFloatReason)},
    {"std::exception by what()", [] { throw std::runtime_error("ошибка"); },
     QStringLiteral("ошибка.")},
    {"ends with a stop already", [] { throw std::runtime_error("stop."); }, QStringLiteral("stop.")},
    {"not a std::exception", [] { throw 42; }, InErrorBox(ui::kUnknownExceptionMessage)},
};

}  // namespace

class DispatchTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Each kind of exception, by its message with the full stop rule.
  void ExceptionKinds_data() {
    QTest::addColumn<int>("kind");
    for (int kind = 0; kind < static_cast<int>(std::size(kExceptionKinds)); ++kind) {
      QTest::newRow(kExceptionKinds[kind].name) << kind;
    }
  }
  void ExceptionKinds() {
    QFETCH(int, kind);
    const ExceptionKind& exception = kExceptionKinds[kind];
    app::ApplicationShell shell;
    MessageCatcher catcher;
    shell.Dispatch([&exception] {
      LeaveInvalidFlagPending();
      exception.raise();
    });
    QCOMPARE(catcher.Texts(), QStringList{exception.shown});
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
    PESKOLIN_QTRY(QTRY_COMPARE(catcher.seen.size(), std::size_t{1}));
    QCOMPARE(catcher.Texts(), QStringList{InErrorBox(calc::kOverflowMessage)});
    // The loop goes on: the next event arrives.
    bool delivered = false;
    QTimer::singleShot(0, [&delivered] { delivered = true; });
    PESKOLIN_QTRY(QTRY_VERIFY(delivered));
  }

  // Through the real window: a bad operand shows the error box, the fields
  // keep their texts, and the next operation works.
  void WindowGoesOnAfterAnError() {
    Form form;
    form.Edit("Edit1")->setText(QStringLiteral("abc"));
    form.Edit("Edit2")->setText(QStringLiteral("2"));
    {
      MessageCatcher catcher;
      Click(form, "Button12");
      QCOMPARE(catcher.Texts(),
               QStringList{ConversionErrorInErrorBox(QStringLiteral("abc"), calc::kNotAFloatReason)});
    }
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("abc"));
    QCOMPARE(form.Edit("Edit2")->text(), QStringLiteral("2"));
    QVERIFY(form.Edit("Edit3")->text().isEmpty());
    form.Edit("Edit1")->setText(QStringLiteral("7"));
    Click(form, "Button15");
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

PESKOLIN_WINDOW_TEST(DispatchTest);
#include "dispatch_test.moc"
