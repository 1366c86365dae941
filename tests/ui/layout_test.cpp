// SPDX-License-Identifier: GPL-3.0-or-later
// The window as built: every control's kind, place, size, texts, tab order
// and initial visibility, the window's own properties, fonts, artwork and
// accessible names.
#include <QAccessible>
#include <QCheckBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include <cmath>

#include "ui/picture_button.h"
#include "ui_test_support.h"

using peskolin_test::Form;

namespace {

enum Kind { Label, Picture, Edit, Button, CheckBox };

struct Expected {
  const char* name;
  Kind kind;
  int left, top, width, height;
  const char16_t* caption;  // or the hint, for edits
  int tab;                  // -1: no focus
  bool hidden;
};

// Pixels at 96 dpi in a font in which "0" is 13 pixels high.
const Expected kControls[] = {
    {"Label1", Label, 8, 16, 39, 13, u"число A", -1, false},
    {"Label2", Label, 8, 72, 39, 13, u"число B", -1, false},
    {"Label3", Label, 8, 128, 51, 13, u"результат", -1, false},
    {"Image1", Picture, 392, 0, 33, 33, u"", -1, false},
    {"Image2", Picture, 424, 0, 33, 33, u"", -1, false},
    {"Edit1", Edit, 8, 32, 209, 32, u"Введите операнд А", 0, false},
    {"Edit2", Edit, 8, 88, 209, 32, u"Введите операнд B", 1, false},
    {"Edit3", Edit, 8, 144, 209, 32, u"Результат", 2, false},
    {"Button2", Button, 224, 40, 33, 25, u"0", 3, false},
    {"Button3", Button, 256, 40, 33, 25, u"1", 4, false},
    {"Button4", Button, 288, 40, 33, 25, u"2", 5, false},
    {"Button5", Button, 224, 64, 33, 25, u"3", 6, false},
    {"Button6", Button, 256, 64, 33, 25, u"4", 7, false},
    {"Button7", Button, 288, 64, 33, 25, u"5", 8, false},
    {"Button8", Button, 224, 88, 33, 25, u"6", 9, false},
    {"Button9", Button, 256, 88, 33, 25, u"7", 10, false},
    {"Button10", Button, 288, 88, 33, 25, u"8", 11, false},
    {"Button11", Button, 224, 112, 33, 25, u"9", 13, false},
    {"Button12", Button, 336, 40, 33, 25, u"+", 14, false},
    {"Button13", Button, 336, 64, 33, 25, u"-", 15, false},
    {"Button14", Button, 336, 88, 33, 25, u"*", 16, false},
    {"Button15", Button, 336, 112, 33, 25, u"/", 17, false},
    {"Button17", Button, 376, 40, 41, 25, u"sin", 18, true},
    {"Button18", Button, 416, 40, 41, 25, u"cos", 19, true},
    {"Button19", Button, 376, 64, 41, 25, u"tang", 20, true},
    {"Button20", Button, 416, 64, 41, 25, u"catang", 21, true},
    {"Button21", Button, 376, 88, 41, 25, u"sqrt", 22, true},
    {"Button22", Button, 224, 144, 97, 33, u"сброс ", 23, false},
    {"Button23", Button, 416, 88, 41, 25, u"a^2", 24, true},
    {"Button25", Button, 256, 112, 65, 25, u",", 12, false},
    {"CheckBox1", CheckBox, 232, 16, 97, 17, u"инженерный ", 25, false},
    {"Button1", Button, 376, 112, 81, 25, u"a^b", 26, true},
    {"CheckBox2", CheckBox, 376, 144, 81, 17, u"град/рад", 27, true},
};

QString Q(const char16_t* text) { return QString::fromUtf16(text); }

bool HasCyrillic(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF) return true;
  }
  return false;
}

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void Window() {
    Form form;
    QCOMPARE(form.window.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.window.windowTitle(), QStringLiteral("ПЕСКОЛИН v2.0"));
    QCOMPARE(form.window.windowIconText(), QStringLiteral("ПЕСКОЛИН"));
    // Caption only: no system menu and no buttons.
    const Qt::WindowFlags flags = form.window.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.window.pos(), QPoint(131, 110));
    // The classic frame's client area inside the 470 x 217 outer size.
    QCOMPARE(form.window.size(), QSize(462, 190));
    // Resizable: no fixed size, no maximum.
    QCOMPARE(form.window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(form.window.minimumSize().width() < 462);
    for (const int side : {16, 32, 48, 64}) {
      QVERIFY2(form.window.windowIcon().availableSizes().contains(QSize(side, side)),
               qPrintable(QString::number(side)));
    }
    // Background: the button face.
    const QWidget* client = form.Find("ClientArea");
    QVERIFY(client != nullptr);
    QCOMPARE(client->palette().color(client->backgroundRole()),
             form.window.palette().color(QPalette::Button));
    QCOMPARE(QApplication::focusWidget(), form.Edit("Edit1"));
  }

  void Controls_data() {
    QTest::addColumn<int>("row");
    for (int row = 0; row < static_cast<int>(std::size(kControls)); ++row) {
      QTest::newRow(kControls[row].name) << row;
    }
  }
  void Controls() {
    QFETCH(int, row);
    const Expected& expected = kControls[row];
    Form form;
    QWidget* control = form.Find(expected.name);
    QVERIFY2(control != nullptr, expected.name);
    const double scale = form.window.LayoutScale();
    const auto scaled = [scale](int pixels) { return static_cast<int>(std::lround(pixels * scale)); };
    const QRect stored(scaled(expected.left), scaled(expected.top), scaled(expected.width),
                       scaled(expected.height));
    const QString caption = Q(expected.caption);
    switch (expected.kind) {
      case Label: {
        auto* label = qobject_cast<QLabel*>(control);
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), caption);
        // Sized to its caption, at its stored place.
        QCOMPARE(label->pos(), stored.topLeft());
        QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(caption));
        break;
      }
      case Picture:
        QVERIFY(qobject_cast<ui::PictureButton*>(control) != nullptr);
        QCOMPARE(control->geometry(), stored);
        break;
      case Edit: {
        auto* edit = qobject_cast<QLineEdit*>(control);
        QVERIFY(edit != nullptr);
        QCOMPARE(edit->geometry(), stored);
        QCOMPARE(edit->toolTip(), caption);
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(edit->font().pixelSize(), scaled(21));
        break;
      }
      case Button: {
        auto* button = qobject_cast<QPushButton*>(control);
        QVERIFY(button != nullptr);
        QCOMPARE(button->geometry(), stored);
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        QVERIFY(button->toolTip().isEmpty());
        QCOMPARE(button->font().bold(), QByteArray(expected.name) == "Button25");
        // The caption fits inside the button's bevel.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = caption;
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QVERIFY2(button->fontMetrics().horizontalAdvance(caption.trimmed()) <= contents.width(),
                 qPrintable(caption));
        break;
      }
      case CheckBox: {
        auto* box = qobject_cast<QCheckBox*>(control);
        QVERIFY(box != nullptr);
        QCOMPARE(box->geometry(), stored);
        QCOMPARE(box->text(), caption);
        QCOMPARE(box->isChecked(), QByteArray(expected.name) == "CheckBox2");
        // Box, gap and the visible caption (its trailing space shows nothing).
        const int needed = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                           box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) +
                           box->fontMetrics().horizontalAdvance(caption.trimmed());
        QVERIFY2(needed <= box->width(), qPrintable(caption));
        break;
      }
    }
    QCOMPARE(control->isHidden(), expected.hidden);
    QCOMPARE(control->focusPolicy() == Qt::NoFocus, expected.tab < 0);
    QCOMPARE(control->font().family(), form.window.font().family());
    // A Russian accessible name for every control, pictures included.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible != nullptr);
    QVERIFY2(HasCyrillic(accessible->text(QAccessible::Name)), expected.name);
  }

  // The real Tab key, with the engineering block shown so that every
  // focusable control takes part: 0 .. 8, the comma, 9, then the operations.
  void TabOrder() {
    Form form;
    form.Find<QCheckBox>("CheckBox1")->click();
    QStringList expected;
    for (int tab = 0; tab <= 27; ++tab) {
      for (const Expected& control : kControls) {
        if (control.tab == tab) expected << QString::fromLatin1(control.name);
      }
    }
    form.Edit("Edit1")->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int step = 0; step < 28; ++step) {
      visited << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit1"));  // round again
  }

  // At start the hidden block is skipped: after "/" comes "сброс ".
  void TabOrderSkipsHiddenBlock() {
    Form form;
    form.Find("Button15")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Button22"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("CheckBox1"));
  }

  // The 32 x 32 picture in the top-left corner of its 33 x 33 area, the
  // window colour around and behind it, at the screen's pixel ratio.
  void Pictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("blue");
    QTest::newRow("Image1, help") << QStringLiteral("Image1") << true;
    QTest::newRow("Image2, close") << QStringLiteral("Image2") << false;
  }
  void Pictures() {
    QFETCH(QString, name);
    QFETCH(bool, blue);
    Form form;
    auto* picture = form.window.findChild<QWidget*>(name);
    const QImage image = picture->grab().toImage();
    const qreal ratio = picture->devicePixelRatioF();
    QCOMPARE(image.size(), (QSizeF(picture->size()) * ratio).toSize());
    const QColor face = form.window.palette().color(QPalette::Button);
    const auto at = [&](double x, double y) {
      return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
    };
    QCOMPARE(at(32.5, 32.5).rgb(), face.rgb());  // outside the picture
    QCOMPARE(at(0.2, 0.2).rgb(), face.rgb());    // the badge's transparent corner
    const QColor badge = at(8, 16);              // the round face, left of the sign
    if (blue) {
      QVERIFY2(badge.blue() > 150 && badge.red() < 100, qPrintable(badge.name()));
    } else {
      QVERIFY2(badge.red() > 150 && badge.blue() < 100, qPrintable(badge.name()));
    }
    QCOMPARE(at(16, 16).rgb() == QColor(Qt::white).rgb() || !blue, true);  // the cross's centre
  }

  // With the client area smaller than the controls, scroll bars appear and
  // the controls keep their places.
  void ScrollBarsWhenSmall() {
    Form form;
    const QPoint before = form.Find("Button15")->pos();
    form.window.resize(200, 100);
    QTest::qWait(20);
    QVERIFY(form.window.horizontalScrollBar()->isVisible());
    QVERIFY(form.window.verticalScrollBar()->isVisible());
    QCOMPARE(form.Find("Button15")->pos(), before);
    form.window.resize(462, 190);
    QTest::qWait(20);
    QVERIFY(!form.window.horizontalScrollBar()->isVisible());
    QVERIFY(!form.window.verticalScrollBar()->isVisible());
  }

  void Fonts() {
    Form form;
    // Asked for by name; fontconfig gives what it has instead.
    QCOMPARE(form.window.font().family(), QStringLiteral("MS Sans Serif"));
    const int height = QFontMetrics(form.window.font()).height();
    const double scale = form.window.LayoutScale();
    QCOMPARE(scale, height == 13 ? 1.0 : height / 13.0);
    qInfo("window font %d px, text height %d, layout scale %.3f, pixel ratio %.2f",
          form.window.font().pixelSize(), height, scale, form.window.devicePixelRatioF());
    QVERIFY(form.Find("Button25")->font().bold());
  }

  // Hints: only the edits have one; shown 500 ms after the pointer rests,
  // just below it.
  void Hints() {
    Form form;
    for (const char* name : {"Edit1", "Edit2", "Edit3"}) {
      QLineEdit* edit = form.Edit(name);
      QCOMPARE(edit->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, edit), 500);
      const QPoint at(20, 10);
      QHelpEvent help(QEvent::ToolTip, at, edit->mapToGlobal(at));
      QCoreApplication::sendEvent(edit, &help);
      QTRY_VERIFY(QToolTip::isVisible());
      QCOMPARE(QToolTip::text(), edit->toolTip());
      QToolTip::hideText();
    }
  }

  // What a screen reader reads from the result field: its name, its hint
  // and the new text (Qt announces the change itself, as a text update of
  // the field; the offscreen platform has no accessibility bridge to watch).
  void ResultFieldIsReadable() {
    Form form;
    form.window.SetResultText(u"3,5");
    QAccessibleInterface* result = QAccessible::queryAccessibleInterface(form.Edit("Edit3"));
    QVERIFY(result != nullptr);
    QCOMPARE(result->text(QAccessible::Name), QStringLiteral("результат"));
    QCOMPARE(result->text(QAccessible::Description), QStringLiteral("Результат"));
    QVERIFY(result->textInterface() != nullptr);
    QCOMPARE(result->textInterface()->text(0, result->textInterface()->characterCount()),
             QStringLiteral("3,5"));
    // The label names its field.
    const auto relations = result->relations(QAccessible::Label);
    QVERIFY(!relations.isEmpty());
    QCOMPARE(relations.first().first->text(QAccessible::Name), QStringLiteral("результат"));
  }
};

PESKOLIN_TEST_MAIN(LayoutTest)
#include "layout_test.moc"
