// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Motif hints on a real X server (run by
// x11_window_functions_smoke.sh on a private Xvfb, no window manager):
// ours after the first show, and ours again after each way Qt writes its
// own (a flag change of the native window, the widget's own flag change,
// which creates the window anew, and a hide and show).
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "tests/qtest_try.h"
#include "ui/x11_window_functions.h"

namespace {

constexpr Qt::WindowFlags kCaptionOnly = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

xcb_connection_t* Connection() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

std::optional<ui::MotifWmHints> HintsOf(const QWidget& window) {
  xcb_connection_t* connection = Connection();
  const char name[] = "_MOTIF_WM_HINTS";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr),
      &std::free);
  if (atom == nullptr || atom->atom == XCB_ATOM_NONE) return std::nullopt;
  // The native window's own id: the widget's may lag behind when Qt creates a new one.
  const auto id = static_cast<xcb_window_t>(window.windowHandle()->winId());
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, id, atom->atom, atom->atom, 0, 5),
                             nullptr),
      &std::free);
  if (reply == nullptr || xcb_get_property_value_length(reply.get()) != sizeof(ui::MotifWmHints)) {
    return std::nullopt;
  }
  ui::MotifWmHints hints{};
  std::memcpy(&hints, xcb_get_property_value(reply.get()), sizeof hints);
  return hints;
}

bool HoldsOurs(const QWidget& window) { return HintsOf(window) == ui::CalculatorWindowHints(); }

}  // namespace

class X11WindowFunctionsTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

  void hintsAskForMoveResizeMinimiseClose() {
    const ui::MotifWmHints hints = ui::CalculatorWindowHints();
    QCOMPARE(hints.flags, 0x3U);        // functions and decorations given
    QCOMPARE(hints.functions, 0x2EU);   // resize, move, minimise, close
    QCOMPARE(hints.decorations, 0xEU);  // border, resize handles, title
  }

  void oursAfterEveryWayQtWritesItsOwn() {
    QWidget window;
    window.setWindowFlags(kCaptionOnly);
    ui::KeepCalculatorWindowFunctions(window);
    QWidget plain;  // the same flags, left to Qt
    plain.setWindowFlags(kCaptionOnly);
    window.show();
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    QVERIFY(HoldsOurs(window));
    QVERIFY(HintsOf(plain).has_value());
    QVERIFY(!HoldsOurs(plain));

    // The native window's flags change: Qt writes its hints again.
    const auto change_native_flags = [](QWidget& w) {
      w.windowHandle()->setFlags(kCaptionOnly | Qt::WindowStaysOnTopHint);
    };
    change_native_flags(window);
    change_native_flags(plain);
    PESKOLIN_QTRY(QTRY_VERIFY_WITH_TIMEOUT(HoldsOurs(window), 5000));
    QVERIFY(!HoldsOurs(plain));

    // Hidden and shown again.
    window.hide();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PESKOLIN_QTRY(QTRY_VERIFY_WITH_TIMEOUT(HoldsOurs(window), 5000));

    // The widget's own flag change hides it and creates its window anew.
    window.setWindowFlags(kCaptionOnly | Qt::WindowStaysOnBottomHint);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PESKOLIN_QTRY(QTRY_VERIFY_WITH_TIMEOUT(HoldsOurs(window), 5000));
  }
};

QTEST_MAIN(X11WindowFunctionsTest)
#include "x11_window_functions_test.moc"
