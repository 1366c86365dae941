// SPDX-License-Identifier: GPL-3.0-or-later
// A long operation shows its progress inside the result field and Esc
// cancels it: the guard on its own (the bar only after its delay, the share
// the hook reports, Esc stopping, everything taken down at the end), then a
// real long a^b in the window cancelled with Esc halfway, leaving every field
// as it was. Scopes nest without losing Esc. During the worst-case a^b
// nothing but the operation changes the window: accessibility presses and
// set-texts on every kind of control, queued calls, all refused, the a^b's
// result the plain loop's; Esc before them still cancels; and the cross
// closes the window at once.
#include <QAccessible>
#include <QCheckBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QProgressBar>

#include <vector>

#include "tests/qtest_try.h"
#include "ui/long_operation.h"
#include "ui/texts.h"
#include "ui_test_support.h"

using peskolin_test::Form;
using peskolin_test::MessageCatcher;

namespace {

void Click(const Form& form, const char* name) { QTest::mouseClick(form.Find(name), Qt::LeftButton); }

bool BusyCursorUp() {
  return QGuiApplication::overrideCursor() != nullptr &&
         QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
}

// The worst case of a^b: no shortcut applies, about two seconds.
constexpr char16_t kWorstA[] = u"0,99999976158142";
constexpr char16_t kWorstB[] = u"2147483647";
// Its result as the plain loop gives it (calc::IntegerPowerPlain, one x87
// step per count, which takes half a minute; the engine's case table holds
// the same line).
constexpr char16_t kWorstResult[] = u"4,37721655904018174E-0223";

// The engineering block shown, the worst-case operands entered and A - B
// shown, so that a result stands before the a^b starts; returns it.
QString EnterWorstPower(const Form& form) {
  form.Find<QCheckBox>("CheckBox1")->click();
  form.Edit("Edit1")->setText(QString::fromUtf16(kWorstA));
  form.Edit("Edit2")->setText(QString::fromUtf16(kWorstB));
  Click(form, "Button13");
  return form.Edit("Edit3")->text();
}

// What no request may change while an operation runs.
QString Picture(const Form& form) {
  QStringList parts;
  for (const char* name : {"Edit1", "Edit2", "Edit3"}) {
    parts << QStringLiteral("%1 \"%2\"").arg(QLatin1String(name), form.Edit(name)->text());
  }
  parts << QStringLiteral("Edit3 at %1 px").arg(form.Edit("Edit3")->font().pixelSize());
  for (const char* name : {"CheckBox1", "CheckBox2"}) {
    const bool ticked = form.Find<QCheckBox>(name)->isChecked();
    parts << QStringLiteral("%1 %2").arg(QLatin1String(name), ticked ? "ticked" : "not");
  }
  parts << QStringLiteral("block %1").arg(form.Find("Button1")->isVisible() ? "shown" : "hidden");
  return parts.join(QStringLiteral(", "));
}

// One kind of request a screen reader, a timer or a queued call makes of a
// control; each returns false when the control does not take it.
using Request = bool (*)(QWidget& control);

bool DoAction(QWidget& control, const QString& action) {
  QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(&control)->actionInterface();
  if (actions == nullptr || !actions->actionNames().contains(action)) return false;
  actions->doAction(action);
  return true;
}

bool Press(QWidget& control) { return DoAction(control, QAccessibleActionInterface::pressAction()); }
bool Toggle(QWidget& control) { return DoAction(control, QAccessibleActionInterface::toggleAction()); }

// Qt's set-text writes into any line edit, read-only or not.
bool SetValueText(QWidget& control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
  if (accessible->textInterface() == nullptr) return false;
  accessible->setText(QAccessible::Value, QStringLiteral("7"));
  return true;
}

bool EditText(QWidget& control) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
  QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
  if (editable == nullptr) return false;
  editable->replaceText(0, accessible->textInterface()->characterCount(), QStringLiteral("8"));
  editable->insertText(0, QStringLiteral("9"));
  editable->deleteText(0, 1);
  return true;
}

bool QueuedCall(QWidget& control) {
  if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
    return QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
  }
  auto* field = qobject_cast<QLineEdit*>(&control);
  return field != nullptr &&
         QMetaObject::invokeMethod(field, [field] { field->setText(QStringLiteral("5")); }, Qt::QueuedConnection);
}

struct RequestKind {
  const char* name;
  Request send;
};
constexpr RequestKind kRequests[] = {
    {"press", Press},           {"toggle", Toggle},         {"set-text", SetValueText},
    {"editable text", EditText}, {"queued call", QueuedCall},
};

