// SPDX-License-Identifier: GPL-3.0-or-later
// The window in the styles desktops give it, light and dark, each drawn in
// that style itself (the controls' proxy on it): each field shows its edge
// against the window, no caption is cut short, and the longest results
// show every digit inside the result field's text area; the same after the
// style changes while the window is open. A style this system does not have
// is skipped by name (Breeze is a Qt 6 style on Debian 13 only,
// adwaita-qt6's on both).
#include <QCheckBox>
#include <QFile>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include "ui/form1_layout.h"
#include "ui_test_support.h"

using peskolin_test::Form;

namespace {

// A scheme's colours: window, button face, field, text.
struct Scheme {
  const char* name;
  QRgb window, button, base, text;
};
// Plasma 6's Breeze Light and Breeze Dark (the window face is the button
// colour: 252 grey, against white fields), and a common dark scheme for the
// other styles.
constexpr Scheme kBreezeLight{"light", 0xffeff0f1, 0xfffcfcfc, 0xffffffff, 0xff232629};
constexpr Scheme kBreezeDark{"dark", 0xff202326, 0xff292c30, 0xff141618, 0xfffcfcfc};
constexpr Scheme kDark{"dark", 0xff353535, 0xff353535, 0xff2a2a2a, 0xffffffff};

QPalette PaletteOf(const Scheme& scheme) {
  QPalette palette(QColor::fromRgb(scheme.button), QColor::fromRgb(scheme.window));
  palette.setColor(QPalette::Base, QColor::fromRgb(scheme.base));
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(role, QColor::fromRgb(scheme.text));
  }
  return palette;
}

// Told apart at a glance: grey levels at least this far apart (Breeze's
// flat field on its face: 3).
bool Distinct(const QColor& a, const QColor& b) { return std::abs(qGray(a.rgb()) - qGray(b.rgb())) >= 24; }

// Whether the field, as drawn in the window, shows its edge on every side:
// within its outer three pixels, some pixel stands apart from the face
// around it.
QString EdgeFault(QWidget& client, const QWidget& field) {
  const QImage image = client.grab(field.geometry()).toImage();
  const qreal ratio = image.devicePixelRatio();
  const QColor face = client.palette().color(client.backgroundRole());
  const int w = image.width(), h = image.height(), band = static_cast<int>(std::ceil(3 * ratio));
  const auto shows = [&](auto at) {
    for (int depth = 0; depth < band; ++depth) {
      if (Distinct(at(depth), face)) return true;
    }
    return false;
  };
  QStringList hidden;
  if (!shows([&](int d) { return image.pixelColor(d, h / 2); })) hidden << QStringLiteral("left");
  if (!shows([&](int d) { return image.pixelColor(w - 1 - d, h / 2); })) hidden << QStringLiteral("right");
  if (!shows([&](int d) { return image.pixelColor(w / 2, d); })) hidden << QStringLiteral("top");
  if (!shows([&](int d) { return image.pixelColor(w / 2, h - 1 - d); })) hidden << QStringLiteral("bottom");
  if (hidden.isEmpty()) return {};
  return QStringLiteral("%1: no edge at the %2 on face %3").arg(field.objectName(), hidden.join(u','), face.name());
}

// The columns in which a button's caption leaves ink: the button drawn with
// and without it, compared.
std::pair<int, int> InkColumns(QPushButton& button) {
  const QImage with = button.grab().toImage();
  const QString caption = button.text();
  button.setText(QString());
  const QImage without = button.grab().toImage();
  button.setText(caption);
  int first = with.width(), last = -1;
  for (int x = 0; x < with.width(); ++x) {
    for (int y = 0; y < with.height(); ++y) {
      if (with.pixel(x, y) != without.pixel(x, y)) {
        first = std::min(first, x);
        last = std::max(last, x);
        break;
      }
    }
  }
  return {first, last};
}

