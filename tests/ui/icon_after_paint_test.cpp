// SPDX-License-Identifier: GPL-3.0-or-later
// The window icon reaches the window system after the window's first frame:
// none while the window is created and painted, then every rendered size,
// on the window and on the application (for the message windows); a window
// that is never exposed still gets it.
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QWidget>
#include <QWindow>

#include "tests/qtest_try.h"
#include "ui/artwork.h"
#include "ui/icon_after_paint.h"
#include "ui_test_support.h"

namespace {

constexpr int kRenderedSides[] = {16, 24, 32, 48, 64, 128, 256};

bool HasEverySide(const QIcon& icon) {
  for (const int side : kRenderedSides) {
    if (!icon.availableSizes().contains(QSize(side, side))) return false;
  }
  return true;
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class IconAfterPaintTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void AfterTheFirstFrame() {
    QWidget window;
    window.resize(200, 100);
    window.setWindowIcon(ui::ApplicationIcon());
    PaintCounter counter;
    window.installEventFilter(&counter);
    int paints_when_icon_came = -1;
    connect(&window, &QWidget::windowIconChanged, this, [&] {
      if (!window.windowIcon().isNull()) paints_when_icon_came = counter.paints;
    });

    ui::ShowWithIconAfterFirstPaint(window);
    QVERIFY(window.windowHandle() != nullptr);
    QVERIFY(window.windowHandle()->icon().isNull());  // created without it
    QVERIFY(QApplication::windowIcon().isNull());

    PESKOLIN_QTRY(QTRY_VERIFY(window.testAttribute(Qt::WA_SetWindowIcon)));
    QVERIFY2(paints_when_icon_came > 0, "the icon came before the first paint");
    QVERIFY(HasEverySide(window.windowHandle()->icon()));
    QVERIFY(HasEverySide(QApplication::windowIcon()));
  }

  void NeverExposed() {
    QWidget window;
    window.setWindowIcon(ui::ApplicationIcon());
    window.setAttribute(Qt::WA_DontShowOnScreen);  // the window system never shows it
    QElapsedTimer waited;
    waited.start();
    ui::ShowWithIconAfterFirstPaint(window);
    PESKOLIN_QTRY(QTRY_VERIFY_WITH_TIMEOUT(window.testAttribute(Qt::WA_SetWindowIcon), 3000));
    QVERIFY2(waited.elapsed() >= 400, qPrintable(QString::number(waited.elapsed())));
    QVERIFY(HasEverySide(window.windowIcon()));
  }
};

PESKOLIN_WINDOW_TEST(IconAfterPaintTest);
#include "icon_after_paint_test.moc"
