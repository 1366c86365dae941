// Sends a window manager the requests a taskbar or pager sends for a
// window, so that a test can ask for them as the desktop would:
//
//   wm-request close WINDOW      _NET_CLOSE_WINDOW (the taskbar's Close)
//   wm-request iconify WINDOW    WM_CHANGE_STATE IconicState (Minimize)
//   wm-request activate WINDOW   _NET_ACTIVE_WINDOW (a click on the entry)
//   wm-request delete WINDOW     WM_DELETE_WINDOW straight to the window, as
//                                a window manager closes it
//
// WINDOW is an X window id, decimal or 0x-hex. Exits 0 once the request is
// sent; whether the window manager obeyed, the caller reads from the
// window's properties.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The X server's current time, as a property change on a window of our own
// reports it: window managers distrust requests without a real timestamp.
Time ServerTime(Display* display) {
  const Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, own, PropertyChangeMask);
  const Atom atom = XInternAtom(display, "WM_REQUEST_TIME", False);
  XChangeProperty(display, own, atom, XA_STRING, 8, PropModeReplace, nullptr, 0);
  XEvent event;
  XWindowEvent(display, own, PropertyChangeMask, &event);
  XDestroyWindow(display, own);
  return event.xproperty.time;
}

// A client message to the root window, as the EWMH wants from pagers.
void SendToRoot(Display* display, Window window, const char* message_type, long data0, long data1) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, message_type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = data0;
  event.xclient.data.l[1] = data1;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
}

constexpr long kSourcePager = 2;

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s close|iconify|activate|delete WINDOW\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  const auto window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
  const char* request = argv[1];
  int status = 0;
  if (std::strcmp(request, "close") == 0) {
    SendToRoot(display, window, "_NET_CLOSE_WINDOW", static_cast<long>(ServerTime(display)), kSourcePager);
  } else if (std::strcmp(request, "iconify") == 0) {
    if (XIconifyWindow(display, window, DefaultScreen(display)) == 0) status = 1;
  } else if (std::strcmp(request, "activate") == 0) {
    SendToRoot(display, window, "_NET_ACTIVE_WINDOW", kSourcePager, static_cast<long>(ServerTime(display)));
  } else if (std::strcmp(request, "delete") == 0) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = static_cast<long>(ServerTime(display));
    XSendEvent(display, window, False, NoEventMask, &event);
  } else {
    std::fprintf(stderr, "%s: unknown request %s\n", argv[0], request);
    status = 2;
  }
  XSync(display, False);
  XCloseDisplay(display);
  return status;
}
