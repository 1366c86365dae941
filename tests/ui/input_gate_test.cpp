// SPDX-License-Identifier: GPL-3.0-or-later
// When the window takes no input, a screen reader's requests change nothing
// either: a set-text or an edit of a read-only or disabled field, and, while
// a message window is open (the about message, a refusal, the error box),
// every request on every control behind it. The window is not greyed out
// meanwhile, its controls offer no action, the message itself is read and
// closed as ever, and afterwards the calculator works.
#include <QCheckBox>

#include "accessible_requests.h"
#include "tests/qtest_try.h"
#include "ui_test_support.h"

using peskolin_test::Click;
using peskolin_test::Form;
using peskolin_test::MessageCatcher;
using namespace peskolin_test::requests;

namespace {

// The field requests, each with the text it would leave in an empty field.
struct FieldRequest {
  const char* name;
  Request send;
};
constexpr FieldRequest kFieldRequests[] = {{"set-text", SetValueText}, {"editable text", EditText}};

// Each way a message window opens, from fields that allow it.
struct MessageCase {
  const char* name;
  const char16_t* a;
  const char16_t* b;
  const char* opened_by;
  std::u16string_view shows;
  bool error_box;
};
const MessageCase kMessages[] = {
    {"about", u"7", u"2", "Image1", ui::kAboutMessage, false},
    {"information", u"7", u"", "Button12", calc::kMissingOperandMessage, false},
    {"error box", u"-1", u"2", "Button21", calc::kInvalidOpMessage, true},
};

}  // namespace

class InputGateTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // Qt's own line edit interface writes into any field; ours only where a
  // user could type.
  void ReadOnlyAndDisabledFieldsKeepTheirText() {
    Form form;
    QLineEdit* field = form.Edit("Edit2");
    field->setText(QStringLiteral("2"));
    const auto keeps_text = [field] {
      for (const FieldRequest& request : kFieldRequests) {
        request.send(*field);
        if (field->text() != QStringLiteral("2")) return false;
      }
      return true;
    };
    field->setReadOnly(true);
    QVERIFY(keeps_text());
    field->setReadOnly(false);
    field->setEnabled(false);
    QVERIFY(keeps_text());
    field->setEnabled(true);
    // Where a user could type, a screen reader writes too.
    SetValueText(*field);
    QCOMPARE(field->text(), QStringLiteral("7"));
    EditText(*field);
    QCOMPARE(field->text(), QStringLiteral("8"));
  }

  void NothingBehindAnOpenMessage_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < static_cast<int>(std::size(kMessages)); ++i) QTest::newRow(kMessages[i].name) << i;
  }

  // With the message open: every request on every control, the "/" pressed,
  // the engineering box toggled, field A set; nothing changes, then or once
  // the message is closed with Enter; the window is not greyed out and
  // offers no action; the message's OK does. Then 7 / 2 works.
  void NothingBehindAnOpenMessage() {
    QFETCH(int, index);
    const MessageCase& message = kMessages[index];
    Form form;
    form.Find<QCheckBox>("CheckBox1")->click();  // the square root shows
    form.Edit("Edit1")->setText(QString::fromUtf16(message.a));
    form.Edit("Edit2")->setText(QString::fromUtf16(message.b));
    const QString held = Picture(form);
    QStringList changed;
    QStringList offered;
    QStringList ok_actions;
    bool greyed = false;
    MessageCatcher catcher([&](QWidget& open) {
      changed = SendEveryRequest(form, held, kAccessibilityRequests);
      Press(*form.Find("Button15"));
      Toggle(*form.Find("CheckBox1"));
      SetValueText(*form.Edit("Edit1"));
      for (const QString& control : AccessibleStates(form)) {
        if (!control.endsWith(QLatin1String("[]"))) offered << control;
      }
      greyed = !form.Find("Button15")->isEnabled() || !form.Edit("Edit1")->isEnabled();
      if (auto* ok = open.findChild<QPushButton*>()) ok_actions = ActionNames(*ok);
      QTest::qWait(250);  // when a press's click would come
      if (Picture(form) != held) changed << QStringLiteral("while open: ") + Picture(form);
      peskolin_test::PressEnter(open);
    });
    Click(form, message.opened_by);
    PESKOLIN_QTRY(QTRY_COMPARE(catcher.seen.size(), std::size_t{1}));
    QCOMPARE(catcher.Texts().front(),
             message.error_box ? peskolin_test::InErrorBox(message.shows) : peskolin_test::Q(message.shows));
    QTest::qWait(250);
    QCOMPARE(changed, QStringList());
    QCOMPARE(offered, QStringList());
    QVERIFY(!greyed);
    QVERIFY(ok_actions.contains(QAccessibleActionInterface::pressAction()));
    QCOMPARE(Picture(form), held);
    QCOMPARE(catcher.seen.size(), std::size_t{1});
    QVERIFY(QApplication::activeModalWidget() == nullptr);

    form.Edit("Edit1")->setText(QStringLiteral("7"));
    form.Edit("Edit2")->setText(QStringLiteral("2"));
    Press(*form.Find("Button15"));
    PESKOLIN_QTRY(QTRY_COMPARE(form.Edit("Edit3")->text(), QStringLiteral("3,5")));
  }
};

PESKOLIN_WINDOW_TEST(InputGateTest);
#include "input_gate_test.moc"
