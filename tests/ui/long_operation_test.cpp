// SPDX-License-Identifier: GPL-3.0-or-later
// A long operation shows its progress inside the result field and Esc
// cancels it: the guard on its own (the bar only after its delay, the share
// the hook reports, Esc stopping, everything taken down at the end), then a
// real long a^b in the window cancelled with Esc halfway, leaving every field
// as it was.
#include <QCheckBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QProgressBar>

#include <vector>

#include "ui/long_operation.h"
#include "ui/texts.h"
#include "ui_test_support.h"

using peskolin_test::Form;

namespace {

void Click(const Form& form, const char* name) { QTest::mouseClick(form.Find(name), Qt::LeftButton); }

bool BusyCursorUp() {
  return QGuiApplication::overrideCursor() != nullptr &&
         QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
}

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

  // The worst-case a^b, cancelled with Esc once its bar has moved: nothing
  // is written, the fields, the result shown before and the engineering
  // block stay, and the next operations work.
  void EscCancelsLongPower() {
    Form form;
    form.Find<QCheckBox>("CheckBox1")->click();
    form.Edit("Edit1")->setText(QStringLiteral("0,99999976158142"));
    form.Edit("Edit2")->setText(QStringLiteral("2147483647"));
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
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("0,99999976158142"));
    QCOMPARE(form.Edit("Edit2")->text(), QStringLiteral("2147483647"));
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
};

PESKOLIN_TEST_MAIN(LongOperationTest)
#include "long_operation_test.moc"
