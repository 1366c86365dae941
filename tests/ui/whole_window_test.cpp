// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window shows when it opens, whatever fonts the desktop has:
// every visible control wholly inside the client area, the client area
// wholly inside the window, no scroll bar, with the engineering block
// hidden and shown. CMake runs it under each of the tests' own fontconfig
// set-ups (PESKOLIN_FONT_FIXTURE names it) at 1x, 1.5x and 2x; it first
// proves that the set-up is in force, so that a missing font package fails
// here rather than passing on the machine's fonts.
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

#include "ui/form1_layout.h"
#include "ui/window_font.h"
#include "ui_test_support.h"

using peskolin_test::Form;

namespace {

// What each set-up holds: the family fontconfig gives for sans-serif, and
// the family the window must be drawn in: a design family, in which the
// window has exactly its stored size, or another proportional one, in which
// it grows with the font and never shrinks below that size.
struct FontSetUp {
  const char* fixture;
  const char* sans_serif;
  const char* window_family;
  const char* package;  // what to install when the set-up's font is missing
};
constexpr FontSetUp kSetUps[] = {
    {"design", "DejaVu Sans", "DejaVu Sans", "fonts-dejavu-core"},
    {"alternative", "Cantarell", "Cantarell", "fonts-cantarell"},
    {"noto", "Noto Sans", "DejaVu Sans", "fonts-noto-core"},
    {"tall", "Nimbus Sans", "Nimbus Sans", "fonts-urw-base35"},
    // fontconfig's own sans-serif is the monospaced one here.
    {"liberation", "Liberation Mono", "Liberation Sans", "fonts-liberation"},
    {"paratype", "PT Sans Caption", "PT Sans Caption", "fonts-paratype"},
};

bool IsDesignFamily(const QString& family) {
  return std::any_of(ui::kDesignFamilies.begin(), ui::kDesignFamilies.end(), [&](std::string_view design) {
    return family == QLatin1String(design.data(), static_cast<qsizetype>(design.size()));
  });
}

// A family as QFontInfo names it, without the foundry it adds where two
// foundries have the family ("Nimbus Sans [UKWN]").
QString Family(const QFont& font) { return QFontInfo(font).family().section(QStringLiteral(" ["), 0, 0); }

const FontSetUp* CurrentSetUp() {
  const QByteArray fixture = qgetenv("PESKOLIN_FONT_FIXTURE");
  for (const FontSetUp& set_up : kSetUps) {
    if (fixture == set_up.fixture) return &set_up;
  }
  return nullptr;
}

// Every failure of the whole window to show, one line each.
QStringList WhatDoesNotShow(const Form& form) {
  QStringList faults;
  const QWidget* client = form.Find("ClientArea");
  const QWidget* viewport = form.window.viewport();
  const QRect client_area = client->rect();
  for (const QWidget* control : client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (!control->isVisible()) continue;
    if (!client_area.contains(control->geometry())) {
      faults << QStringLiteral("%1 at %2,%3 %4x%5 outside the client area %6x%7")
                    .arg(control->objectName())
                    .arg(control->x()).arg(control->y()).arg(control->width()).arg(control->height())
                    .arg(client_area.width()).arg(client_area.height());
    }
  }
  const QRect client_in_window(client->mapTo(&form.window, QPoint(0, 0)), client->size());
  const QRect viewport_in_window(viewport->mapTo(&form.window, QPoint(0, 0)), viewport->size());
  if (!viewport_in_window.contains(client_in_window)) {
    faults << QStringLiteral("client area %1,%2 %3x%4 not wholly in view %5x%6 of the window %7x%8")
                  .arg(client_in_window.x()).arg(client_in_window.y())
                  .arg(client_in_window.width()).arg(client_in_window.height())
                  .arg(viewport->width()).arg(viewport->height())
                  .arg(form.window.width()).arg(form.window.height());
  }
  if (form.window.horizontalScrollBar()->isVisible()) faults << QStringLiteral("horizontal scroll bar");
  if (form.window.verticalScrollBar()->isVisible()) faults << QStringLiteral("vertical scroll bar");
  return faults;
}

}  // namespace

class WholeWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  // The set-up is the one named, and the window font the one it must give.
  void FontSetUpInForce() {
    const FontSetUp* set_up = CurrentSetUp();
    if (set_up == nullptr) QSKIP("the machine's own fonts (no PESKOLIN_FONT_FIXTURE)");
    const QString sans_serif = Family(QFont(QStringLiteral("sans-serif")));
    QVERIFY2(sans_serif == QLatin1String(set_up->sans_serif),
             qPrintable(QStringLiteral("sans-serif is %1, not %2: is %3 installed (FONTCONFIG_FILE %4)?")
                            .arg(sans_serif, set_up->sans_serif, set_up->package,
                                 qEnvironmentVariable("FONTCONFIG_FILE"))));
    Form form;
    const QString family = Family(form.window.font());
    qInfo("window font %s, text height %d, layout scale %.3f, window %dx%d, pixel ratio %.2f",
          qPrintable(family), QFontMetrics(form.window.font()).height(), form.window.LayoutScale(),
          form.window.width(), form.window.height(), form.window.devicePixelRatioF());
    QVERIFY2(!QFontInfo(form.window.font()).fixedPitch(), qPrintable(family + QStringLiteral(" is monospaced")));
    QCOMPARE(family, QLatin1String(set_up->window_family));
    const QSize design(ui::kForm1ClientWidth, ui::kForm1ClientHeight);
    if (IsDesignFamily(family)) {
      QCOMPARE(form.window.size(), design);
    } else {
      for (const std::string_view name : ui::kDesignFamilies) {
        QVERIFY(!QFontDatabase::hasFamily(QString::fromLatin1(name.data(), name.size())));
      }
      QVERIFY2(form.window.width() >= design.width() && form.window.height() >= design.height(),
               qPrintable(QStringLiteral("window %1x%2, smaller than its design size %3x%4")
                              .arg(form.window.width()).arg(form.window.height())
                              .arg(design.width()).arg(design.height())));
    }
  }

  void OpensWhole_data() {
    QTest::addColumn<bool>("engineering");
    QTest::newRow("engineering block hidden") << false;
    QTest::newRow("engineering block shown") << true;
  }
  void OpensWhole() {
    QFETCH(bool, engineering);
    Form form;
    if (engineering) form.Find<QCheckBox>(ui::NameOf(ui::kEngineeringBox))->click();
    QVERIFY(form.Find(ui::kEngineeringBlock.front().data())->isVisible() == engineering);
    QCoreApplication::processEvents();
    const QStringList faults = WhatDoesNotShow(form);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // The window goes on the screen by its real size, frame and all: along
  // each side wholly inside the screen's free area, or at its start where
  // the window is the larger (CMake runs this once on a screen too small
  // for the scaled window).
  void PlacedByItsRealSize() {
    Form form;
    const QRect area = form.window.screen()->availableGeometry();
    QTRY_VERIFY(form.window.frameGeometry() != form.window.geometry());
    const QRect frame = form.window.frameGeometry();
    const auto inside = [](int start, int length, int area_start, int area_length) {
      return length > area_length ? start == area_start
                                  : start >= area_start && start + length <= area_start + area_length;
    };
    QVERIFY2(inside(frame.x(), frame.width(), area.x(), area.width()) &&
                 inside(frame.y(), frame.height(), area.y(), area.height()),
             qPrintable(QStringLiteral("frame %1,%2 %3x%4 in area %5x%6")
                            .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                            .arg(area.width()).arg(area.height())));
  }

  // Scroll bars come only when the user makes the window smaller than its
  // controls.
  void ScrollsOnlyWhenMadeSmaller() {
    Form form;
    const QSize whole = form.window.size();
    form.window.resize(whole / 2);
    QTRY_VERIFY(form.window.horizontalScrollBar()->isVisible() && form.window.verticalScrollBar()->isVisible());
    form.window.resize(whole);
    QTRY_VERIFY(!form.window.horizontalScrollBar()->isVisible() && !form.window.verticalScrollBar()->isVisible());
  }
};

PESKOLIN_WINDOW_TEST(WholeWindowTest);
#include "whole_window_test.moc"
