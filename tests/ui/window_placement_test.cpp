// SPDX-License-Identifier: GPL-3.0-or-later
// The window wholly on the screen: the placement rule on its own, as a
// table, and the real window on the virtual screen this run was given
// (tests/ui/CMakeLists.txt runs this test on small and large screens at
// 1x and 2x), where it must lie inside the screen's available area, at the
// stored place wherever that fits.
#include <QScreen>

#include "ui/window_placement.h"
#include "ui_test_support.h"

using peskolin_test::Form;

namespace {

struct PlaceCase {
  QRect frame;
  QRect area;
  QPoint place;
  const char* why;
};

// Where the frame of the shown window stands (frame top-left, in Qt's
// device-independent pixels) on each virtual screen: device size and scale.
// The offscreen platform's frame is 2 device pixels on every side, so the
// frame is 466×194 at 1x and 464×192 at 2x.
struct ScreenCase {
  QSize device_size;
  qreal scale;
  QPoint place;
};
constexpr QPoint kStored(131, 110);
const ScreenCase kScreens[] = {
    {{800, 800}, 1.0, kStored},      // the offscreen platform's own screen
    {{800, 600}, 1.0, kStored},
    {{1024, 768}, 1.0, kStored},
    {{1920, 1080}, 2.0, kStored},    // 960×540: fits
    {{1024, 768}, 2.0, {48, 110}},   // 512×384: in from the right edge, 512 - 464
    {{800, 600}, 2.0, {0, 108}},     // 400×300: too wide, so at the left; up from the bottom, 300 - 192
};

}  // namespace

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void TheRuleAlone_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");
    const PlaceCase cases[] = {
        {{131, 110, 470, 217}, {0, 0, 1024, 768}, {131, 110}, "fits: stays exactly"},
        {{131, 110, 470, 217}, {0, 0, 601, 327}, {131, 110}, "fits to the last pixel"},
        {{131, 110, 470, 217}, {0, 0, 600, 326}, {130, 109}, "one pixel over on two sides"},
        {{131, 110, 470, 217}, {0, 0, 512, 384}, {42, 110}, "off the right edge only"},
        {{131, 110, 470, 217}, {0, 0, 1024, 300}, {131, 83}, "off the bottom only"},
        {{131, 110, 470, 217}, {0, 0, 400, 300}, {0, 83}, "too wide: left edge; in from the bottom"},
        {{131, 110, 470, 217}, {0, 0, 300, 200}, {0, 0}, "larger both ways: top-left"},
        {{131, 110, 470, 217}, {0, 0, 470, 217}, {0, 0}, "exactly the area's size"},
        {{131, 10, 470, 217}, {0, 32, 1024, 736}, {131, 32}, "under a top panel"},
        {{-20, -5, 470, 217}, {0, 0, 1024, 768}, {0, 0}, "off the left and top edges"},
        {{131, 110, 470, 217}, {64, 0, 960, 768}, {131, 110}, "beside a dock on the left: fits"},
        {{30, 110, 470, 217}, {64, 0, 960, 768}, {64, 110}, "under a dock on the left"},
        {{1155, 110, 470, 217}, {1024, 0, 512, 384}, {1066, 110}, "a second screen to the right"},
        {{1155, 110, 470, 217}, {1024, 0, 400, 150}, {1024, 0}, "a smaller second screen"},
    };
    for (const PlaceCase& c : cases) QTest::newRow(c.why) << c.frame << c.area << c.place;
  }
  void TheRuleAlone() {
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    QCOMPARE(ui::PlaceWithin(frame, area), place);
  }

  void TheWindowOnThisScreen() {
    Form form;
    const QScreen* screen = form.window.screen();
    QVERIFY(screen != nullptr);
    const QRect area = screen->availableGeometry();
    const qreal scale = screen->devicePixelRatio();
    const QSize device_size = (QSizeF(screen->geometry().size()) * scale).toSize();
    const ScreenCase* expected = nullptr;
    for (const ScreenCase& c : kScreens) {
      if (c.device_size == device_size && qFuzzyCompare(c.scale, scale)) expected = &c;
    }
    QVERIFY2(expected != nullptr, qPrintable(QStringLiteral("no expectation for a %1x%2 screen at %3x")
                                                  .arg(device_size.width())
                                                  .arg(device_size.height())
                                                  .arg(scale)));
    const QRect frame = form.window.frameGeometry();
    QVERIFY2(frame != form.window.geometry(), "the platform gives the window a frame");
    // Along each side wholly inside the area, or at its start where the
    // window is the larger.
    const auto inside = [](int start, int length, int area_start, int area_length) {
      return length > area_length ? start == area_start
                                  : start >= area_start && start + length <= area_start + area_length;
    };
    QVERIFY2(inside(frame.x(), frame.width(), area.x(), area.width()) &&
                 inside(frame.y(), frame.height(), area.y(), area.height()),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 in area %5,%6 %7x%8")
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(area.x())
                            .arg(area.y())
                            .arg(area.width())
                            .arg(area.height())));
    QCOMPARE(frame.topLeft(), expected->place);
    // The window itself keeps its stored size.
    QCOMPARE(form.window.size(), QSize(462, 190));
  }
};

PESKOLIN_WINDOW_TEST(WindowPlacementTest);
#include "window_placement_test.moc"
