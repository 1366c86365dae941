// SPDX-License-Identifier: GPL-3.0-or-later
// ПЕСКОЛИН: start-up, the event loop, shutdown.
#include <QApplication>
#include <QGuiApplication>

#include <cstdio>

#include "app/accessibility_bridge.h"
#include "app/application.h"
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/shell.h"
#include "calc/calculator.h"
#include "calc/fpu.h"
#include "ui/form1.h"
#include "ui/icon_after_paint.h"

int main(int argc, char* argv[]) {
  // Before Qt: --help and --version need no display, and a wrong option
  // opens no window.
  const app::CommandLine command_line = app::ParseCommandLine({argv, argv + argc});
  switch (command_line.action) {
    case app::CommandLineAction::kRun:
      break;
    case app::CommandLineAction::kPrintHelp:
      std::fputs(app::UsageText().c_str(), stdout);
      return 0;
    case app::CommandLineAction::kPrintVersion:
      std::printf("%s\n", app::VersionText().c_str());
      return 0;
    case app::CommandLineAction::kRefuse:
      std::fprintf(stderr, "%s\n%s\n", command_line.error.c_str(), app::UsageHint().c_str());
      return 2;
  }
  const app::DesktopEnvironment environment = app::ReadDesktopEnvironment();
  // Nowhere to show the window: one line and exit code 1, not Qt's abort.
  if (!app::DisplayReachable(environment, command_line)) {
    std::fprintf(stderr, "%s\n", app::NoDisplayText().c_str());
    return 1;
  }
  std::vector<std::string> qt_arguments = command_line.qt_arguments;
  const std::string platform = app::ChoosePlatform(environment, command_line);
  if (!platform.empty()) qt_arguments.insert(qt_arguments.begin() + 1, {"-platform", platform});
  app::QtArgumentVector qt_argv(std::move(qt_arguments));

  // The 80-bit environment and the separator are ready before any window.
  calc::ResetFloatingPointEnvironment();
  app::ReadDecimalSeparator();
  // Before Qt's platform theme can start GTK.
  app::KeepGtkAccessibilityBridgeOut();

  app::Application application(qt_argv.Count(), qt_argv.Values());
  // The names under which the desktop knows us (WM_CLASS, the desktop file);
  // no display name, which X11 would append to every window title.
  QApplication::setApplicationName(QStringLiteral("peskolin"));
  QGuiApplication::setDesktopFileName(QStringLiteral("peskolin"));
  app::LoadQtTranslations(application);

  // The one calculator state of the process and the one window.
  calc::CalculatorState state;
  app::ApplicationShell shell;
  ui::TForm1 form1(state, shell);
  // The message windows and the taskbar take the same pocket calculator,
  // handed to the window system once the window is painted.
  ui::ShowWithIconAfterFirstPaint(form1);
  // The last window's close ends the loop; nothing is saved.
  return QApplication::exec();
}