// Every caption whole: a button's ink as wide as the caption's own, inside
// the button; a check box's caption within the style's contents beside its
// indicator.
QStringList CaptionFaults(QWidget& client) {
  QStringList faults;
  for (QPushButton* button : client.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    const QString caption = button->text().trimmed();
    if (caption.isEmpty()) continue;
    const qreal ratio = button->devicePixelRatioF();
    const auto [first, last] = InkColumns(*button);
    const int ink = last - first + 1;
    const int expected = static_cast<int>(button->fontMetrics().tightBoundingRect(caption).width() * ratio);
    if (ink < expected - static_cast<int>(2 * ratio)) {
      faults << QStringLiteral("%1 «%2»: %3 device pixels of ink for %4").arg(button->objectName(), caption).arg(ink).arg(expected);
    }
  }
  for (QCheckBox* box : client.findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const int needed = box->fontMetrics().horizontalAdvance(box->text().trimmed());
    if (needed > contents.width() || !client.rect().contains(box->geometry())) {
      faults << QStringLiteral("%1 «%2»: %3 pixels for %4").arg(box->objectName(), box->text()).arg(contents.width()).arg(needed);
    }
  }
  return faults;
}

// The style a control is drawn in: its proxy's base.
QString DrawnIn(const QWidget& control) {
  const auto* proxy = qobject_cast<const QProxyStyle*>(control.style());
  return (proxy != nullptr ? proxy->baseStyle() : control.style())->name();
}
QStringList StyleFaults(QWidget& client, const QString& style) {
  QStringList others;
  QString first;
  for (QWidget* control : client.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (qobject_cast<QLabel*>(control) != nullptr || control->style() == QApplication::style()) continue;
    if (DrawnIn(*control).compare(style, Qt::CaseInsensitive) != 0) {
      others << DrawnIn(*control);
      if (first.isEmpty()) first = control->objectName();
    }
  }
  if (others.isEmpty()) return {};
  others.removeDuplicates();
  return {QStringLiteral("controls drawn in %1, not %2 (%3 the first)").arg(others.join(u','), style, first)};
}

// The widest results, one of each shape: 18 digits with a sign, a decimal
// exponent of three digits with its sign, a small fraction, an integer.
const char16_t* const kLongestResults[] = {
    u"-0,333333333333333315",      u"-4,94065645841246544E-0324", u"-2,22507385850720138E-0308",
    u"-0,99241610332960957E-0264", u"-1,79769313486231571E0308",  u"-0,000888888888888888932",
    u"-888888888888888832",
};

// Where QLineEdit draws text in the field's font now: the style's contents
// rectangle less the text margins, and never over the frame.
QRect TextArea(const QLineEdit& field) {
  QStyleOptionFrame option;
  option.initFrom(&field);
  option.lineWidth = field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field);
  QRect area = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field) - field.textMargins();
  area.setRight(std::min(area.right(), field.rect().right() - option.lineWidth));
  return area;
}

