// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/x11_window_functions.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace ui {

namespace {

// From Motif's MwmUtil.h, as every window manager reads them.
enum : std::uint32_t {
  kHintsFunctions = 1U << 0,
  kHintsDecorations = 1U << 1,
  kFunctionResize = 1U << 1,
  kFunctionMove = 1U << 2,
  kFunctionMinimize = 1U << 3,
  kFunctionClose = 1U << 5,
  kDecorationBorder = 1U << 1,
  kDecorationResizeHandle = 1U << 2,
  kDecorationTitle = 1U << 3,
};

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::char_traits<char>::length(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Watches one window: writes the hints whenever it gets a new X window (Qt
// creates one anew on some flag changes, before it maps it) or is shown,
// and whenever someone else replaces or deletes them.
class HintsKeeper final : public QObject, public QAbstractNativeEventFilter {
 public:
  HintsKeeper(QWidget& window, xcb_connection_t* connection)
      : QObject(&window), window_(window), connection_(connection),
        atom_(InternAtom(connection, "_MOTIF_WM_HINTS")) {
    window.installEventFilter(this);
    WatchNativeWindow();
    QCoreApplication::instance()->installNativeEventFilter(this);
    Write();
  }
  ~HintsKeeper() override {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::instance()->removeNativeEventFilter(this);
    }
  }
  HintsKeeper(const HintsKeeper&) = delete;
  HintsKeeper& operator=(const HintsKeeper&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched == &window_ && (type == QEvent::Show || type == QEvent::WinIdChange)) {
      WatchNativeWindow();
      Write();
    } else if (watched == native_ && type == QEvent::PlatformSurface &&
               static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                   QPlatformSurfaceEvent::SurfaceCreated) {
      Write();
    }
    return false;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    // Replaced or deleted (Qt deletes the hints when it has none to give).
    if (change->atom == atom_ && change->window == Window() && Window() != 0 && !HoldsOurs()) Write();
    return false;
  }

 private:
  // The window's X window now, or 0 while it has none.
  xcb_window_t Window() const {
    const QWindow* native = window_.windowHandle();
    return native != nullptr && native->handle() != nullptr ? static_cast<xcb_window_t>(native->winId()) : 0;
  }

  void WatchNativeWindow() {
    QWindow* native = window_.windowHandle();
    if (native == native_) return;
    if (native_ != nullptr) native_->removeEventFilter(this);
    native_ = native;
    if (native_ != nullptr) native_->installEventFilter(this);
  }

  void Write() {
    if (atom_ == XCB_ATOM_NONE || Window() == 0) return;
    const MotifWmHints hints = CalculatorWindowHints();
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, Window(), atom_, atom_, 32, 5, &hints);
    xcb_flush(connection_);
  }

  bool HoldsOurs() const {
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection_, 0, Window(), atom_, atom_, 0, 5);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 20) return false;
    MotifWmHints held{};
    std::memcpy(&held, xcb_get_property_value(reply.get()), sizeof held);
    return held == CalculatorWindowHints();
  }

  QWidget& window_;
  QPointer<QWindow> native_;
  xcb_connection_t* connection_;
  xcb_atom_t atom_;
};

}  // namespace

MotifWmHints CalculatorWindowHints() {
  return {kHintsFunctions | kHintsDecorations,
          kFunctionMove | kFunctionResize | kFunctionMinimize | kFunctionClose,
          kDecorationBorder | kDecorationResizeHandle | kDecorationTitle, 0, 0};
}

void KeepCalculatorWindowFunctions(QWidget& window) {
  const auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return;
  new HintsKeeper(window, x11->connection());  // owned by the window
}

}  // namespace ui
