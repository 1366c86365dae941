// SPDX-License-Identifier: GPL-3.0-or-later
// peskolin-xhelper: what the X session tests need from the X server that
// xdotool does not give in a locale-independent way, and the requests a
// window manager and a taskbar send. Window names are read and printed as
// UTF-8 bytes whatever the test's locale.
//
//   peskolin-xhelper wait-name PID NAME TIMEOUT_MS   prints the window id of
//       a mapped top-level window of PID named exactly NAME, once it exists;
//       exit code 3 as soon as PID has ended without showing one
//   peskolin-xhelper list PID                         "id<TAB>name" per mapped
//       top-level window of PID
//   peskolin-xhelper props WID                        key=value lines
//   peskolin-xhelper boxes WID                        "x y width height" in
//       root coordinates for WID and each viewable window inside it (a
//       program's own child windows: every widget's, under
//       QT_USE_NATIVE_WINDOWS=1), WID first
//   peskolin-xhelper close WID                        WM_DELETE_WINDOW straight
//       to the window, as a window manager closes it
//   peskolin-xhelper wm-close WID                     _NET_CLOSE_WINDOW to the
//       window manager (a taskbar's Close)
//   peskolin-xhelper wm-iconify WID                   WM_CHANGE_STATE
//       IconicState to the window manager (a taskbar's Minimize)
//   peskolin-xhelper wm-activate WID                  _NET_ACTIVE_WINDOW to the
//       window manager (a click on the taskbar entry)
//   peskolin-xhelper shot WID FILE.png                the window's pixels
//   peskolin-xhelper title-ink WID [FILE.png]         "ink=N bar=WIDTHxHEIGHT":
//       the ink of the title bar the window manager draws over WID (see
//       TitleInk); saves the frame's pixels to FILE
//   peskolin-xhelper wait-painted NAME TIMEOUT_MS     waits for a mapped
//       top-level window named NAME whose pixels are painted (more than two
//       colours), then prints "id nanoseconds" (CLOCK_REALTIME), for timing
//       start-up from outside the program
//
// Top-level windows are the window manager's clients when one runs, the
// root window's children otherwise. The requests exit 0 once sent; whether
// the window manager obeyed, the caller reads from the window's properties.
//
// Exit code 0 on success, 1 on a timeout or a missing window, 2 on misuse.
// Qt first: Xlib's macros (Status, None, Bool) would break its headers.
#include <QImage>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

Display* display = nullptr;

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

Atom Intern(const char* name) { return XInternAtom(display, name, False); }

std::vector<unsigned char> Property(Window window, Atom property, Atom* type = nullptr,
                                    int* format = nullptr, unsigned long* items = nullptr) {
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned char> bytes;
  if (XGetWindowProperty(display, window, property, 0, 1L << 24, False, AnyPropertyType,
                         &actual_type, &actual_format, &count, &after, &data) == Success &&
      data != nullptr) {
    const std::size_t unit = actual_format == 32 ? sizeof(long) : static_cast<std::size_t>(actual_format / 8);
    bytes.assign(data, data + count * unit);
    XFree(data);
  }
  if (type) *type = actual_type;
  if (format) *format = actual_format;
  if (items) *items = count;
  return bytes;
}

std::string StringProperty(Window window, const char* name) {
  const auto bytes = Property(window, Intern(name));
  return std::string(bytes.begin(), bytes.end());
}

std::optional<long> CardinalProperty(Window window, const char* name) {
  int format = 0;
  unsigned long items = 0;
  const auto bytes = Property(window, Intern(name), nullptr, &format, &items);
  if (format != 32 || items == 0) return std::nullopt;
  long value = 0;
  std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

// The viewable top-level windows for which keep() holds: the window
// manager's client list when one runs (it puts each client into a frame of
// its own), the root window's children otherwise.
template <typename Keep>
std::vector<Window> MappedTopLevels(Keep keep) {
  std::vector<Window> candidates;
  int format = 0;
  unsigned long items = 0;
  const auto clients = Property(DefaultRootWindow(display), Intern("_NET_CLIENT_LIST"), nullptr, &format, &items);
  if (format == 32 && items > 0) {
    const auto* ids = reinterpret_cast<const long*>(clients.data());
    candidates.assign(ids, ids + items);
  } else {
    Window root_return = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count) && children) {
      candidates.assign(children, children + count);
      XFree(children);
    }
  }
  std::vector<Window> found;
  for (const Window window : candidates) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) continue;
    if (keep(window)) found.push_back(window);
  }
  return found;
}

// Whether PID has ended: gone, or a zombie its parent has not reaped yet.
bool Ended(long pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto after_name = line.rfind(')');
  return after_name == std::string::npos || line.compare(after_name, 3, ") Z") == 0;
}