// The result field with its text, as drawn: where the text's ink ends, in
// logical pixels from the field's left edge, against where the last digit
// of the whole text ends in its font and where the text area ends. The
// text's ink is what differs from the field drawn without it.
struct ResultInk {
  QString text;
  int pixel_size = 0;
  QRect area;
  double ink_left = 0, ink_right = -1;  // the ink's outer edges
  double last_digit_right = 0;          // the whole text's, from its first character
  QString Fault() const {
    const QString where = QStringLiteral("«%1» at %2 px: text area %3..%4, ink %5..%6, last digit ends at %7")
                              .arg(text).arg(pixel_size).arg(area.left()).arg(area.right() + 1)
                              .arg(ink_left).arg(ink_right).arg(last_digit_right, 0, 'f', 1);
    if (ink_right < ink_left) return where + QStringLiteral(": no ink");
    if (ink_right > area.right() + 1 || ink_left < area.left()) return where + QStringLiteral(": ink outside");
    if (last_digit_right > area.right() + 1 || std::abs(ink_right - last_digit_right) > 1.5) {
      return where + QStringLiteral(": the end cut off");
    }
    return {};
  }
  QString Measure() const {
    return QStringLiteral("%1 px, area %2..%3, ink ends %4").arg(pixel_size).arg(area.left()).arg(area.right() + 1).arg(ink_right);
  }
};
ResultInk InkOf(QLineEdit& field) {
  ResultInk ink;
  ink.text = field.text();
  ink.pixel_size = field.font().pixelSize();
  ink.area = TextArea(field);
  const QImage with = field.grab().toImage();
  {
    // Neither the fit nor the font changes: the result's own handler is
    // not told.
    const QSignalBlocker quiet(field);
    field.setText(QString());
  }
  const QImage without = field.grab().toImage();
  {
    const QSignalBlocker quiet(field);
    field.setText(ink.text);
    field.setCursorPosition(0);
  }
  const qreal ratio = with.devicePixelRatio();
  int first = with.width(), last = -1;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      first = std::min(first, x);
      last = std::max(last, x);
    }
  }
  if (last >= 0) {
    ink.ink_left = first / ratio;
    ink.ink_right = (last + 1) / ratio;
  }
  // QLineEdit starts the text 2 pixels inside its text area.
  const QFontMetricsF metrics(field.font());
  ink.last_digit_right =
      ink.area.left() + 2 + metrics.horizontalAdvance(ink.text) - metrics.rightBearing(ink.text.back());
  return ink;
}

// Every long result in the window's result field, as the calculator shows
// it; the faults of each, and what was measured.
QStringList LongResultFaults(peskolin_test::Form& form, QStringList* measured = nullptr) {
  QStringList faults;
  auto* field = form.Edit(ui::NameOf(ui::kResultField));
  for (const char16_t* result : kLongestResults) {
    // Each after a short result, in the stored font, as a new operand
    // leaves it: the fit starts from there.
    form.window.SetResultText(u"7");
    form.window.SetResultText(result);
    const ResultInk ink = InkOf(*field);
    if (const QString fault = ink.Fault(); !fault.isEmpty()) faults << fault;
    if (measured != nullptr) *measured << QStringLiteral("%1: %2").arg(ink.text, ink.Measure());
  }
  return faults;
}

// With PESKOLIN_RESULT_SHOTS=<folder>: a picture of the result field,
// as the window shows it, with each of the four widest results of their
// shapes, one below the other, saved as result-<row>-<scale>x.png there
// (tools/result-field-screenshots.sh).
void SaveResultShots(peskolin_test::Form& form) {
  const QString folder = qEnvironmentVariable("PESKOLIN_RESULT_SHOTS");
  if (folder.isEmpty()) return;
  QWidget* client = form.Find("ClientArea");
  const QRect around = form.Find(ui::NameOf(ui::kResultField))->geometry().adjusted(-4, -4, 4, 4);
  std::vector<QImage> shots;
  for (const char16_t* result : {u"-0,333333333333333315", u"-4,94065645841246544E-0324",
                                 u"-1,79769313486231571E0308", u"-888888888888888832"}) {
    form.window.SetResultText(u"7");
    form.window.SetResultText(result);
    shots.push_back(client->grab(around).toImage());
    shots.back().setDevicePixelRatio(1);  // stacked pixel for pixel
  }
  QImage sheet(shots.front().width(), shots.front().height() * static_cast<int>(shots.size()),
               QImage::Format_ARGB32);
  QPainter painter(&sheet);
  for (std::size_t i = 0; i < shots.size(); ++i) {
    painter.drawImage(0, static_cast<int>(i) * shots.front().height(), shots[i]);
  }
  painter.end();
  const QString row = QString::fromLatin1(QTest::currentDataTag()).toLower().replace(QStringLiteral(", "), QStringLiteral("-")).replace(u' ', u'-');
  const QString name = QStringLiteral("%1/result-%2-%3x.png").arg(folder, row).arg(form.window.devicePixelRatioF());
  QVERIFY2(sheet.save(name), qPrintable(name));
}

