// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display_check.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

bool XServerAnswers(const std::string& display) {
  if (display.empty()) return false;
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);  // frees the error object too
  return answers;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// As libwayland-client finds the compositor: WAYLAND_SOCKET first, an open
// descriptor it takes over; else the socket WAYLAND_DISPLAY names.
bool WaylandCompositorAnswers(const std::string& name) {
  if (const std::string text = Environment("WAYLAND_SOCKET"); !text.empty()) {
    int descriptor = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), descriptor);
    return error == std::errc() && end == text.data() + text.size() && descriptor >= 0 &&
           fcntl(descriptor, F_GETFD) != -1;
  }
  if (name.empty()) return false;
  std::string path;
  const std::string runtime_directory = Environment("XDG_RUNTIME_DIR");
  if (name.front() == '/') {
    path = name;
  } else if (!runtime_directory.empty()) {
    path = runtime_directory + "/" + name;
  } else {
    return false;  // libwayland needs the runtime directory for a bare name
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket_descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_descriptor < 0) return false;
  const bool answers =
      connect(socket_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(socket_descriptor);
  return answers;
}

}  // namespace

bool DisplayReachable(const DesktopEnvironment& environment, const CommandLine& command_line) {
  if (!environment.qt_qpa_platform.empty() || command_line.platform_given) return true;
  const std::string& x_display = command_line.display_given ? command_line.display : environment.display;
  return XServerAnswers(x_display) || WaylandCompositorAnswers(environment.wayland_display);
}

std::string NoDisplayText() {
  return "peskolin: нет дисплея: ни DISPLAY (X11), ни WAYLAND_DISPLAY (Wayland) не указывают на "
         "работающий сервер (no display: neither DISPLAY nor WAYLAND_DISPLAY names a server that answers)";
}

}  // namespace app