std::vector<Window> MappedWindowsOf(long pid) {
  return MappedTopLevels([pid](Window w) { return CardinalProperty(w, "_NET_WM_PID") == pid; });
}

Window ParseWindow(const char* text) { return static_cast<Window>(std::strtoul(text, nullptr, 0)); }

int Props(Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  std::printf("name=%s\n", StringProperty(window, "_NET_WM_NAME").c_str());
  std::printf("icon_name=%s\n", StringProperty(window, "_NET_WM_ICON_NAME").c_str());
  const std::string wm_class = StringProperty(window, "WM_CLASS");
  std::printf("class=%s\n", wm_class.c_str());  // instance, then class after the NUL
  std::printf("class_name=%s\n", wm_class.size() > std::strlen(wm_class.c_str()) + 1
                                      ? wm_class.c_str() + std::strlen(wm_class.c_str()) + 1
                                      : "");
  std::printf("geometry=%d %d %d %d\n", x, y, attributes.width, attributes.height);
  // _NET_WM_ICON: width, height, pixels, repeated.
  unsigned long items = 0;
  int format = 0;
  const auto icon = Property(window, Intern("_NET_WM_ICON"), nullptr, &format, &items);
  std::string sizes;
  const auto* longs = reinterpret_cast<const long*>(icon.data());
  for (unsigned long at = 0; format == 32 && at + 2 <= items;) {
    const long w = longs[at], h = longs[at + 1];
    sizes += (sizes.empty() ? "" : " ") + std::to_string(w) + "x" + std::to_string(h);
    at += 2 + static_cast<unsigned long>(w * h);
  }
  std::printf("icon_sizes=%s\n", sizes.c_str());
  // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
  const auto motif = Property(window, Intern("_MOTIF_WM_HINTS"), nullptr, &format, &items);
  if (format == 32 && items >= 3) {
    const auto* hints = reinterpret_cast<const long*>(motif.data());
    std::printf("motif=%ld %ld %ld\n", hints[0], hints[1], hints[2]);
  }
  return 0;
}

// WID's box and those of its viewable descendants, depth first.
void PrintBoxes(Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return;
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  std::printf("%d %d %d %d\n", x, y, attributes.width, attributes.height);
  Window root_return = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, window, &root_return, &parent, &children, &count) || children == nullptr) return;
  const std::vector<Window> inside(children, children + count);
  XFree(children);
  for (const Window each : inside) PrintBoxes(each);
}

int Boxes(Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  PrintBoxes(window);
  return 0;
}

// The X server's current time, as a property change on a window of our own
// reports it: window managers distrust requests without a real timestamp.
Time ServerTime() {
  const Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, own, PropertyChangeMask);
  XChangeProperty(display, own, Intern("PESKOLIN_XHELPER_TIME"), XA_STRING, 8, PropModeReplace, nullptr, 0);
  XEvent event;
  XWindowEvent(display, own, PropertyChangeMask, &event);
  XDestroyWindow(display, own);
  return event.xproperty.time;
}

// A client message of format 32 about window, sent to target.
int Send(Window target, long event_mask, Window window, const char* message_type, long data0, long data1) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = Intern(message_type);
  event.xclient.format = 32;
  event.xclient.data.l[0] = data0;
  event.xclient.data.l[1] = data1;
  XSendEvent(display, target, False, event_mask, &event);
  XSync(display, False);
  return 0;
}

int Close(Window window) {
  return Send(window, NoEventMask, window, "WM_PROTOCOLS", static_cast<long>(Intern("WM_DELETE_WINDOW")),
              static_cast<long>(ServerTime()));
}

// What the EWMH wants from pagers and taskbars: a message to the root window.
constexpr long kSourcePager = 2;
constexpr long kToWindowManager = SubstructureRedirectMask | SubstructureNotifyMask;

int WmClose(Window window) {
  return Send(DefaultRootWindow(display), kToWindowManager, window, "_NET_CLOSE_WINDOW",
              static_cast<long>(ServerTime()), kSourcePager);
}

int WmActivate(Window window) {
  return Send(DefaultRootWindow(display), kToWindowManager, window, "_NET_ACTIVE_WINDOW", kSourcePager,
              static_cast<long>(ServerTime()));
}

int WmIconify(Window window) {
  const int sent = XIconifyWindow(display, window, DefaultScreen(display));
  XSync(display, False);
  return sent != 0 ? 0 : 1;
}

// The window's pixels, its child windows' included; a null image when it
// has gone.
QImage Grab(Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return {};
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  QImage picture(attributes.width, attributes.height, QImage::Format_RGB32);
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      picture.setPixel(x, y, 0xff000000u | static_cast<unsigned>(pixel & 0xffffffu));
    }
  }
  XDestroyImage(image);
  return picture;
}

