// SPDX-License-Identifier: GPL-3.0-or-later
// A long operation runs on a worker while the window stays responsive and
// still: the runner on its own (an operation done at once changes nothing of
// the window; a long one disables every control but the one that stays,
// shows the busy cursor and, after its delay, the share done; Esc cancels;
// everything comes back, the focus included; one operation at a time). Then
// the worst-case a^b in the window: cancelled with Esc halfway, leaving
// every field as it was; every control disabled for a screen reader meanwhile
// and every request on it refused, the a^b's result the plain loop's; a
// foreign floating-point state set on the window's thread meanwhile changes
// no digit; and the cross closes the window at once. Around the worker: a
// cancel seen before the outcome is applied always wins, whatever a Work
// throws comes back as the outcome's error, and a thread the system refuses
// is reported and leaves the next a^b working.
#include <pthread.h>

#include <QAccessible>
#include <QCheckBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QShortcut>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "calc/errors.h"
#include "tests/qtest_try.h"
#include "ui/long_operation.h"
#include "ui/texts.h"
#include "accessible_requests.h"
#include "ui_test_support.h"

using peskolin_test::Click;
using peskolin_test::Form;
using peskolin_test::MessageCatcher;
using peskolin_test::Q;
using namespace peskolin_test::requests;

namespace {

// Long enough for the worst case on a loaded machine.
constexpr int kLongWaitMs = 120000;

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

// Waits until no operation runs: the busy cursor is down.
bool OperationOver() {
  QTest::qWait(0);
  return !BusyCursorUp();
}

// A message window, were one to open, is closed without the keyboard.
void CloseWindow(QWidget& open) { open.close(); }

// x87 and SSE state as a foreign library or plugin may leave it on the
// window's thread.
void SetX87ControlWord(std::uint16_t cw) { asm volatile("fldcw %0" : : "m"(cw) : "memory"); }
void SetMxcsr(std::uint32_t csr) { asm volatile("ldmxcsr %0" : : "m"(csr) : "memory"); }
volatile long double g_zero = 0, g_sink;

// A window with a field for the bar, another control and one that stays,
// and a runner over it.
struct RunnerWindow {
  QWidget window;
  QLineEdit host{&window};
  QLineEdit other{&window};
  QPushButton stays{QStringLiteral("x"), &window};
  ui::LongOperation runner{window, stays};

  RunnerWindow() {
    window.resize(300, 100);
    host.setGeometry(8, 8, 209, 32);
    other.setGeometry(8, 48, 100, 24);
    stays.setGeometry(230, 8, 40, 24);
    window.show();
    (void)QTest::qWaitForWindowActive(&window);
    runner.SetProgressHost(host);
  }
};

// What a runner delivered.
struct Delivered {
  bool done = false;
  calc::Outcome outcome;
  ui::LongOperation::Done Record() {
    return [this](const calc::Outcome& delivered) {
      done = true;
      outcome = delivered;
    };
  }
};

// How the cancel comes: Esc as the window system delivers it, or the call a
// close of the window makes.
enum class CancelBy { kEscape, kCancelCall };

void CancelRunning(RunnerWindow& fixture, CancelBy by) {
  if (by == CancelBy::kEscape) {
    QTest::keyClick(fixture.window.windowHandle(), Qt::Key_Escape);
  } else {
    fixture.runner.Cancel();
  }
}

// A Work that runs until it is cancelled and then ends with `ending` all
// the same, as a^b does when its last report came just before the cancel.
ui::LongOperation::Work FinishesAfterTheCancel(const calc::Outcome& ending) {
  return [ending](calc::Progress& progress) {
    while (!progress.Cancelled()) std::this_thread::yield();
    return ending;
  };
}

// What the error box says for the system's refusal of a new thread.
QString RefusedThreadInErrorBox() {
  const std::system_error refused(EAGAIN, std::generic_category());
  return Q(calc::ErrorBoxText(calc::FromUtf8(refused.what())));
}

// While it lives, the system refuses every thread made with the default
// attributes (std::thread's) as a process at its thread limit is refused:
// the default stack is larger than the address space, so pthread_create
// fails with EAGAIN. Lift() gives the defaults back.
class ThreadsRefused {
 public:
  ThreadsRefused() {
    pthread_getattr_default_np(&saved_);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, std::size_t{1} << 50);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
  }
  ~ThreadsRefused() {
    Lift();
    pthread_attr_destroy(&saved_);
  }
  ThreadsRefused(const ThreadsRefused&) = delete;
  ThreadsRefused& operator=(const ThreadsRefused&) = delete;
  void Lift() {
    if (lifted_) return;
    pthread_setattr_default_np(&saved_);
    lifted_ = true;
  }
  // What pthread_create returns meanwhile (0 once lifted).
  static int Create() {
    pthread_t thread;
    const int result = pthread_create(&thread, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
    if (result == 0) pthread_join(thread, nullptr);
    return result;
  }

 private:
  pthread_attr_t saved_;
  bool lifted_ = false;
};

}  // namespace

