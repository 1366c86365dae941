// SPDX-License-Identifier: GPL-3.0-or-later
// The window as built: every control's kind, place, size, texts, tab order
// and initial visibility, the window's own properties, fonts, artwork and
// accessible names.
#include <QAccessible>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>

#include <cmath>

#include "tests/qtest_try.h"
#include "ui/form1_layout.h"
#include "ui/picture_button.h"
#include "ui/window_font.h"
#include "ui_test_support.h"

using peskolin_test::Form;
using peskolin_test::Q;

namespace {

using ui::ControlKind;
using ui::ControlLayout;
using ui::kForm1Controls;

// Facts of the stored layout the table must hold, written down here on their
// own so that a wrong table fails: a handful of places and sizes (pixels at
// 96 dpi in a font in which "0" is 13 pixels high) ...
struct Place {
  const char* name;
  int left, top, width, height;
};
constexpr Place kPlaces[] = {
    {"Image1", 392, 0, 33, 33},      {"Image2", 424, 0, 33, 33},    // the two badges, top right
    {"Edit1", 8, 32, 209, 32},       {"Edit3", 8, 144, 209, 32},    // field A, the result field
    {"Button2", 224, 40, 33, 25},    {"Button10", 288, 88, 33, 25}, // the pad's corners: 0 and 8
    {"Button11", 224, 112, 33, 25},  {"Button25", 256, 112, 65, 25},  // 9, the wide comma beside it
    {"Button15", 336, 112, 33, 25},  {"Button22", 224, 144, 97, 33},  // "/", reset
    {"Button20", 416, 64, 41, 25},   {"Button1", 376, 112, 81, 25},   // catang; a^b spans both columns
    {"CheckBox1", 232, 16, 97, 17},  {"CheckBox2", 376, 144, 81, 17},
};

// ... the texts whose exact characters matter (trailing spaces, a Cyrillic
// and a Latin letter that look alike) ...
struct Text {
  const char* name;
  const char16_t* text;  // the caption, or the hint for an edit
};
constexpr Text kTexts[] = {
    {"Label1", u"число A"},   // Latin A
    {"Label2", u"число B"},   // Latin B
    {"Edit1", u"Введите операнд \u0410"},  // Cyrillic А
    {"Edit2", u"Введите операнд B"},        // Latin B
    {"Button22", u"сброс "},
    {"CheckBox1", u"инженерный "},
    {"Button25", u","},
    {"Button1", u"a^b"},
};

// ... the names a screen reader announces (its client finds controls by them) ...
constexpr Text kAccessibleNames[] = {
    {"Image1", u"Справка"},   {"Image2", u"Закрыть"},   {"Edit1", u"число A"},
    {"Edit2", u"число B"},    {"Edit3", u"результат"},  {"Button9", u"цифра 7"},
    {"Button22", u"сброс"},   {"CheckBox2", u"в градусах"},
};

// ... and the tab order: the edits, the digits 0 to 8, the comma, 9, the four
// arithmetic operations, the engineering block, reset between its columns.
const char* const kTabOrder[] = {
    "Edit1",    "Edit2",    "Edit3",    "Button2",  "Button3",  "Button4",   "Button5",
    "Button6",  "Button7",  "Button8",  "Button9",  "Button10", "Button25",  "Button11",
    "Button12", "Button13", "Button14", "Button15", "Button17", "Button18",  "Button19",
    "Button20", "Button21", "Button22", "Button23", "CheckBox1", "Button1",  "CheckBox2",
};

}  // namespace

class LayoutTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void Window() {
    Form form;
    QCOMPARE(form.window.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.window.windowTitle(), Q(ui::kForm1Caption));
    QCOMPARE(form.window.windowIconText(), Q(ui::kApplicationTitle));
    // Caption only: no system menu and no buttons.
    const Qt::WindowFlags flags = form.window.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form.window.pos(), QPoint(131, 110));
    // The classic frame's client area inside the 470 x 217 outer size,
    // scaled with the controls where the font obtained is not the design's.
    const double scale = form.window.LayoutScale();
    QCOMPARE(form.window.size(), QSize(static_cast<int>(std::lround(462 * scale)),
                                       static_cast<int>(std::lround(190 * scale))));
    // Resizable: no fixed size, no maximum.
    QCOMPARE(form.window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QVERIFY(form.window.minimumSize().width() < 462);
    // The icon's sizes as the window system gets them, in device pixels at
    // the application's scale.
    QList<int> icon_sides;
    for (const QSize& size : form.window.windowIcon().availableSizes()) {
      icon_sides.append(form.window.windowIcon().pixmap(size).width());
    }
    for (const int side : {16, 32, 48, 64}) {
      QVERIFY2(icon_sides.contains(side), qPrintable(QString::number(side)));
    }
    // Background: the button face.
    const QWidget* client = form.Find("ClientArea");
    QVERIFY(client != nullptr);
    QCOMPARE(client->palette().color(client->backgroundRole()),
             form.window.palette().color(QPalette::Button));
    QCOMPARE(QApplication::focusWidget(), form.Edit("Edit1"));
  }

  // Every row of the stored layout, as the window built it.
  void Controls_data() {
    QTest::addColumn<int>("row");
    for (int row = 0; row < static_cast<int>(kForm1Controls.size()); ++row) {
      QTest::newRow(kForm1Controls[row].name.data()) << row;
    }
  }
  void Controls() {
    QFETCH(int, row);
    const ControlLayout& expected = kForm1Controls[row];
    const char* name = expected.name.data();
    Form form;
    QWidget* control = form.Find(name);
    QVERIFY2(control != nullptr, name);
    const double scale = form.window.LayoutScale();
    const auto scaled = [scale](int pixels) { return static_cast<int>(std::lround(pixels * scale)); };
    const QRect stored(scaled(expected.left), scaled(expected.top), scaled(expected.width),
                       scaled(expected.height));
    const QString caption = Q(expected.caption);
    switch (expected.kind) {
      case ControlKind::kLabel: {
        auto* label = qobject_cast<QLabel*>(control);
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), caption);
        // Sized to its caption in the font it is drawn in (not the
        // application's), at its stored place.
        QCOMPARE(label->pos(), stored.topLeft());
        QCOMPARE(label->size(), QSize(label->fontMetrics().horizontalAdvance(caption), label->fontMetrics().height()));
        break;
      }
      case ControlKind::kPicture:
        QVERIFY(qobject_cast<ui::PictureButton*>(control) != nullptr);
        QCOMPARE(control->geometry(), stored);
        break;
      case ControlKind::kEdit: {
        auto* edit = qobject_cast<QLineEdit*>(control);
        QVERIFY(edit != nullptr);
        QCOMPARE(edit->geometry(), stored);
        QCOMPARE(edit->toolTip(), Q(expected.hint));
        QVERIFY(edit->text().isEmpty());
        break;
      }
      case ControlKind::kButton: {
        auto* button = qobject_cast<QPushButton*>(control);
        QVERIFY(button != nullptr);
        QCOMPARE(button->geometry(), stored);
        QCOMPARE(button->text(), caption);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        QVERIFY(button->toolTip().isEmpty());
        // The caption fits inside the button's bevel.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = caption;
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QVERIFY2(button->fontMetrics().horizontalAdvance(caption.trimmed()) <= contents.width(),
                 qPrintable(caption));
        break;
      }
      case ControlKind::kCheckBox: {
        auto* box = qobject_cast<QCheckBox*>(control);
        QVERIFY(box != nullptr);
        QCOMPARE(box->geometry(), stored);
        QCOMPARE(box->text(), caption);
        QCOMPARE(box->isChecked(), expected.role == ui::kDegreesBox);
        // Box, gap and the visible caption (its trailing space shows nothing).
        const int needed = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) +
                           box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) +
                           box->fontMetrics().horizontalAdvance(caption.trimmed());
        QVERIFY2(needed <= box->width(), qPrintable(caption));
        break;
      }
    }
    QCOMPARE(control->isHidden(), ui::HiddenAtStart(expected));
    QCOMPARE(control->focusPolicy() == Qt::NoFocus, expected.tab == ui::kNoTab);
    // The font obtained: the window's family; the edits' own size, or bold.
    const QFont font = control->font();
    QCOMPARE(font.family(), form.window.font().family());
    QCOMPARE(font.bold(), expected.font == ui::ControlFont::kBoldFont);
    if (expected.font == ui::ControlFont::kEditFont) QCOMPARE(font.pixelSize(), scaled(ui::kEditFontPixels));
    if (expected.font == ui::ControlFont::kWindowFont) QCOMPARE(font, form.window.font());
    // The accessible name a screen reader announces.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), Q(expected.accessible_name));
  }

  // The layout's facts written down apart from the table, against the
  // window as built.
  void StoredPlaces() {
    Form form;
    const double scale = form.window.LayoutScale();
    const auto scaled = [scale](int pixels) { return static_cast<int>(std::lround(pixels * scale)); };
    for (const Place& place : kPlaces) {
      QWidget* control = form.Find(place.name);
      QVERIFY2(control != nullptr, place.name);
      QCOMPARE(control->geometry(), QRect(scaled(place.left), scaled(place.top), scaled(place.width),
                                          scaled(place.height)));
    }
  }
  void ExactTexts() {
    Form form;
    for (const Text& text : kTexts) {
      QWidget* control = form.Find(text.name);
      QVERIFY2(control != nullptr, text.name);
      const QString shown = qobject_cast<QLineEdit*>(control) != nullptr ? control->toolTip()
                            : qobject_cast<QLabel*>(control) != nullptr
                                ? static_cast<QLabel*>(control)->text()
                                : static_cast<QAbstractButton*>(control)->text();
      QCOMPARE(shown, QString::fromUtf16(text.text));
    }
    for (const Text& name : kAccessibleNames) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form.Find(name.name));
      QVERIFY2(accessible != nullptr, name.name);
      QCOMPARE(accessible->text(QAccessible::Name), QString::fromUtf16(name.text));
    }
  }

  // 33 controls, the numbers skipping 16 and 24; at start exactly the
  // engineering block is hidden. The long operation's progress bar, hidden,
  // is not one of them.
  void ControlSet() {
    Form form;
    QList<QWidget*> controls =
        form.Find("ClientArea")->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(controls.removeOne(form.Find("Progress")));
    QCOMPARE(controls.size(), 33);
    QVERIFY(form.Find("Button16") == nullptr);
    QVERIFY(form.Find("Button24") == nullptr);
    QStringList hidden;
    for (const QWidget* control : controls) {
      if (control->isHidden()) hidden << control->objectName();
    }
    hidden.sort();
    QCOMPARE(hidden, (QStringList{"Button1", "Button17", "Button18", "Button19", "Button20", "Button21",
                                  "Button23", "CheckBox2"}));
  }

  // The real Tab key, with the engineering block shown so that every
  // focusable control takes part: 0 .. 8, the comma, 9, then the operations.
  void TabOrder() {
    Form form;
    form.Find<QCheckBox>("CheckBox1")->click();
    QStringList expected;
    for (const char* name : kTabOrder) expected << QString::fromLatin1(name);
    form.Edit("Edit1")->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (std::size_t step = 0; step < std::size(kTabOrder); ++step) {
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
  // The badge is blue with a white question mark for help, red with a white
  // cross for close: its face and its ring have the badge's colour, and a
  // point inside the sign (the question mark's dot, the cross's centre) is
  // white.
  void Pictures_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("blue");
    QTest::addColumn<QPointF>("sign");
    QTest::newRow("Image1, help") << QStringLiteral("Image1") << true << QPointF(16, 24.8);
    QTest::newRow("Image2, close") << QStringLiteral("Image2") << false << QPointF(16, 16);
  }
  void Pictures() {
    QFETCH(QString, name);
    QFETCH(bool, blue);
    QFETCH(QPointF, sign);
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
    // The ring, at its top and its left: the badge's colour, darker.
    for (const QPointF ring : {QPointF(16, 1), QPointF(1, 16)}) {
      const QColor seen = at(ring.x(), ring.y());
      const int own = blue ? seen.blue() : seen.red();
      const int opposite = blue ? seen.red() : seen.blue();
      QVERIFY2(own > 80 && opposite < own / 2 && seen.green() < own,
               qPrintable(QStringLiteral("ring at %1,%2: %3").arg(ring.x()).arg(ring.y()).arg(seen.name())));
    }
    const QColor inside = at(sign.x(), sign.y());
    QVERIFY2(inside.red() >= 240 && inside.green() >= 240 && inside.blue() >= 240, qPrintable(inside.name()));
  }

  // With the client area smaller than the controls, scroll bars appear and
  // the controls keep their places.
  void ScrollBarsWhenSmall() {
    Form form;
    const QPoint before = form.Find("Button15")->pos();
    const QSize whole = form.window.size();
    form.window.resize(200, 100);
    PESKOLIN_QTRY(QTRY_VERIFY(form.window.horizontalScrollBar()->isVisible()));
    PESKOLIN_QTRY(QTRY_VERIFY(form.window.verticalScrollBar()->isVisible()));
    QCOMPARE(form.Find("Button15")->pos(), before);
    form.window.resize(whole);
    PESKOLIN_QTRY(QTRY_VERIFY(!form.window.horizontalScrollBar()->isVisible()));
    PESKOLIN_QTRY(QTRY_VERIFY(!form.window.verticalScrollBar()->isVisible()));
  }

  void Fonts() {
    Form form;
    // The first design family installed, in which the layout is exactly
    // the stored one at 96 dpi; without one, a proportional font of what
    // fontconfig has, and a layout never smaller than the stored one.
    QString design;
    for (const std::string_view family : ui::kDesignFamilies) {
      const QString name = QString::fromLatin1(family.data(), static_cast<qsizetype>(family.size()));
      if (QFontDatabase::hasFamily(name)) {
        design = name;
        break;
      }
    }
    const int height = QFontMetrics(form.window.font()).height();
    const double scale = form.window.LayoutScale();
    if (design.isEmpty()) {
      QVERIFY2(!QFontInfo(form.window.font()).fixedPitch(), qPrintable(QFontInfo(form.window.font()).family()));
    } else {
      QCOMPARE(QFontInfo(form.window.font()).family(), design);
      if (form.window.logicalDpiY() == 96) QCOMPARE(height, 13);
    }
    QCOMPARE(scale, height <= 13 ? 1.0 : height / 13.0);
    qInfo("window font %d px, text height %d, layout scale %.3f, pixel ratio %.2f",
          form.window.font().pixelSize(), height, scale, form.window.devicePixelRatioF());
    QVERIFY(form.Find("Button25")->font().bold());  // the comma, in bold
    QCOMPARE(form.Edit("Edit1")->font().pixelSize(), static_cast<int>(std::lround(21 * scale)));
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
      PESKOLIN_QTRY(QTRY_VERIFY(QToolTip::isVisible()));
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

PESKOLIN_WINDOW_TEST(LayoutTest);
#include "layout_test.moc"