int Shot(Window window, const char* file) {
  const QImage picture = Grab(window);
  return !picture.isNull() && picture.save(QString::fromLocal8Bit(file), "PNG") ? 0 : 1;
}

// The window manager's frame around a client: its ancestor that is a child
// of the root window (the client itself where nobody framed it).
Window Frame(Window window) {
  for (;;) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
}

// The ink of the window manager's title bar over a client: how many pixels
// of the frame above the client stand out from their row's most common
// colour (the bar's own, in a flat or vertically shaded bar): the title's
// glyphs, the buttons and the icon. The same title in two windows of the
// same kind inks the same, whatever their widths, once each shows it whole;
// an ellipsis inks less than the letters it stands for. Saves the frame's
// pixels to FILE when given.
int TitleInk(Window client, const char* file) {
  const Window frame = Frame(client);
  const QImage picture = Grab(frame);
  if (picture.isNull()) return 1;
  Window child = 0;
  int client_x = 0, client_y = 0;
  XTranslateCoordinates(display, client, frame, 0, 0, &client_x, &client_y, &child);
  if (file != nullptr && !picture.save(QString::fromLocal8Bit(file), "PNG")) return 1;
  long ink = 0;
  for (int y = 0; y < client_y; ++y) {
    std::vector<QRgb> row(static_cast<std::size_t>(picture.width()));
    for (int x = 0; x < picture.width(); ++x) row[static_cast<std::size_t>(x)] = picture.pixel(x, y);
    std::vector<QRgb> sorted = row;
    std::sort(sorted.begin(), sorted.end());
    QRgb background = 0;
    std::size_t longest = 0;
    for (std::size_t i = 0; i < sorted.size();) {
      std::size_t j = i;
      while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
      if (j - i > longest) longest = j - i, background = sorted[i];
      i = j;
    }
    for (const QRgb pixel : row) {
      const int difference = std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
                             std::abs(qBlue(pixel) - qBlue(background));
      if (difference > 96) ++ink;
    }
  }
  std::printf("ink=%ld bar=%dx%d\n", ink, picture.width(), client_y);
  return 0;
}

std::vector<Window> MappedNamed(const std::string& name) {
  return MappedTopLevels([&name](Window w) { return StringProperty(w, "_NET_WM_NAME") == name; });
}

bool Painted(Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  unsigned long colours[3];
  int distinct = 0;
  for (int y = 0; y < attributes.height && distinct < 3; y += 3) {
    for (int x = 0; x < attributes.width && distinct < 3; x += 3) {
      const unsigned long pixel = XGetPixel(image, x, y);
      bool seen = false;
      for (int i = 0; i < distinct; ++i) seen = seen || colours[i] == pixel;
      if (!seen) colours[distinct++] = pixel;
    }
  }
  XDestroyImage(image);
  return distinct >= 3;
}

int WaitPainted(const std::string& name, long timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  do {
    for (const Window window : MappedNamed(name)) {
      if (Painted(window)) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::printf("0x%lx %lld\n", window, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        return 0;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (std::chrono::steady_clock::now() < deadline);
  return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) return 2;
  display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "peskolin-xhelper: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  const std::string command = argv[1];
  if (command == "list") {
    for (const Window window : MappedWindowsOf(std::atol(argv[2]))) {
      std::printf("0x%lx\t%s\n", window, StringProperty(window, "_NET_WM_NAME").c_str());
    }
    return 0;
  }
  if (command == "wait-name" && argc == 5) {
    const long pid = std::atol(argv[2]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atol(argv[4]));
    do {
      for (const Window window : MappedWindowsOf(pid)) {
        if (StringProperty(window, "_NET_WM_NAME") == argv[3]) {
          std::printf("0x%lx\n", window);
          return 0;
        }
      }
      if (Ended(pid)) return 3;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return 1;
  }
  if (command == "wait-painted" && argc == 4) return WaitPainted(argv[2], std::atol(argv[3]));
  if (command == "props") return Props(ParseWindow(argv[2]));
  if (command == "boxes") return Boxes(ParseWindow(argv[2]));
  if (command == "close") return Close(ParseWindow(argv[2]));
  if (command == "wm-close") return WmClose(ParseWindow(argv[2]));
  if (command == "wm-iconify") return WmIconify(ParseWindow(argv[2]));
  if (command == "wm-activate") return WmActivate(ParseWindow(argv[2]));
  if (command == "shot" && argc == 4) return Shot(ParseWindow(argv[2]), argv[3]);
  if (command == "title-ink" && (argc == 3 || argc == 4)) return TitleInk(ParseWindow(argv[2]), argc == 4 ? argv[3] : nullptr);
  return 2;
}
