// SPDX-License-Identifier: GPL-3.0-or-later
// ПЕСКОЛИН: start-up, the event loop, shutdown.
#include <QApplication>
#include <QGuiApplication>

#include "app/application.h"
#include "app/shell.h"
#include "calc/calculator.h"
#include "calc/fpu.h"
#include "ui/form1.h"

int main(int argc, char* argv[]) {
  // The 80-bit environment and the separator are ready before any window.
  calc::ResetFloatingPointEnvironment();
  app::ReadDecimalSeparator();

  app::Application application(argc, argv);
  // The names under which the desktop knows us (WM_CLASS, the desktop file);
  // no display name, which X11 would append to every window title.
  QApplication::setApplicationName(QStringLiteral("peskolin"));
  QGuiApplication::setDesktopFileName(QStringLiteral("peskolin"));
  app::LoadQtTranslations(application);

  // The one calculator state of the process and the one window.
  calc::CalculatorState state;
  app::ApplicationShell shell;
  ui::TForm1 form1(state, shell);
  // The message windows and the taskbar take the same pocket calculator.
  QApplication::setWindowIcon(form1.windowIcon());
  form1.show();
  // The last window's close ends the loop; nothing is saved.
  return QApplication::exec();
}
