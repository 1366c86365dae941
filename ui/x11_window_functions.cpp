#include "ui/x11_window_functions.h"

#include <QAbstractNativeEventFilter>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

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

// Watches one window: writes the hints when it is shown (its X window then
// exists, and is not yet mapped) and whenever someone else changes them.
class HintsKeeper final : public QObject, public QAbstractNativeEventFilter {
 public:
  HintsKeeper(QWidget& window, xcb_connection_t* connection)
      : QObject(&window), window_(window), connection_(connection),
        atom_(InternAtom(connection, "_MOTIF_WM_HINTS")) {
    window.installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
    if (window.internalWinId() != 0) Write();
  }
  ~HintsKeeper() override {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::instance()->removeNativeEventFilter(this);
    }
  }
  HintsKeeper(const HintsKeeper&) = delete;
  HintsKeeper& operator=(const HintsKeeper&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)) {
      Write();
    }
    return false;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* /*result*/) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->window == Window() && change->atom == atom_ && change->state == XCB_PROPERTY_NEW_VALUE &&
        !HoldsOurs()) {
      Write();
    }
    return false;
  }

 private:
  xcb_window_t Window() const { return static_cast<xcb_window_t>(window_.internalWinId()); }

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
