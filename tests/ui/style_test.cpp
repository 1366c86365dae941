// SPDX-License-Identifier: GPL-3.0-or-later
// The window in the styles desktops give it, light and dark: each field
// shows its edge against the window, and no caption is cut short. A style
// this system does not have is skipped by name (Breeze is a Qt 6 style on
// Debian 13 only, adwaita-qt6's on both).
#include <QCheckBox>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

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

}  // namespace

class StyleTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void cleanup() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
  }

  void FieldsAndCaptions_data() {
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("own_palette");  // the style's standard palette, or the scheme below
    QTest::addColumn<QPalette>("palette");
    const QPalette standard;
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
  void FieldsAndCaptions() {
    QFETCH(QString, style);
    QFETCH(bool, own_palette);
    QFETCH(QPalette, palette);
    if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive)) {
      QSKIP(qPrintable(QStringLiteral("no %1 style here (%2)").arg(style, QStyleFactory::keys().join(u','))));
    }
    QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setPalette(own_palette ? QApplication::style()->standardPalette() : palette);
    Form form;
    QWidget* client = form.Find("ClientArea");
    form.Find<QCheckBox>(ui::NameOf(ui::kEngineeringBox))->click();  // every caption shown
    QStringList faults;
    for (const ui::ControlRole field : {ui::kFieldA, ui::kFieldB, ui::kResultField}) {
      const QString fault = EdgeFault(*client, *form.Find(ui::NameOf(field)));
      if (!fault.isEmpty()) faults << fault;
    }
    faults << CaptionFaults(*client);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }
};

PESKOLIN_WINDOW_TEST(StyleTest);
#include "style_test.moc"
