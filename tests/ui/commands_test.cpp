// SPDX-License-Identifier: GPL-3.0-or-later
// Commands and modes with real mouse and key events on the real window: the
// operation buttons end to end, the engineering box, the two pictures and
// the long a^b.
#include <QAccessible>
#include <QCheckBox>
#include <QCursor>

#include "tests/qtest_try.h"
#include "ui/form1_layout.h"
#include "ui_test_support.h"

using peskolin_test::ConversionErrorInErrorBox;
using peskolin_test::Click;
using peskolin_test::Form;
using peskolin_test::InErrorBox;
using peskolin_test::MessageCatcher;
using peskolin_test::Q;

namespace {

QStringList VisibleControls(const Form& form) {
  QStringList names;
  for (QWidget* control : form.Find("ClientArea")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (control->isVisible()) names << control->objectName();
  }
  names.sort();
  return names;
}

}  // namespace

class CommandsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Whole operations: fields, degrees box, button; the result text, or the
  // message shown (and then the result field stays empty).
  void Operations_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("degrees");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("message");
    const auto row = [](const char* name, const char* a, const char* b, bool degrees, const char* button,
                        const char* result, const QString& message = QString()) {
      QTest::newRow(name) << QString::fromUtf8(a) << QString::fromUtf8(b) << degrees
                          << QString::fromLatin1(button) << QString::fromUtf8(result) << message;
    };
    const auto not_a_number = [](const char* text) {
      return ConversionErrorInErrorBox(QString::fromUtf8(text), calc::kNotAFloatReason);
    };
    row("7 / 2", "7", "2", true, "Button15", "3,5");
    row("0,1 + 0,2 shows the binary rounding", "0,1", "0,2", true, "Button12", "0,300000000000000044");
    row("2 - 5", "2", "5", true, "Button13", "-3");
    row("1,5 * 4", "1,5", "4", true, "Button14", "6");
    row("a zero B refuses division alone", "7", "0", true, "Button12", "7");
    row("sin 0", "0", "x", true, "Button17", "0");
    row("cos 0 ignores B", "0", "not a number", false, "Button18", "1");
    row("tang 0", "0", "", true, "Button19", "0");
    row("sqrt 16", "16", "", true, "Button21", "4");
    row("a^2 of 1,5", "1,5", "", true, "Button23", "2,25");
    row("a^b 2^3", "2", "3", true, "Button1", "8");
    row("a^b with count 0", "2", "0", true, "Button1", "1");
    row("missing B", "7", "", true, "Button12", "", Q(calc::kMissingOperandMessage));
    row("missing A", "", "7", true, "Button1", "", Q(calc::kMissingOperandMessage));
    row("one-operand with A empty", "", "7", true, "Button21", "", not_a_number(""));
    row("sqrt of a negative", "-4", "", true, "Button21", "", InErrorBox(calc::kInvalidOpMessage));
    row("catang 0", "0", "", false, "Button20", "", InErrorBox(calc::kZeroDivideMessage));
    row("a^b with a fraction count", "2", "2,5", true, "Button1", "",
        ConversionErrorInErrorBox(QStringLiteral("2,5"), calc::kNotAnIntegerReason));
    row("bad B named", "1", "1,2,3", true, "Button12", "", not_a_number("1,2,3"));
    row("overflow", "1E300", "1E300", true, "Button14", "", InErrorBox(calc::kOverflowMessage));
  }
  void Operations() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, degrees);
    QFETCH(QString, button);
    QFETCH(QString, result);
    QFETCH(QString, message);
    Form form;
    form.Find<QCheckBox>("CheckBox1")->click();
    form.Find<QCheckBox>("CheckBox2")->setChecked(degrees);
    form.Edit("Edit1")->setText(a);
    form.Edit("Edit2")->setText(b);
    MessageCatcher catcher;
    QTest::mouseClick(form.window.findChild<QWidget*>(button), Qt::LeftButton);
    QCOMPARE(form.Edit("Edit3")->text(), result);
    QCOMPARE(catcher.Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    // Computed from the fields as they are: the same press, the same outcome.
    if (message.isEmpty()) {
      QTest::mouseClick(form.window.findChild<QWidget*>(button), Qt::LeftButton);
      QCOMPARE(form.Edit("Edit3")->text(), result);
    }
  }

  // Division by zero: the refusal, then B and the result field are empty.
  void DivisionByZeroEmptiesBAndResult() {
    Form form;
    form.Edit("Edit1")->setText(QStringLiteral("7"));
    form.Edit("Edit2")->setText(QStringLiteral("-0"));
    form.Edit("Edit3")->setText(QStringLiteral("old"));
    MessageCatcher catcher;
    Click(form, "Button15");
    QCOMPARE(catcher.Texts(), QStringList{Q(calc::kDivisionByZeroMessage)});
    QCOMPARE(catcher.seen.front().object_name, QStringLiteral("InformationMessage"));
    QVERIFY(form.Edit("Edit2")->text().isEmpty());
    QVERIFY(form.Edit("Edit3")->text().isEmpty());
  }

  // The degrees box decides the angle unit when the button is pressed.
  void DegreesBoxIsReadAtThePress() {
    Form form;
    form.Find<QCheckBox>("CheckBox1")->click();
    form.Edit("Edit1")->setText(QStringLiteral("90"));
    Click(form, "Button17");
    QCOMPARE(form.Edit("Edit3")->text(), QStringLiteral("1"));
    Click(form, "CheckBox2");
    Click(form, "Button17");
    QVERIFY(form.Edit("Edit3")->text().startsWith(QStringLiteral("0,89")));  // sin of 90 radians
  }

  // The engineering box shows exactly the eight and hides the same eight;
  // Space on the focused box works like a click.
  void EngineeringBoxShowsAndHidesTheBlock() {
    Form form;
    // The block is the seven engineering operations and the degrees box.
    QStringList captions;
    for (const std::string_view name : ui::kEngineeringBlock) {
      captions << form.Find<QAbstractButton>(name.data())->text();
    }
    captions.sort();
    QCOMPARE(captions, (QStringList{"a^2", "a^b", "catang", "cos", "sin", "sqrt", "tang", "град/рад"}));
    const QStringList at_start = VisibleControls(form);
    for (const std::string_view name : ui::kEngineeringBlock) QVERIFY(!at_start.contains(QLatin1String(name)));
    Click(form, "CheckBox1");
    QStringList shown = at_start;
    for (const std::string_view name : ui::kEngineeringBlock) shown << QLatin1String(name);
    shown.sort();
    QCOMPARE(VisibleControls(form), shown);
    QCOMPARE(QApplication::focusWidget(), form.Find("CheckBox1"));
    QTest::keyClick(form.Find("CheckBox1"), Qt::Key_Space);
    QCOMPARE(VisibleControls(form), at_start);
    QTest::keyClick(form.Find("CheckBox1"), Qt::Key_Space);
    QCOMPARE(VisibleControls(form), shown);
  }

  // A screen reader ticks the box through its accessibility action, not a
  // click (Qt 6.4 offers a check box only "Toggle"): the block follows the
  // tick all the same, both ways.
  void EngineeringBoxFollowsAnAccessibilityToggle() {
    Form form;
    const QStringList at_start = VisibleControls(form);
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(form.Find("CheckBox1"));
    QVERIFY(box != nullptr && box->actionInterface() != nullptr);
    QAccessibleActionInterface* actions = box->actionInterface();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const QString act = actions->actionNames().contains(toggle) ? toggle : QAccessibleActionInterface::pressAction();
    actions->doAction(act);
    QVERIFY(form.Find<QCheckBox>("CheckBox1")->isChecked());
    for (const std::string_view name : ui::kEngineeringBlock) QVERIFY(form.Find(name.data())->isVisible());
    actions->doAction(act);
    QVERIFY(!form.Find<QCheckBox>("CheckBox1")->isChecked());
    QCOMPARE(VisibleControls(form), at_start);
  }

  // Unticking the degrees box, then hiding and showing the block, leaves it
  // unticked.
  void DegreesTickSurvivesHiding() {
    Form form;
    auto* engineering = form.Find<QCheckBox>("CheckBox1");
    auto* degrees = form.Find<QCheckBox>("CheckBox2");
    QTest::mouseClick(engineering, Qt::LeftButton);
    QVERIFY(degrees->isChecked());
    QTest::mouseClick(degrees, Qt::LeftButton);
    QTest::mouseClick(engineering, Qt::LeftButton);
    QTest::mouseClick(engineering, Qt::LeftButton);
    QVERIFY(degrees->isVisible());
    QVERIFY(!degrees->isChecked());
  }

  // The question mark: the about message, one line of credits; a double-click
  // counts once; the focus stays where it was.
  void HelpPicture() {
    Form form;
    form.Edit("Edit2")->setFocus();
    {
      MessageCatcher catcher;
      Click(form, "Image1");
      QCOMPARE(catcher.seen.size(), std::size_t{1});
      const QString about = catcher.seen.front().text;
      QCOMPARE(catcher.seen.front().object_name, QStringLiteral("InformationMessage"));
      QCOMPARE(about, Q(ui::kAboutMessage));
    }
    // From Qt 6.5 on the window is active again once the platform says so,
    // through the event loop.
    PESKOLIN_QTRY(QTRY_COMPARE(QApplication::focusWidget(), form.Edit("Edit2")));
    {
      MessageCatcher catcher;
      QWidget* picture = form.Find("Image1");
      QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(16, 16));
      QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(16, 16));
      QTest::mouseDClick(picture, Qt::LeftButton, {}, QPoint(16, 16));
      QCOMPARE(catcher.seen.size(), std::size_t{1});
    }
    {
      MessageCatcher catcher;  // the right button does nothing
      QTest::mouseClick(form.Find("Image1"), Qt::RightButton);
      QVERIFY(catcher.seen.empty());
    }
  }

  // The cross closes the window, but only when released inside it.
  void ClosePicture() {
    Form form;
    QWidget* cross = form.Find("Image2");
    QTest::mousePress(cross, Qt::LeftButton, {}, QPoint(16, 16));
    QTest::mouseRelease(cross, Qt::LeftButton, {}, QPoint(60, 60));
    QVERIFY(form.window.isVisible());
    QTest::mouseClick(cross, Qt::LeftButton, {}, QPoint(16, 16));
    QVERIFY(!form.window.isVisible());
  }

  // A long a^b: the busy cursor is up, the window is painted, and a close
  // request stops it without a result.
  void LongPowerKeepsPaintingAndStopsOnClose() {
    Form form;
    form.Find<QCheckBox>("CheckBox1")->click();
    form.Edit("Edit1")->setText(QStringLiteral("0,999999999"));
    form.Edit("Edit2")->setText(QStringLiteral("2147483647"));
    bool busy_cursor = false;
    int paints = 0;
    struct PaintCounter : QObject {
      int* count;
      explicit PaintCounter(int* c) : count(c) {}
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++*count;
        return false;
      }
    } counter(&paints);
    form.Edit("Edit1")->installEventFilter(&counter);
    QTimer::singleShot(30, [&] {
      busy_cursor = QGuiApplication::overrideCursor() != nullptr &&
                    QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
      paints = 0;
      form.Edit("Edit1")->update();
    });
    // Input that arrives meanwhile is not taken: neither a typed digit nor
    // a click on reset reaches the window.
    QTimer::singleShot(100, [&] {
      QCoreApplication::postEvent(form.Edit("Edit1"),
                                  new QKeyEvent(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5"));
      QTest::mouseClick(form.Find<QPushButton>("Button22"), Qt::LeftButton);
    });
    QTimer::singleShot(200, [&] { form.window.close(); });
    Click(form, "Button1");
    PESKOLIN_QTRY(QTRY_VERIFY(!form.window.isVisible() && QGuiApplication::overrideCursor() == nullptr));
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("0,999999999"));
    QCOMPARE(form.Edit("Edit2")->text(), QStringLiteral("2147483647"));
    QVERIFY(busy_cursor);
    QVERIFY(paints > 0);
    QVERIFY(!form.window.isVisible());
    QVERIFY(form.Edit("Edit3")->text().isEmpty());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }
};

PESKOLIN_WINDOW_TEST(CommandsTest);
#include "commands_test.moc"