// Each kind of control, and the requests it must take (so that none is
// skipped unnoticed).
struct Target {
  const char* name;
  const char* kind;
  QStringList takes;
};
const std::vector<Target> kTargets = {
    {"Button12", "operation button", {"press", "queued call"}},
    {"Button3", "pad button", {"press", "queued call"}},
    {"Button22", "reset", {"press", "queued call"}},
    {"CheckBox1", "engineering box", {"toggle", "queued call"}},
    {"CheckBox2", "degrees box", {"toggle", "queued call"}},
    {"Edit1", "operand field", {"set-text", "editable text", "queued call"}},
    {"Edit2", "operand field", {"set-text", "editable text", "queued call"}},
    {"Edit3", "result field", {"set-text", "editable text", "queued call"}},
    {"Image1", "question mark", {"press", "queued call"}},
};

// Sends every request each target takes; returns what was sent and, for
// each request after which the window was no longer `held`, what it showed.
QStringList SendEveryRequest(const Form& form, const QString& held, QStringList& changed) {
  QStringList sent;
  for (const Target& target : kTargets) {
    QStringList taken;
    for (const RequestKind& request : kRequests) {
      if (!request.send(*form.Find(target.name))) continue;
      taken << QLatin1String(request.name);
      const QString now = Picture(form);
      if (now != held) changed << QStringLiteral("%1 on %2: %3").arg(QLatin1String(request.name), target.name, now);
    }
    for (const QString& wanted : target.takes) {
      if (!taken.contains(wanted)) {
        changed << QStringLiteral("%1 (%2) takes no %3").arg(target.name, target.kind, wanted);
      }
    }
    sent << taken;
  }
  return sent;
}

bool AnyTargetDown(const Form& form) {
  for (const Target& target : kTargets) {
    auto* button = form.Find<QAbstractButton>(target.name);
    if (button != nullptr && button->isDown()) return true;
  }
  return false;
}

// A message window, were one to open, is closed without the keyboard (a busy
// window drops keys).
void CloseWindow(QWidget& open) { open.close(); }

}  // namespace

class LongOperationTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void GuardShowsProgressAfterDelayAndStopsOnEsc() {
    QWidget window;
    window.resize(300, 100);
    QLineEdit host(&window);
    host.setGeometry(8, 8, 209, 32);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ui::LongOperationGuard guard;
    guard.SetProgressHost(host);
    const QProgressBar* bar = guard.ProgressBar();
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->parentWidget(), &host);
    QVERIFY(bar->isHidden());
    {
      const ui::LongOperationGuard::Scope scope(guard);
      // Within the delay: busy, nothing shown.
      QVERIFY(guard.Continue(0.1));
      QVERIFY(BusyCursorUp());
      QVERIFY(bar->isHidden());
      QTest::qWait(ui::LongOperationGuard::kProgressDelayMs + 50);
      // After it: the share the hook reports, inside the host's frame.
      QVERIFY(guard.Continue(0.25));
      QVERIFY(bar->isVisible());
      QCOMPARE(bar->value(), bar->maximum() / 4);
      QCOMPARE(bar->text(), QStringView(ui::kProgressFormat).toString().replace(QStringLiteral("%p"), QStringLiteral("25")));
      QCOMPARE(bar->accessibleName(), QStringView(ui::kProgressName).toString());
      QVERIFY(host.rect().contains(bar->geometry()));
      QVERIFY(bar->width() > host.width() - 8);
      QVERIFY(guard.Continue(0.5));
      QCOMPARE(bar->value(), bar->maximum() / 2);
      // Other keys are dropped; Esc stops at the next question.
      QTest::keyClick(&host, Qt::Key_7);
      QVERIFY(host.text().isEmpty());
      QVERIFY(guard.Continue(0.6));
      QTest::keyClick(&host, Qt::Key_Escape);
      QVERIFY(!guard.Continue(0.7));
    }
    QVERIFY(bar->isHidden());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    // The next scope starts afresh: Esc before it does not stop it, and
    // outside a scope keys reach the window again.
    QTest::keyClick(&host, Qt::Key_Escape);
    QTest::keyClick(&host, Qt::Key_7);
    QCOMPARE(host.text(), QStringLiteral("7"));
    const ui::LongOperationGuard::Scope scope(guard);
    QVERIFY(guard.Continue(0.0));
    QVERIFY(bar->isHidden());
  }

  // A scope opened inside another (nothing in the window does so, but the
  // guard does not rely on that) forgets no Esc and takes nothing down.
  void NestedScopeKeepsEscAndGuard() {
    QLineEdit host;
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    ui::LongOperationGuard guard;
    guard.SetProgressHost(host);
    {
      const ui::LongOperationGuard::Scope outer(guard);
      QVERIFY(guard.Continue(0.1));
      QTest::keyClick(&host, Qt::Key_Escape);
      {
        const ui::LongOperationGuard::Scope inner(guard);
        QVERIFY(!guard.Continue(0.0));
      }
      QVERIFY(BusyCursorUp());
      QTest::keyClick(&host, Qt::Key_7);
      QVERIFY(host.text().isEmpty());
      QVERIFY(!guard.Continue(0.2));
    }
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }

  // The worst-case a^b, cancelled with Esc once its bar has moved: nothing
  // is written, the fields, the result shown before and the engineering
  // block stay, and the next operations work.
  void EscCancelsLongPower() {
    Form form;
    form.Find<QCheckBox>("CheckBox1")->click();
    form.Edit("Edit1")->setText(QString::fromUtf16(kWorstA));
    form.Edit("Edit2")->setText(QString::fromUtf16(kWorstB));
    Click(form, "Button12");
    QLineEdit* result = form.Edit("Edit3");
    const QString sum = result->text();
    const QFont sum_font = result->font();
    QVERIFY(!sum.isEmpty());
    const auto* bar = form.Find<QProgressBar>("Progress");
    QVERIFY(bar != nullptr);
    QCOMPARE(bar->parentWidget(), result);
    QVERIFY(bar->isHidden());

    std::vector<int> shown;  // the bar's values, each time it was looked at
    bool busy_while_shown = true;
    bool escape_sent = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (escape_sent || !bar->isVisible()) return;
      shown.push_back(bar->value());
      busy_while_shown = busy_while_shown && BusyCursorUp();
      if (shown.size() < 3 || shown.back() == shown.front()) return;
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus != nullptr ? focus : &form.window, Qt::Key_Escape);
      escape_sent = true;
    });
    watch.start(20);
    QElapsedTimer running;
    running.start();
    Click(form, "Button1");  // returns once Esc has stopped the loop
    watch.stop();
    qInfo("a^b cancelled after %lld ms, bar at %d of %d", static_cast<long long>(running.elapsed()),
          shown.empty() ? -1 : shown.back(), bar->maximum());

    QVERIFY2(escape_sent, "the bar never moved before the loop ended");
    QVERIFY(busy_while_shown);
    for (std::size_t i = 1; i < shown.size(); ++i) QVERIFY(shown[i - 1] <= shown[i]);
    QVERIFY(shown.front() >= 0);
    QVERIFY(shown.back() < bar->maximum());
    QVERIFY(bar->isHidden());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QCOMPARE(result->text(), sum);
    QCOMPARE(result->font(), sum_font);
    QCOMPARE(form.Edit("Edit1")->text(), QString::fromUtf16(kWorstA));
    QCOMPARE(form.Edit("Edit2")->text(), QString::fromUtf16(kWorstB));
    QVERIFY(form.Find<QCheckBox>("CheckBox1")->isChecked());
    QVERIFY(form.Find<QCheckBox>("CheckBox2")->isChecked());
    for (const char* name : {"Button17", "Button18", "Button19", "Button20", "Button21", "Button23", "Button1",
                             "CheckBox2"}) {
      QVERIFY2(form.Find(name)->isVisible(), name);
    }
    QVERIFY(form.window.isVisible());

    // The calculator goes on: the same sum again, then a short a^b.
    Click(form, "Button12");
    QCOMPARE(result->text(), sum);
    form.Edit("Edit1")->setText(QStringLiteral("2"));
    form.Edit("Edit2")->setText(QStringLiteral("10"));
    Click(form, "Button1");
    QCOMPARE(result->text(), QStringLiteral("1024"));
    QVERIFY(bar->isHidden());
  }

  // During the worst-case a^b, every request on every kind of control is
  // refused: right after it is made, once the presses' clicks have come a
  // tenth of a second later, and at the end, where the a^b's result is the
  // plain loop's. The busy cursor, the bar and the dropping of input stay
  // meanwhile.
  void RequestsDuringLongPowerChangeNothing() {
    Form form;
    MessageCatcher messages(CloseWindow);
    EnterWorstPower(form);

    enum Stage { kSend, kClicksDue, kSettled, kStillGuarded, kDone };
    const auto* bar = form.Find<QProgressBar>("Progress");
    Stage stage = kSend;
    QString held;
    QStringList sent;
    QStringList changed;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (!BusyCursorUp()) return;
      switch (stage) {
        case kSend:
          held = Picture(form);
          sent = SendEveryRequest(form, held, changed);
          stage = kClicksDue;
          break;
        case kClicksDue:
          if (!AnyTargetDown(form)) stage = kSettled;  // the queued calls run before the next tick
          break;
        case kSettled:
          if (Picture(form) != held) changed << QStringLiteral("after the clicks: ") + Picture(form);
          stage = kStillGuarded;
          break;
        case kStillGuarded:
          // The guard is still whole: the bar shows, and typing is dropped.
          if (!bar->isVisible()) return;
          QTest::keyClick(form.Edit("Edit2"), Qt::Key_5);
          if (Picture(form) != held) changed << QStringLiteral("after a key: ") + Picture(form);
          stage = kDone;
          break;
        case kDone: break;
      }
    });
    driver.start(10);
    Click(form, "Button1");
    driver.stop();
    qInfo("sent: %s", qPrintable(sent.join(QStringLiteral(", "))));

    QVERIFY2(stage == kDone,
             "the a^b was over (or its guard down) before the requests had been made and settled, bar shown");
    QCOMPARE(changed, QStringList());
    QCOMPARE(form.Edit("Edit3")->text(), QString::fromUtf16(kWorstResult));
    QCOMPARE(form.Edit("Edit1")->text(), QString::fromUtf16(kWorstA));
    QCOMPARE(form.Edit("Edit2")->text(), QString::fromUtf16(kWorstB));
    QVERIFY(form.Find<QCheckBox>("CheckBox1")->isChecked());
    QVERIFY(form.Find<QCheckBox>("CheckBox2")->isChecked());
    QVERIFY(form.Find("Button1")->isVisible());
    QCOMPARE(messages.Texts(), QStringList());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QVERIFY(bar->isHidden());
  }

  // Esc, then requests for more operations (an a^b among them, called
  // straight from a timer): the Esc still cancels, nothing is written, and
  // the press whose click comes after the a^b has stopped is refused too.
  void EscBeforeRequestsStillCancels() {
    Form form;
    MessageCatcher messages(CloseWindow);
    const QString before = EnterWorstPower(form);
    const QString held = Picture(form);
    bool sent = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (!BusyCursorUp() || sent) return;
      QTest::keyClick(peskolin_test::Focused(form.window), Qt::Key_Escape);
      QVERIFY(Press(*form.Find("Button12")));
      QVERIFY(SetValueText(*form.Edit("Edit1")));
      // Calls from a timer, at once: a second a^b, and a sum.
      form.Find<QPushButton>("Button1")->click();
      form.Find<QPushButton>("Button12")->click();
      sent = true;
    });
    driver.start(10);
    Click(form, "Button1");  // returns once Esc has stopped the loop
    driver.stop();
    QVERIFY(sent);
    PESKOLIN_QTRY(QTRY_VERIFY(!form.Find<QPushButton>("Button12")->isDown()));
    QCoreApplication::processEvents();
    QCOMPARE(form.Edit("Edit3")->text(), before);
    QCOMPARE(Picture(form), held);
    QCOMPARE(messages.Texts(), QStringList());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    // Afterwards the calculator takes requests again.
    QVERIFY(Press(*form.Find("Button12")));
    PESKOLIN_QTRY(QTRY_VERIFY(form.Edit("Edit3")->text() != before));
  }

  // The cross works during the worst-case a^b as the window system's close
  // does: a click through the window closes it at once and stops the a^b.
  // Pressed and released outside it does not; the question mark stays
  // refused.
  void CrossClosesDuringLongPower() {
    Form form;
    MessageCatcher messages(CloseWindow);
    const QString before = EnterWorstPower(form);
    QWindow* window = form.window.windowHandle();
    QVERIFY(window != nullptr);
    const auto centre = [&form](const char* name) {
      QWidget* picture = form.Find(name);
      return picture->mapTo(&form.window, picture->rect().center());
    };
    bool open_after_refused = false;
    bool closed_at_once = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (!BusyCursorUp() || closed_at_once || open_after_refused) return;
      QTest::mouseClick(window, Qt::LeftButton, {}, centre("Image1"));
      QTest::mousePress(window, Qt::LeftButton, {}, centre("Image2"));
      QTest::mouseRelease(window, Qt::LeftButton, {}, centre("Image1"));
      QCoreApplication::processEvents();
      open_after_refused = form.window.isVisible() && BusyCursorUp();
      if (!open_after_refused) return;
      QTest::mouseClick(window, Qt::LeftButton, {}, centre("Image2"));
      closed_at_once = !form.window.isVisible();
    });
    driver.start(10);
    Click(form, "Button1");  // returns once the close has stopped the loop
    driver.stop();
    QVERIFY(open_after_refused);
    QVERIFY(closed_at_once);
    QVERIFY(!form.window.isVisible());
    QCOMPARE(form.Edit("Edit3")->text(), before);
    QCOMPARE(messages.Texts(), QStringList());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }
};

PESKOLIN_TEST_MAIN(LongOperationTest)
#include "long_operation_test.moc"
