// SPDX-License-Identifier: GPL-3.0-or-later
// ui-tests CLASS [QtTest arguments…]: runs one window test class, under our
// application object, so that its notify override is the one Qt dispatches
// through. Without a known class it names the ones it has.
#include <QApplication>

#include <cstdio>
#include <map>
#include <string>

#include "app/application.h"
#include "calc/fpu.h"
#include "ui_test_support.h"

namespace {

std::map<std::string, peskolin_test::WindowTestRun>& Registry() {
  static std::map<std::string, peskolin_test::WindowTestRun> registry;
  return registry;
}

}  // namespace

bool peskolin_test::RegisterWindowTest(const char* name, WindowTestRun run) {
  return Registry().emplace(name, run).second;
}

int main(int argc, char* argv[]) {
  const auto found = argc > 1 ? Registry().find(argv[1]) : Registry().end();
  if (found == Registry().end()) {
    std::fprintf(stderr, "usage: %s CLASS [QtTest arguments]; CLASS is one of:\n", argv[0]);
    for (const auto& [name, run] : Registry()) std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
  }
  calc::ResetFloatingPointEnvironment();
  // QtTest reads its own arguments after the program's name: the class's
  // name goes, so that "-o" and the test functions' names work as before.
  argv[1] = argv[0];
  int qt_argc = argc - 1;
  char** qt_argv = argv + 1;
  app::Application application(qt_argc, qt_argv);
  QApplication::setApplicationName("peskolin");
  return found->second(qt_argc, qt_argv);
}