Q_DECLARE_METATYPE(CancelBy)
Q_DECLARE_METATYPE(calc::Outcome::Kind)

class LongOperationTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // An operation done within kQuickMs is delivered before Start returns and
  // changes nothing of the window; a long one is shown, cancelled by Esc,
  // and leaves everything as it found it, the focus included.
  void RunnerShowsProgressAndStopsOnEsc() {
    RunnerWindow fixture;
    QWidget& window = fixture.window;
    QLineEdit& host = fixture.host;
    QLineEdit& other = fixture.other;
    QPushButton& stays = fixture.stays;
    ui::LongOperation& runner = fixture.runner;
    QVERIFY(window.isActiveWindow());
    other.setFocus();
    const QProgressBar* bar = runner.ProgressBar();
    QVERIFY(bar != nullptr);
    QVERIFY(bar->isHidden());

    // At once: delivered inside Start, nothing disabled, no cursor.
    bool delivered = false;
    runner.Start([](calc::Progress&) { return calc::Outcome{}; },
                 [&](const calc::Outcome& outcome) { delivered = outcome.kind == calc::Outcome::Kind::kResult; });
    QVERIFY(delivered);
    QVERIFY(!runner.Running());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QVERIFY(host.isEnabled());

    // Long: runs until cancelled, reporting a quarter done.
    std::atomic<bool> reported{false};
    calc::Outcome::Kind seen = calc::Outcome::Kind::kResult;
    delivered = false;
    runner.Start(
        [&reported](calc::Progress& progress) {
          progress.Report(0.25);
          reported = true;
          while (!progress.Cancelled()) std::this_thread::yield();
          calc::Outcome outcome;
          outcome.kind = calc::Outcome::Kind::kCancelled;
          return outcome;
        },
        [&](const calc::Outcome& outcome) {
          delivered = true;
          seen = outcome.kind;
        });
    QVERIFY(runner.Running());
    QVERIFY(BusyCursorUp());
    QVERIFY(!host.isEnabled());
    QVERIFY(!other.isEnabled());
    QVERIFY(stays.isEnabled());
    QVERIFY(bar->isHidden());
    // A second operation meanwhile is not started.
    bool second = false;
    runner.Start([](calc::Progress&) { return calc::Outcome{}; }, [&](const calc::Outcome&) { second = true; });
    QVERIFY(!second);
    // After the delay: the share done, inside the host's frame.
    PESKOLIN_QTRY(QTRY_VERIFY(bar->isVisible()));
    QVERIFY(reported);
    PESKOLIN_QTRY(QTRY_COMPARE(bar->value(), bar->maximum() / 4));
    QVERIFY(runner.Running());
    QCOMPARE(bar->text(),
             QStringView(ui::kProgressFormat).toString().replace(QStringLiteral("%p"), QStringLiteral("25")));
    QCOMPARE(bar->accessibleName(), QStringView(ui::kProgressName).toString());
    QVERIFY(host.geometry().contains(bar->geometry()));
    QVERIFY(bar->width() > host.width() - 8);
    QVERIFY(bar->isEnabled());
    // Esc, as the window system delivers it.
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    PESKOLIN_QTRY(QTRY_VERIFY(delivered));
    QCOMPARE(seen, calc::Outcome::Kind::kCancelled);
    QVERIFY(!runner.Running());
    QVERIFY(bar->isHidden());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QVERIFY(host.isEnabled());
    QVERIFY(other.isEnabled());
    QCOMPARE(QApplication::focusWidget(), &other);
    // Keys reach the window again.
    QTest::keyClick(&other, Qt::Key_7);
    QCOMPARE(other.text(), QStringLiteral("7"));
  }

  // A cancel seen before the outcome is applied always wins: a Work that
  // finishes right after it, its last look at the flag before the cancel,
  // delivers a cancelled outcome whatever it ended with (its state kept, no
  // text, no error), and everything comes back.
  void CancelBeforeTheOutcomeIsAppliedWins_data() {
    QTest::addColumn<CancelBy>("by");
    QTest::addColumn<calc::Outcome::Kind>("ending");
    QTest::newRow("Esc, a result") << CancelBy::kEscape << calc::Outcome::Kind::kResult;
    QTest::newRow("Esc, a refusal") << CancelBy::kEscape << calc::Outcome::Kind::kRefused;
    QTest::newRow("close, a result") << CancelBy::kCancelCall << calc::Outcome::Kind::kResult;
    QTest::newRow("close, an error") << CancelBy::kCancelCall << calc::Outcome::Kind::kFailed;
  }
  void CancelBeforeTheOutcomeIsAppliedWins() {
    QFETCH(CancelBy, by);
    QFETCH(calc::Outcome::Kind, ending);
    RunnerWindow fixture;
    calc::Outcome late;
    late.kind = ending;
    late.state.OperandA = 2;
    late.text = u"1024";
    late.empty_field_b = ending == calc::Outcome::Kind::kRefused;
    if (ending == calc::Outcome::Kind::kFailed) late.error = std::make_exception_ptr(std::runtime_error("late"));
    Delivered delivered;
    fixture.runner.Start(FinishesAfterTheCancel(late), delivered.Record());
    QVERIFY(fixture.runner.Running());
    CancelRunning(fixture, by);
    PESKOLIN_QTRY(QTRY_VERIFY(delivered.done));
    QCOMPARE(delivered.outcome.kind, calc::Outcome::Kind::kCancelled);
    QVERIFY(delivered.outcome.text.empty());
    QVERIFY(!delivered.outcome.empty_field_b);
    QVERIFY(delivered.outcome.error == nullptr);
    QCOMPARE(delivered.outcome.state.OperandA, 2.0);
    QVERIFY(!fixture.runner.Running());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QVERIFY(fixture.other.isEnabled());
  }

  // Whatever a Work throws comes back on the window's thread as the error of
  // a failed outcome, whether it threw at once or after the window had been
  // given back its events; thrown after a cancel, the operation is just
  // cancelled. The runner takes the next one.
  void WhatAWorkThrowsIsTheOutcomesError() {
    RunnerWindow fixture;
    const auto thrown = [](const calc::Outcome& outcome) -> QString {
      if (outcome.kind != calc::Outcome::Kind::kFailed || outcome.error == nullptr) return {};
      try {
        std::rethrow_exception(outcome.error);
      } catch (const std::runtime_error& error) {
        return QString::fromUtf8(error.what());
      } catch (...) {
        return QStringLiteral("another exception");
      }
    };

    Delivered at_once;
    fixture.runner.Start([](calc::Progress&) -> calc::Outcome { throw std::runtime_error("at once"); },
                         at_once.Record());
    QVERIFY(at_once.done);
    QCOMPARE(thrown(at_once.outcome), QStringLiteral("at once"));

    std::atomic<bool> go{false};
    Delivered later;
    fixture.runner.Start(
        [&go](calc::Progress&) -> calc::Outcome {
          while (!go) std::this_thread::yield();
          throw std::runtime_error("later");
        },
        later.Record());
    QVERIFY(fixture.runner.Running());
    go = true;
    PESKOLIN_QTRY(QTRY_VERIFY(later.done));
    QCOMPARE(thrown(later.outcome), QStringLiteral("later"));
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);

    Delivered after_cancel;
    fixture.runner.Start(
        [](calc::Progress& progress) -> calc::Outcome {
          while (!progress.Cancelled()) std::this_thread::yield();
          throw std::runtime_error("after the cancel");
        },
        after_cancel.Record());
    QVERIFY(fixture.runner.Running());
    fixture.runner.Cancel();
    PESKOLIN_QTRY(QTRY_VERIFY(after_cancel.done));
    QCOMPARE(after_cancel.outcome.kind, calc::Outcome::Kind::kCancelled);
    QVERIFY(after_cancel.outcome.error == nullptr);
    QVERIFY(!fixture.runner.Running());
  }

  // A thread the system refuses for an a^b: the usual error box says so,
  // the window is left as it was, taking input, and the next a^b, once
  // threads are given again, works.
  void RefusedThreadIsReportedAndTheNextPowerWorks() {
    Form form;
    std::unique_ptr<ThreadsRefused> refused;
    // The defaults come back as soon as the box shows, before anything else
    // of the program might want a thread.
    MessageCatcher messages([&refused](QWidget& open) {
      if (refused != nullptr) refused->Lift();
      CloseWindow(open);
    });
    form.Find<QCheckBox>("CheckBox1")->click();
    form.Edit("Edit1")->setText(QStringLiteral("2"));
    form.Edit("Edit2")->setText(QStringLiteral("10"));
    refused = std::make_unique<ThreadsRefused>();
    QCOMPARE(ThreadsRefused::Create(), EAGAIN);
    Click(form, "Button1");
    PESKOLIN_QTRY(QTRY_COMPARE(messages.Texts(), QStringList{RefusedThreadInErrorBox()}));
    refused.reset();
    QCOMPARE(ThreadsRefused::Create(), 0);
    QCOMPARE(form.Edit("Edit3")->text(), QString());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    QVERIFY(form.Edit("Edit1")->isEnabled());
    QVERIFY(form.Find("Button1")->isEnabled());

    Click(form, "Button1");
    QCOMPARE(form.Edit("Edit3")->text(), QStringLiteral("1024"));
    QCOMPARE(messages.Texts().size(), 1);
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
      QTest::keyClick(form.window.windowHandle(), Qt::Key_Escape);
      escape_sent = true;
    });
    watch.start(20);
    QElapsedTimer running;
    running.start();
    Click(form, "Button1");
    PESKOLIN_QTRY(QTRY_VERIFY_WITH_TIMEOUT(escape_sent && OperationOver(), kLongWaitMs));
    watch.stop();
    qInfo("a^b cancelled after %lld ms, bar at %d of %d", static_cast<long long>(running.elapsed()),
          shown.empty() ? -1 : shown.back(), bar->maximum());

    QVERIFY(busy_while_shown);
    for (std::size_t i = 1; i < shown.size(); ++i) QVERIFY(shown[i - 1] <= shown[i]);
    QVERIFY(shown.front() >= 0);
    QVERIFY(shown.back() < bar->maximum());
    QVERIFY(bar->isHidden());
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
    // The focus is back on the button that started the a^b.
    QCOMPARE(QApplication::focusWidget(), form.Find("Button1"));

    // The calculator goes on: the same sum again, then a short a^b.
    Click(form, "Button12");
    QCOMPARE(result->text(), sum);
    form.Edit("Edit1")->setText(QStringLiteral("2"));
    form.Edit("Edit2")->setText(QStringLiteral("10"));
    Click(form, "Button1");
    QCOMPARE(result->text(), QStringLiteral("1024"));
    QVERIFY(bar->isHidden());
  }

  // During the worst-case a^b a screen reader finds every control disabled,
  // with no action, but the cross; every request on every kind of control
  // changes nothing, right after it is made and once a press's click would
  // have come; afterwards every control is enabled again, and the a^b's
  // result is the plain loop's.
  void RequestsDuringLongPowerChangeNothing() {
    Form form;
    MessageCatcher messages(CloseWindow);
    EnterWorstPower(form);
    const QStringList before = AccessibleStates(form);
    QVERIFY(!before.filter(QStringLiteral("Button12 enabled [Press")).isEmpty());

    enum Stage { kSend, kClicksDue, kDone };
    Stage stage = kSend;
    QString held;
    QStringList during;
    QStringList changed;
    QElapsedTimer since_sent;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (!BusyCursorUp()) return;
      switch (stage) {
        case kSend:
          during = AccessibleStates(form);
          held = Picture(form);
          changed = SendEveryRequest(form, held);
          since_sent.start();
          stage = kClicksDue;
          break;
        case kClicksDue:
          // A press's click comes a tenth of a second after it was asked for.
          if (since_sent.elapsed() < 250) return;
          if (Picture(form) != held) changed << QStringLiteral("after the clicks: ") + Picture(form);
          QTest::keyClick(form.window.windowHandle(), Qt::Key_5);
          if (Picture(form) != held) changed << QStringLiteral("after a key: ") + Picture(form);
          stage = kDone;
          break;
        case kDone: break;
      }
    });
    driver.start(10);
    Click(form, "Button1");
    PESKOLIN_QTRY(QTRY_VERIFY_WITH_TIMEOUT(OperationOver() && stage != kClicksDue, kLongWaitMs));
    driver.stop();

    QVERIFY2(stage == kDone, "the a^b was over before the requests had been made and settled");
    QCOMPARE(changed, QStringList());
    QStringList expected_during;
    for (const QString& control : before) {
      const QString name = control.section(u' ', 0, 0);
      expected_during << (name == QLatin1String("Image2") ? control
                                                            : QStringLiteral("%1 disabled []").arg(name));
    }
    QCOMPARE(during, expected_during);
    QCOMPARE(AccessibleStates(form), before);
    QCOMPARE(form.Edit("Edit3")->text(), QString::fromUtf16(kWorstResult));
    QCOMPARE(form.Edit("Edit1")->text(), QString::fromUtf16(kWorstA));
    QCOMPARE(form.Edit("Edit2")->text(), QString::fromUtf16(kWorstB));
    QVERIFY(form.Find<QCheckBox>("CheckBox1")->isChecked());
    QVERIFY(form.Find<QCheckBox>("CheckBox2")->isChecked());
    QVERIFY(form.Find("Button1")->isVisible());
    QCOMPARE(messages.Texts(), QStringList());
    QVERIFY(form.Find<QProgressBar>("Progress")->isHidden());
  }

  // Whatever a library, a plugin or the toolkit sets in the floating-point
  // unit of the window's thread while a long a^b runs (flush-to-zero and
  // denormals-are-zero, rounding toward zero at 53 bits, a pending invalid
  // flag) changes no digit of it.
  void ForeignFloatingPointStateChangesNoDigit() {
    Form form;
    MessageCatcher messages(CloseWindow);
    EnterWorstPower(form);
    int applied = 0;
    QTimer meddler;
    QObject::connect(&meddler, &QTimer::timeout, [&] {
      if (!BusyCursorUp()) return;
      SetMxcsr(0x1F80 | 0x8000 | 0x0040);
      SetX87ControlWord(0x0E7F);  // 53-bit precision, toward zero, masked
      g_sink = g_zero / g_zero;    // leaves the invalid flag pending
      ++applied;
    });
    meddler.start(5);
    Click(form, "Button1");
    PESKOLIN_QTRY(QTRY_VERIFY_WITH_TIMEOUT(OperationOver(), kLongWaitMs));
    meddler.stop();
    calc::ResetFloatingPointEnvironment();
    QVERIFY2(applied > 0, "the a^b was over before the state could be set");
    QCOMPARE(messages.Texts(), QStringList());
    QCOMPARE(form.Edit("Edit3")->text(), QString::fromUtf16(kWorstResult));
  }

  // Esc, then requests for more operations (an a^b among them, called
  // straight from a timer): the Esc still cancels, nothing is written, and
  // afterwards the calculator takes requests again.
  void EscBeforeRequestsStillCancels() {
    Form form;
    MessageCatcher messages(CloseWindow);
    const QString before = EnterWorstPower(form);
    const QString held = Picture(form);
    bool sent = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (!BusyCursorUp() || sent) return;
      QTest::keyClick(form.window.windowHandle(), Qt::Key_Escape);
      Press(*form.Find("Button12"));
      SetValueText(*form.Edit("Edit1"));
      // Calls from a timer, at once: a second a^b, and a sum.
      form.Find<QPushButton>("Button1")->click();
      form.Find<QPushButton>("Button12")->click();
      sent = true;
    });
    driver.start(10);
    Click(form, "Button1");
    PESKOLIN_QTRY(QTRY_VERIFY_WITH_TIMEOUT(sent && OperationOver(), kLongWaitMs));
    driver.stop();
    QTest::qWait(250);  // when the refused press's click would have come
    QCOMPARE(form.Edit("Edit3")->text(), before);
    QCOMPARE(Picture(form), held);
    QCOMPARE(messages.Texts(), QStringList());
    // Afterwards the calculator takes requests again.
    Press(*form.Find("Button12"));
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
    Click(form, "Button1");
    PESKOLIN_QTRY(QTRY_VERIFY_WITH_TIMEOUT(closed_at_once && OperationOver(), kLongWaitMs));
    driver.stop();
    QVERIFY(open_after_refused);
    QVERIFY(!form.window.isVisible());
    QCOMPARE(form.Edit("Edit3")->text(), before);
    QCOMPARE(messages.Texts(), QStringList());
  }
};

PESKOLIN_WINDOW_TEST(LongOperationTest);
#include "long_operation_test.moc"
