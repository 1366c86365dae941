// SPDX-License-Identifier: GPL-3.0-or-later
// The result field shows every result whole, from its first character: the
// widest results computed through the buttons, checked on the rendered
// field; the stored font for short results and for what the user types.
#include <QCheckBox>
#include <QImage>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

#include "ui_test_support.h"

using peskolin_test::Click;
using peskolin_test::Form;

namespace {

// Where QLineEdit draws text: the style's contents rectangle less the text
// margins.
QRect ContentsRect(const QLineEdit* field) {
  QStyleOptionFrame option;
  option.initFrom(field);
  option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
  return field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field) - field->textMargins();
}

// The columns, in logical pixels, of the leftmost and rightmost text pixels
// drawn inside the contents rectangle, its top and bottom rows (where the
// frame's rounded corners reach in) left out.
struct Ink {
  double left = 0;
  double right = -1;
  bool any() const { return right >= left; }
};
Ink RenderedInk(QLineEdit* field) {
  const QImage image = field->grab().toImage();
  const qreal ratio = field->devicePixelRatioF();
  const QRect area = ContentsRect(field);
  const QColor base = field->palette().color(QPalette::Base);
  Ink ink;
  int first = image.width();
  int last = -1;
  for (int y = static_cast<int>((area.top() + 1) * ratio); y < static_cast<int>(area.bottom() * ratio); ++y) {
    for (int x = static_cast<int>(area.left() * ratio); x < static_cast<int>((area.right() + 1) * ratio); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (std::abs(pixel.lightness() - base.lightness()) < 64) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  if (last >= 0) {
    ink.left = first / ratio;
    ink.right = (last + 1) / ratio;
  }
  return ink;
}

}  // namespace

class ResultFieldTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The widest results of every layout, and two short ones, computed
  // through the buttons.
  void WholeResultInView_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");
    const auto row = [](const char* a, const char* b, const char* button, const char* result) {
      QTest::newRow(result) << QString::fromUtf8(a) << QString::fromUtf8(b) << QString::fromLatin1(button)
                            << QString::fromUtf8(result);
    };
    row("3", "4", "Button12", "7");
    row("7", "2", "Button15", "3,5");
    row("0,1", "0,2", "Button12", "0,300000000000000044");
    row("1", "3", "Button15", "0,333333333333333315");
    row("2", "60", "Button1", "1,15292150460684698E0018");
    row("-1,7976931348623157E308", "0", "Button12", "-1,79769313486231571E0308");
    row("-4,9406564584124654E-324", "0", "Button12", "-4,94065645841246544E-0324");
    row("-2,2250738585072014E-308", "0", "Button12", "-2,22507385850720138E-0308");
    row("-0,5", "877", "Button1", "-0,99241610332960957E-0264");
    row("-0,000888888888888888888", "0", "Button12", "-0,000888888888888888932");
    row("-888888888888888888", "0", "Button12", "-888888888888888832");
  }
  void WholeResultInView() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, button);
    QFETCH(QString, result);
    Form form;
    form.Find<QCheckBox>("CheckBox1")->click();
    QLineEdit* field = form.Edit("Edit3");
    const int stored_pixels = field->font().pixelSize();
    QCOMPARE(stored_pixels, static_cast<int>(std::lround(21 * form.window.LayoutScale())));
    form.Edit("Edit1")->setText(a);
    form.Edit("Edit2")->setText(b);
    Click(form, button.toLatin1().constData());
    QCOMPARE(field->text(), result);
    QCOMPARE(field->cursorPosition(), 0);

    // The whole advance inside the contents rectangle, QLineEdit's 2-pixel
    // inner margin on either side.
    const QRect contents = ContentsRect(field);
    const QFontMetricsF metrics(field->font());
    const double advance = metrics.horizontalAdvance(result);
    qInfo("%s: %d px (stored %d), advance %.1f in %d", qPrintable(result), field->font().pixelSize(),
          stored_pixels, advance, contents.width());
    QVERIFY2(advance + 4 <= contents.width(), qPrintable(QString::number(advance)));
    // Shrunk only as far as needed: one pixel size more would scroll, its
    // advance and the caret wider than the space between the inner margins.
    if (field->font().pixelSize() < stored_pixels) {
      QFont larger = field->font();
      larger.setPixelSize(larger.pixelSize() + 1);
      QVERIFY(QFontMetricsF(larger).horizontalAdvance(result) + 1.5 > contents.width() - 4);
    } else {
      QCOMPARE(field->font().pixelSize(), stored_pixels);
    }

    // As rendered: the ink begins at the first character's place and spans
    // the whole text, so neither end is scrolled out of view.
    const Ink ink = RenderedInk(field);
    QVERIFY(ink.any());
    const double text_left = contents.left() + 2;
    const double expected_left = text_left + metrics.leftBearing(result.front());
    const double expected_right = text_left + advance - metrics.rightBearing(result.back());
    const QString where = QStringLiteral("ink %1..%2, text %3..%4")
                              .arg(ink.left).arg(ink.right).arg(expected_left).arg(expected_right);
    QVERIFY2(std::abs(ink.left - expected_left) <= 1.5, qPrintable(where));
    QVERIFY2(std::abs(ink.right - expected_right) <= 1.5, qPrintable(where));
    QVERIFY2(ink.right <= contents.right() + 1, qPrintable(where));

    // Still one text to select and copy.
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(field->selectedText(), result);
  }

  // After a long result the next short one is back at the stored size, and
  // so is whatever else changes the text: an operand change blanking it, or
  // the user typing into it.
  void StoredFontForOtherTexts() {
    Form form;
    QLineEdit* field = form.Edit("Edit3");
    const int stored_pixels = field->font().pixelSize();
    const auto show = [&](const char16_t* text) { form.window.SetResultText(text); };

    show(u"-4,94065645841246544E-0324");
    QVERIFY(field->font().pixelSize() < stored_pixels);
    show(u"3,5");
    QCOMPARE(field->font().pixelSize(), stored_pixels);

    show(u"0,300000000000000044");
    QVERIFY(field->font().pixelSize() < stored_pixels);
    form.Edit("Edit1")->setText(QStringLiteral("1"));
    QVERIFY(field->text().isEmpty());
    QCOMPARE(field->font().pixelSize(), stored_pixels);

    // The user edits a fitted result: it scrolls like any field's text.
    show(u"0,300000000000000044");
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, QStringLiteral("7"));
    QCOMPARE(field->text(), QStringLiteral("0,3000000000000000447"));
    QCOMPARE(field->font().pixelSize(), stored_pixels);
    QCOMPARE(field->cursorPosition(), field->text().size());

    // The same result again is fitted again and shown from its start.
    show(u"0,300000000000000044");
    show(u"0,300000000000000044");
    QTest::keyClick(field, Qt::Key_End);
    show(u"0,300000000000000044");
    QVERIFY(field->font().pixelSize() < stored_pixels);
    QCOMPARE(field->cursorPosition(), 0);
  }
};

PESKOLIN_WINDOW_TEST(ResultFieldTest);
#include "result_field_test.moc"
