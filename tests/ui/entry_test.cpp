// SPDX-License-Identifier: GPL-3.0-or-later
// Operand entry with real key and mouse events on the real window: the pad,
// the key filter, the change handlers, reset and the focus rules.
#include <QClipboard>
#include <QInputMethodEvent>

#include "ui_test_support.h"

using peskolin_test::ConversionErrorInErrorBox;
using peskolin_test::Click;
using peskolin_test::Form;
using peskolin_test::MessageCatcher;
using peskolin_test::Q;

namespace {

void Type(QWidget* target, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(target, &release);
}

// The ways an operand changes, each on the window with A "7", B "0".
struct OperandChange {
  const char* name;
  void (*make)(const Form& form);
};
const OperandChange kOperandChanges[] = {
    {"typing into A", [](const Form& form) { QTest::keyClick(form.Edit("Edit1"), Qt::Key_1); }},
    {"typing into B", [](const Form& form) { QTest::keyClick(form.Edit("Edit2"), Qt::Key_1); }},
    {"the pad", [](const Form& form) { Click(form, "Button3"); }},
    {"reset", [](const Form& form) { Click(form, "Button22"); }},
    {"pasting into B",
     [](const Form& form) {
       QGuiApplication::clipboard()->setText(QStringLiteral("5"));
       form.Edit("Edit2")->paste();
     }},
    {"Delete in A",
     [](const Form& form) {
       form.Edit("Edit1")->setCursorPosition(0);
       QTest::keyClick(form.Edit("Edit1"), Qt::Key_Delete);
     }},
    {"division by zero empties B",
     [](const Form& form) {
       MessageCatcher catcher;
       Click(form, "Button15");
       QCOMPARE(catcher.Texts(), QStringList{Q(calc::kDivisionByZeroMessage)});
       QVERIFY(form.Edit("Edit2")->text().isEmpty());
     }},
};

}  // namespace

class EntryTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The pad writes to the end of field A, wherever the focus, caret and
  // selection are; the comma button always types ",".
  void PadWritesIntoFieldA() {
    Form form;
    calc::SetDecimalSeparator(u'.');  // the comma button does not follow it
    form.Edit("Edit1")->setText(QStringLiteral("0"));
    form.Edit("Edit1")->setSelection(0, 1);
    form.Edit("Edit2")->setFocus();
    for (const char* name : {"Button3", "Button25", "Button7"}) Click(form, name);
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("01,5"));
    QVERIFY(form.Edit("Edit2")->text().isEmpty());
    // Every digit, in pad order.
    form.Edit("Edit1")->clear();
    for (const char* name : {"Button2", "Button3", "Button4", "Button5", "Button6", "Button7",
                             "Button8", "Button9", "Button10", "Button11"}) {
      Click(form, name);
    }
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("0123456789"));
    // A second comma or a comma first is appended as it comes.
    Click(form, "Button25");
    Click(form, "Button25");
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("0123456789,,"));
  }

  // The key filter, one typed key at a time into an operand field holding
  // "12" with the caret at the end (or, for Delete, at the start), then the
  // keys of `then` to show where the caret went. Texts are what X11 delivers
  // for the key.
  void KeyFilter_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("expected");
    struct Case {
      const char* name;
      Qt::Key key;
      QString text;
      Qt::KeyboardModifiers modifiers;
      const char* then;
      const char* expected;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const Case cases[] = {
        {"digit", Qt::Key_7, "7", none, "", "127"},
        {"keypad digit", Qt::Key_0, "0", Qt::KeypadModifier, "", "120"},
        {"plus", Qt::Key_Plus, "+", shift, "", "12+"},
        {"minus", Qt::Key_Minus, "-", none, "", "12-"},
        {"backspace", Qt::Key_Backspace, "\b", none, "", "1"},
        {"comma", Qt::Key_Comma, ",", none, "", "12"},
        {"full stop", Qt::Key_Period, ".", none, "", "12"},
        {"Latin letter", Qt::Key_E, "e", none, "", "12"},
        {"Cyrillic letter", Qt::Key_unknown, QStringLiteral("ж"), none, "", "12"},
        {"space", Qt::Key_Space, " ", none, "", "12"},
        {"Enter", Qt::Key_Return, "\r", none, "", "12"},
        {"Esc", Qt::Key_Escape, "\x1b", none, "", "12"},
        {"Ctrl+C", Qt::Key_C, "\x03", ctrl, "", "12"},
        {"Ctrl+V", Qt::Key_V, "\x16", ctrl, "", "12"},
        {"Ctrl+X", Qt::Key_X, "\x18", ctrl, "", "12"},
        {"Ctrl+Z", Qt::Key_Z, "\x1a", ctrl, "", "12"},
        {"Ctrl+A selects nothing", Qt::Key_A, "\x01", ctrl, "9", "129"},
        {"Delete with X11's text 0x7f", Qt::Key_Delete, "\x7f", none, "", "2"},
        {"Left arrow", Qt::Key_Left, "", none, "9", "192"},
        {"Home", Qt::Key_Home, "", none, "-", "-12"},
        {"Shift+Insert pastes unfiltered", Qt::Key_Insert, "", shift, "", "121,5e3 x"},
        {"a text of several characters", Qt::Key_unknown, "3a4", none, "", "1234"},
    };
    for (const char* field : {"Edit1", "Edit2"}) {
      for (const Case& c : cases) {
        QTest::addRow("%s: %s", field, c.name) << QString::fromLatin1(field) << int(c.key) << c.text
                                               << int(c.modifiers) << QString::fromLatin1(c.then)
                                               << QString::fromUtf8(c.expected);
      }
    }
  }
  void KeyFilter() {
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QString, then);
    QFETCH(QString, expected);
    Form form;
    QGuiApplication::clipboard()->setText(QStringLiteral("1,5e3 x"));
    QLineEdit* edit = form.window.findChild<QLineEdit*>(field);
    edit->setFocus();
    edit->setText(QStringLiteral("12"));
    edit->setCursorPosition(key == Qt::Key_Delete ? 0 : 2);
    Type(edit, key, text, Qt::KeyboardModifiers(modifiers));
    QTest::keyClicks(edit, then);
    QCOMPARE(edit->text(), expected);
  }

  // Text committed by an input method goes through the same filter.
  void InputMethodCommitIsFiltered() {
    Form form;
    QLineEdit* edit = form.Edit("Edit2");
    edit->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("1ж,5+"));
    QCoreApplication::sendEvent(edit, &commit);
    QCOMPARE(edit->text(), QStringLiteral("15+"));
  }

  // 5-3 gets past the filter and is refused by the conversion.
  void SignsAnywhereReachTheConversion() {
    Form form;
    form.Edit("Edit1")->setFocus();
    QTest::keyClicks(form.Edit("Edit1"), QStringLiteral("5-3"));
    QTest::keyClicks(form.Edit("Edit2"), QStringLiteral("1"));
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("5-3"));
    MessageCatcher catcher;
    Click(form, "Button12");
    QCOMPARE(catcher.Texts(), QStringList{ConversionErrorInErrorBox(QStringLiteral("5-3"), calc::kNotAFloatReason)});
  }

  // Any change of an operand field blanks the result field.
  void EveryOperandChangeBlanksTheResult_data() {
    QTest::addColumn<int>("change");
    for (int change = 0; change < static_cast<int>(std::size(kOperandChanges)); ++change) {
      QTest::newRow(kOperandChanges[change].name) << change;
    }
  }
  void EveryOperandChangeBlanksTheResult() {
    QFETCH(int, change);
    Form form;
    form.Edit("Edit1")->setText(QStringLiteral("7"));
    form.Edit("Edit2")->setText(QStringLiteral("0"));
    form.Edit("Edit3")->setText(QStringLiteral("42"));
    kOperandChanges[change].make(form);
    QVERIFY(form.Edit("Edit3")->text().isEmpty());
  }

  // Reset empties A, then B; with both empty already the result stays.
  void ResetOnEmptyFieldsKeepsTheResult() {
    Form form;
    form.Edit("Edit3")->setText(QStringLiteral("42"));
    Click(form, "Button22");
    QCOMPARE(form.Edit("Edit3")->text(), QStringLiteral("42"));
    form.Edit("Edit1")->setText(QStringLiteral("1"));
    form.Edit("Edit2")->setText(QStringLiteral("2"));
    form.Edit("Edit3")->setText(QStringLiteral("42"));
    Click(form, "Button22");
    QVERIFY(form.Edit("Edit1")->text().isEmpty());
    QVERIFY(form.Edit("Edit2")->text().isEmpty());
    QVERIFY(form.Edit("Edit3")->text().isEmpty());
  }

  // Setting a field from code to the text it holds changes nothing and runs
  // no change handler; a different text runs it once.
  void SettingTheSameTextRunsNoHandler() {
    Form form;
    form.Edit("Edit2")->setText(QStringLiteral("5"));
    form.Edit("Edit3")->setText(QStringLiteral("42"));
    int changes = 0;
    QObject::connect(form.Edit("Edit2"), &QLineEdit::textChanged, [&changes] { ++changes; });
    form.window.SetFieldBText(u"5");
    QCOMPARE(changes, 0);
    QCOMPARE(form.Edit("Edit3")->text(), QStringLiteral("42"));
    form.window.SetFieldBText(u"");
    QCOMPARE(changes, 1);
    QVERIFY(form.Edit("Edit3")->text().isEmpty());
  }

  // A mouse press gives a button the focus; Enter and Space click it again.
  // Typed digits do nothing while a button has the focus.
  void FocusedButtonTakesEnterAndSpace() {
    Form form;
    Click(form, "Button9");
    QCOMPARE(QApplication::focusWidget(), form.Find("Button9"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("77"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("777"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("7777"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12+"));
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("7777"));
    QVERIFY(form.Edit("Edit3")->text().isEmpty());
  }

  // With a field focused, Enter is swallowed and clicks nothing.
  void EnterInAFieldClicksNothing() {
    Form form;
    form.Edit("Edit1")->setText(QStringLiteral("7"));
    form.Edit("Edit2")->setText(QStringLiteral("2"));
    form.Edit("Edit2")->setFocus();
    QTest::keyClick(form.Edit("Edit2"), Qt::Key_Return);
    QVERIFY(form.Edit("Edit3")->text().isEmpty());
    QCOMPARE(form.Edit("Edit1")->text(), QStringLiteral("7"));
  }

  // Entered with Tab, a field has its whole text selected; by a click, not.
  void TabSelectsTheWholeText() {
    Form form;
    form.Edit("Edit2")->setText(QStringLiteral("123"));
    form.Edit("Edit1")->setFocus();
    QTest::keyClick(form.Edit("Edit1"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Edit("Edit2"));
    QCOMPARE(form.Edit("Edit2")->selectedText(), QStringLiteral("123"));
    QTest::keyClick(form.Edit("Edit2"), Qt::Key_9);
    QCOMPARE(form.Edit("Edit2")->text(), QStringLiteral("9"));
    form.Edit("Edit1")->setFocus();
    form.Edit("Edit2")->setText(QStringLiteral("123"));
    QTest::mouseClick(form.Edit("Edit2"), Qt::LeftButton, {}, QPoint(5, 10));
    QCOMPARE(QApplication::focusWidget(), form.Edit("Edit2"));
    QVERIFY(form.Edit("Edit2")->selectedText().isEmpty());
  }

  // A result copied from the result field pastes back and converts to the
  // same value: 0,1 + 0,2, copied, pasted into B, + 0 gives the same text.
  void ResultCopiesBackIntoAnOperand() {
    Form form;
    form.Edit("Edit1")->setText(QStringLiteral("0,1"));
    form.Edit("Edit2")->setText(QStringLiteral("0,2"));
    Click(form, "Button12");
    const QString result = form.Edit("Edit3")->text();
    QCOMPARE(result, QStringLiteral("0,300000000000000044"));
    QGuiApplication::clipboard()->clear();
    form.Edit("Edit3")->setFocus();
    QTest::keyClick(form.Edit("Edit3"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.Edit("Edit3"), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), result);
    form.Edit("Edit2")->clear();
    form.Edit("Edit2")->setFocus();
    QTest::keyClick(form.Edit("Edit2"), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(form.Edit("Edit2")->text(), result);
    form.Edit("Edit1")->setText(QStringLiteral("0"));
    Click(form, "Button12");
    QCOMPARE(form.Edit("Edit3")->text(), result);
  }

  // The result field takes any typed text; nothing reads it.
  void ResultFieldTakesAnyText() {
    Form form;
    form.Edit("Edit3")->setFocus();
    QTest::keyClicks(form.Edit("Edit3"), QStringLiteral("abc, ."));
    Type(form.Edit("Edit3"), Qt::Key_unknown, QStringLiteral("ж"));
    QCOMPARE(form.Edit("Edit3")->text(), QStringLiteral("abc, .ж"));
  }
};

PESKOLIN_WINDOW_TEST(EntryTest);
#include "entry_test.moc"
