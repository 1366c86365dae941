// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled-in artwork against its SVG sources: every rendering the
// window can show is the SVG drawn afresh at that size (so the build's
// renderings are neither stale nor misread), ratios between the rendered
// ones stay close to a fresh drawing, and the icon offers every size.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ui/artwork.h"
#include "ui/svg_render.h"

namespace {

QString SourceOf(const char* resource_path) {
  return QStringLiteral(PESKOLIN_RESOURCES_DIR "/") + QLatin1String(resource_path);
}

// How far two images are apart: the largest difference of any channel (alpha
// included) at any pixel, and the mean over all channels and pixels; both
// 256 when the sizes differ.
struct Difference {
  int largest = 0;
  double mean = 0;
};
Difference Compare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return {256, 256};
  const QImage left = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage right = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  Difference difference;
  long long sum = 0;
  for (int y = 0; y < left.height(); ++y) {
    const auto* l = reinterpret_cast<const QRgb*>(left.constScanLine(y));
    const auto* r = reinterpret_cast<const QRgb*>(right.constScanLine(y));
    for (int x = 0; x < left.width(); ++x) {
      for (const int channel : {std::abs(qRed(l[x]) - qRed(r[x])), std::abs(qGreen(l[x]) - qGreen(r[x])),
                                std::abs(qBlue(l[x]) - qBlue(r[x])), std::abs(qAlpha(l[x]) - qAlpha(r[x]))}) {
        difference.largest = std::max(difference.largest, channel);
        sum += channel;
      }
    }
  }
  difference.mean = static_cast<double>(sum) / (4.0 * left.width() * left.height());
  return difference;
}

// QImage wants its rows on 32-bit boundaries.
bool Aligned(const QImage& image) { return reinterpret_cast<quintptr>(image.constBits()) % alignof(quint32) == 0; }

}  // namespace

class ArtworkTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void Pictures_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("rendered");  // pixel for pixel, or scaled from a rendering
    for (const char* picture : {"pictures/help.svg", "pictures/close.svg"}) {
      const QString source = QString::fromLatin1(picture);
      for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 4.0}) {
        QTest::addRow("%s at %.2f", picture, ratio) << source << ratio << true;
      }
      // Between the rendered ratios, and past the largest.
      for (const qreal ratio : {1.1, 1.4, 2.2, 5.0}) {
        QTest::addRow("%s at %.2f, scaled", picture, ratio) << source << ratio << false;
      }
    }
  }
  void Pictures() {
    QFETCH(QString, picture);
    QFETCH(qreal, ratio);
    QFETCH(bool, rendered);
    const QPixmap shown = ui::PictureAt(QStringLiteral(":/") + picture, 32, ratio);
    const int side = static_cast<int>(std::lround(32 * ratio));
    QCOMPARE(shown.size(), QSize(side, side));
    QCOMPARE(shown.devicePixelRatio(), ratio);
    QVERIFY(Aligned(shown.toImage()));
    const Difference difference = Compare(shown.toImage(), ui::RenderSvg(SourceOf(qPrintable(picture)), side));
    qInfo("largest difference %d, mean %.2f", difference.largest, difference.mean);
    if (rendered) {
      QCOMPARE(difference.largest, 0);
    } else {
      // Edges a little softer than a fresh drawing (a mean near 2.5), the
      // picture the same: the other badge, or this one a pixel off, is 10
      // and more.
      QVERIFY2(difference.mean < 4, qPrintable(QString::number(difference.mean)));
    }
  }

  void UnknownPictureIsNull() {
    QVERIFY(ui::PictureAt(QStringLiteral(":/pictures/nothing.svg"), 32, 1.0).isNull());
  }

  // Every size a window manager may ask for, each the SVG drawn at that size,
  // and as often as it is asked (the engine keeps some sizes for a while).
  void IconSizes() {
    const QIcon icon = ui::ApplicationIcon();
    QVERIFY(!icon.isNull());
    QList<QSize> expected;
    for (const int side : {16, 24, 32, 48, 64, 128, 256}) expected.append(QSize(side, side));
    for (int round = 0; round < 2; ++round) {
      for (const QSize& size : expected) {
        const QImage shown = icon.pixmap(size, 1.0).toImage();
        QVERIFY(Aligned(shown));
        QCOMPARE(Compare(shown, ui::RenderSvg(SourceOf("icons/peskolin.svg"), size.width())).largest, 0);
      }
    }
    // A size between the rendered ones comes scaled from the next larger.
    // One pixel over a rendering, as a fractional scale rounds, is that
    // rendering, unscaled.
    QCOMPARE(icon.pixmap(QSize(17, 17), 1.0).size(), QSize(16, 16));
    QCOMPARE(icon.pixmap(QSize(100, 100), 1.0).size(), QSize(100, 100));
    // A copy shows the same.
    const QIcon copy = icon;
    QCOMPARE(copy.pixmap(QSize(48, 48), 1.0).toImage(), icon.pixmap(QSize(48, 48), 1.0).toImage());
  }

  // What the window system gets at the application's scale (CTest runs this
  // at QT_SCALE_FACTOR 1, 1.5 and 2): Qt's X11 backend asks for every size
  // the icon offers at that scale and sends what it gets, in device pixels.
  // That must be the renderings themselves, each once, unscaled: not copies
  // scaled up from them.
  void IconForTheWindowSystem() {
    const QIcon icon = ui::ApplicationIcon();
    QList<int> sent;
    for (const QSize& size : icon.availableSizes()) {
      const QImage image = icon.pixmap(size).toImage();
      QCOMPARE(image.width(), image.height());
      QCOMPARE(Compare(image, ui::RenderSvg(SourceOf("icons/peskolin.svg"), image.width())).largest, 0);
      sent.append(image.width());
    }
    QCOMPARE(sent, (QList<int>{16, 24, 32, 48, 64, 128, 256}));
  }
};

QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