// The styles desktops draw with and the schemes they come in.
// The style and palette the application started with: the desktop's, as the
// platform theme or QT_STYLE_OVERRIDE gave them (the GTK 3 theme's palette
// on Fusion under GTK's desktops).
struct Started {
  QString style;
  QPalette palette;
};
Started& AsStarted() {
  static Started started;
  return started;
}

void AddStyleRows() {
  QTest::addColumn<QString>("style");
  QTest::addColumn<bool>("own_palette");  // the style's standard palette, or the scheme below
  QTest::addColumn<QPalette>("palette");
  const QPalette standard;
  QTest::newRow("as started") << AsStarted().style << false << AsStarted().palette;
  QTest::newRow("Fusion, light") << QStringLiteral("Fusion") << true << standard;
  QTest::newRow("Fusion, dark") << QStringLiteral("Fusion") << false << PaletteOf(kDark);
  QTest::newRow("Windows, light") << QStringLiteral("Windows") << true << standard;
  QTest::newRow("Windows, dark") << QStringLiteral("Windows") << false << PaletteOf(kDark);
  QTest::newRow("Breeze, light") << QStringLiteral("Breeze") << false << PaletteOf(kBreezeLight);
  QTest::newRow("Breeze, dark") << QStringLiteral("Breeze") << false << PaletteOf(kBreezeDark);
  for (const char* adwaita : {"Adwaita", "Adwaita-Dark", "Adwaita-HighContrast", "Adwaita-HighContrastInverse"}) {
    QTest::newRow(adwaita) << QString::fromLatin1(adwaita) << true << standard;
  }
}

// Whether the process has loaded this library (a platform theme's plugin).
bool ThemeLoaded(const char* library) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

bool StyleHere(const QString& style) { return QStyleFactory::keys().contains(style, Qt::CaseInsensitive); }
QString NoStyleHere(const QString& style) {
  return QStringLiteral("no %1 style here (%2)").arg(style, QStyleFactory::keys().join(u','));
}

// Why the test cannot run as asked, if it cannot: the run names a platform
// theme (PESKOLIN_STYLE_TEST_THEME_LIBRARY, its plugin's file) that Qt did
// not load (not installed, or GTK found no display), or a style by
// QT_STYLE_OVERRIDE that is not here, or the row's style is not here.
QString CannotRun(const QString& style) {
  const QByteArray library = qgetenv("PESKOLIN_STYLE_TEST_THEME_LIBRARY");
  if (!library.isEmpty() && !ThemeLoaded(library.constData())) {
    return QStringLiteral("the platform theme %1 did not load").arg(QString::fromLocal8Bit(library));
  }
  const QString override_style = qEnvironmentVariable("QT_STYLE_OVERRIDE");
  if (!override_style.isEmpty() && AsStarted().style.compare(override_style, Qt::CaseInsensitive) != 0) {
    return QStringLiteral("QT_STYLE_OVERRIDE=%1 gave %2: %3").arg(override_style, AsStarted().style, NoStyleHere(override_style));
  }
  if (style.isEmpty()) return QStringLiteral("started with a style of no name");
  if (!StyleHere(style)) return NoStyleHere(style);
  return {};
}

// What the open window shows wrong in `style`: controls drawn in another,
// a field without a visible edge, a caption cut short.
QStringList WindowFaults(peskolin_test::Form& form, const QString& style) {
  QWidget& client = *form.Find("ClientArea");
  QStringList faults = StyleFaults(client, style);
  for (const ui::ControlRole field : {ui::kFieldA, ui::kFieldB, ui::kResultField}) {
    const QString fault = EdgeFault(client, *form.Find(ui::NameOf(field)));
    if (!fault.isEmpty()) faults << fault;
  }
  faults << CaptionFaults(client);
  return faults;
}

// The application's style and scheme for a row.
void UseStyle(const QString& style, bool own_palette, const QPalette& palette) {
  QApplication::setStyle(QStyleFactory::create(style));
  QApplication::setPalette(own_palette ? QApplication::style()->standardPalette() : palette);
}

