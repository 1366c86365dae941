// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: our two options, Qt's standard ones, and the window
// system the program runs on when the user has not chosen one.
//
// The program takes no arguments of its own beyond --help and --version.
// Everything else must be one of Qt's standard options, which are handed on
// to QApplication unchanged; anything unknown is refused before Qt starts,
// so no window opens and no display is needed for it:
//
//   peskolin                         runs
//   peskolin -style Fusion           runs, Qt takes "-style Fusion"
//   peskolin --platform=xcb          runs, Qt takes "-platform xcb"
//   peskolin --help, -h              prints the usage, exits 0
//   peskolin --version               prints "ПЕСКОЛИН 2.0", exits 0
//   peskolin --bogus                 prints an error and the hint, exits 2
//   peskolin -style                  same: Qt's option lacks its value
//   peskolin 7                       same: no argument is taken
//
// Parsing happens before QApplication exists, so --help and --version work
// with no display at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

enum class CommandLineAction {
  kRun,           // start the calculator with qt_arguments
  kPrintHelp,     // print UsageText() to standard output, exit 0
  kPrintVersion,  // print VersionText() to standard output, exit 0
  kRefuse,        // print error and the hint to standard error, exit 2
};

struct CommandLine {
  CommandLineAction action = CommandLineAction::kRun;
  // kRefuse: one line saying what is wrong, in Russian and English.
  std::string error;
  // kRun: the program name and Qt's options, each "-option=value" split into
  // "-option" "value" (Qt itself reads only a few of its options that way).
  std::vector<std::string> qt_arguments;
  // kRun: the user named a platform (-platform) or an X display (-display).
  bool platform_given = false;
  bool display_given = false;
  std::string display;  // kRun: the X display -display names
};

// Reads arguments[1..]; arguments[0] is the program's name.
CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments);

// What the desktop offers, read from the environment.
struct DesktopEnvironment {
  std::string qt_qpa_platform;   // QT_QPA_PLATFORM
  std::string display;           // DISPLAY
  std::string wayland_display;   // WAYLAND_DISPLAY
  std::string xdg_session_type;  // XDG_SESSION_TYPE
};
DesktopEnvironment ReadDesktopEnvironment();

// The platform to ask Qt for, or "" to leave Qt's own choice. In a Wayland
// session that also offers an X display (Xwayland), the X11 platform: only
// there does the window get its stored place, a title bar without buttons
// and its activation back after a message window; Wayland is the fallback
// when that X server cannot be reached. A platform the user chose
// (QT_QPA_PLATFORM, -platform) is never overridden.
std::string ChoosePlatform(const DesktopEnvironment& environment, const CommandLine& command_line);

// The argc and argv handed to QApplication, which refers to both for the
// whole run (and takes its own options out): keep it alive as long as the
// application.
class QtArgumentVector {
 public:
  explicit QtArgumentVector(std::vector<std::string> arguments);
  QtArgumentVector(const QtArgumentVector&) = delete;
  QtArgumentVector& operator=(const QtArgumentVector&) = delete;

  int& Count() { return count_; }
  char** Values() { return pointers_.data(); }

 private:
  std::vector<std::string> arguments_;
  std::vector<char*> pointers_;  // into arguments_, then a null pointer
  int count_ = 0;
};

// "ПЕСКОЛИН 2.0", the version from the build.
std::string VersionText();

// The usage, Russian first, English below, ending with a newline.
std::string UsageText();

// The line after an error: where the usage is.
std::string UsageHint();

}  // namespace app