// The current row's style and scheme made the application's (AddStyleRows'
// columns); why not, where that cannot be.
QString UseRowStyle(QString& style_used) {
  QFETCH(QString, style);
  QFETCH(bool, own_palette);
  QFETCH(QPalette, palette);
  style_used = style;
  if (QString why = CannotRun(style); !why.isEmpty()) return why;
  UseStyle(style, own_palette, palette);
  return {};
}

}  // namespace

class StyleTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() {
    AsStarted() = {QApplication::style()->name(), QApplication::palette()};
    qInfo("started with the %s style%s, window colour %s", qPrintable(AsStarted().style),
          ThemeLoaded("libqgtk3.so") ? " and the GTK 3 platform theme" : "",
          qPrintable(AsStarted().palette.color(QPalette::Window).name()));
  }

  void cleanup() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
  }

  void FieldsAndCaptions_data() { AddStyleRows(); }
  void FieldsAndCaptions() {
    QString style;
    if (const QString why = UseRowStyle(style); !why.isEmpty()) QSKIP(qPrintable(why));
    Form form;
    form.Find<QCheckBox>(ui::NameOf(ui::kEngineeringBox))->click();  // every caption shown
    qInfo("drawn in %s", qPrintable(DrawnIn(*form.Find(ui::NameOf(ui::kResultField)))));
    const QStringList faults = WindowFaults(form, style);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // Every digit of the longest results is drawn, inside the text area the
  // style leaves in the result field: the ink of the field as drawn ends
  // where the whole text's last digit ends, within that area. The scale is
  // the test run's (1x, 1.5x and 2x in CTest).
  void LongestResultsWhole_data() { AddStyleRows(); }
  void LongestResultsWhole() {
    QString style;
    if (const QString why = UseRowStyle(style); !why.isEmpty()) QSKIP(qPrintable(why));
    Form form;
    QStringList measured;
    QStringList faults = StyleFaults(*form.Find("ClientArea"), style);
    faults << LongResultFaults(form, &measured);
    qInfo("%s at %gx, field %d px wide: %s", qPrintable(DrawnIn(*form.Find(ui::NameOf(ui::kResultField)))),
          form.window.devicePixelRatioF(), form.Find(ui::NameOf(ui::kResultField))->width(),
          qPrintable(measured.join(QStringLiteral("; "))));
    SaveResultShots(form);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // The application's style changes while the window is open and shows a
  // long result: after each change the controls draw in the new style, the
  // result is fitted to it again, the fields show their edges and every
  // caption is whole. Breeze and Adwaita where installed.
  void StyleChangesWhileOpen() {
    // Fitted in Fusion at 17 px, it needs 16 in Breeze, whose margins take
    // more of the field at that size.
    const char16_t* const kFittedBeforeChange = u"-888888888888888832";
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Form form;
    form.Find<QCheckBox>(ui::NameOf(ui::kEngineeringBox))->click();
    auto* result = form.Edit(ui::NameOf(ui::kResultField));
    form.window.SetResultText(kFittedBeforeChange);
    QStringList steps;
    for (const char* next : {"Breeze", "Windows", "Adwaita", "Fusion"}) {
      const QString style = QString::fromLatin1(next);
      if (!StyleHere(style)) {
        qInfo("%s", qPrintable(NoStyleHere(style)));
        continue;
      }
      const bool breeze = style == QStringLiteral("Breeze");
      UseStyle(style, !breeze, PaletteOf(kBreezeLight));
      steps << style;
      QStringList faults = WindowFaults(form, style);
      // The result shown before the change, fitted again.
      const ResultInk ink = InkOf(*result);
      if (const QString fault = ink.Fault(); !fault.isEmpty()) faults << fault;
      QCOMPARE(result->cursorPosition(), 0);
      faults << LongResultFaults(form);
      QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("after %1: %2").arg(steps.join(u'→'), faults.join(QStringLiteral("; ")))));
      form.window.SetResultText(kFittedBeforeChange);
    }
    qInfo("Fusion→%s", qPrintable(steps.join(u'→')));
  }
};

PESKOLIN_WINDOW_TEST(StyleTest);
#include "style_test.moc"
