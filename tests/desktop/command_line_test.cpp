// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and the platform choice, as plain functions: what each
// argument vector leads to, what Qt is handed, and which platform is asked
// for in which desktop.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace {

using app::CommandLineAction;

app::CommandLine Parse(std::vector<std::string_view> arguments) {
  arguments.insert(arguments.begin(), "peskolin");
  return app::ParseCommandLine(arguments);
}

struct ParseCase {
  std::vector<std::string_view> arguments;
  CommandLineAction action;
  std::vector<std::string> qt_arguments;  // after "peskolin", for kRun
  std::string_view error_part;            // for kRefuse
};

TEST(CommandLine, EveryArgumentVectorLeadsWhereItShould) {
  const ParseCase cases[] = {
      {{}, CommandLineAction::kRun, {}, ""},
      {{"--help"}, CommandLineAction::kPrintHelp, {}, ""},
      {{"-h"}, CommandLineAction::kPrintHelp, {}, ""},
      {{"-help"}, CommandLineAction::kPrintHelp, {}, ""},
      {{"--version"}, CommandLineAction::kPrintVersion, {}, ""},
      {{"-style", "Fusion", "--version"}, CommandLineAction::kPrintVersion, {}, ""},
      {{"-style", "Fusion"}, CommandLineAction::kRun, {"-style", "Fusion"}, ""},
      {{"--style=Fusion", "-reverse"}, CommandLineAction::kRun, {"-style", "Fusion", "-reverse"}, ""},
      {{"-platform=xcb"}, CommandLineAction::kRun, {"-platform", "xcb"}, ""},
      {{"--platform", "wayland"}, CommandLineAction::kRun, {"-platform", "wayland"}, ""},
      {{"-display", ":1", "-name", "calc"}, CommandLineAction::kRun, {"-display", ":1", "-name", "calc"}, ""},
      {{"-qwindowtitle", "-reverse"}, CommandLineAction::kRun, {"-qwindowtitle", "-reverse"}, ""},
      {{"-qmljsdebugger=port:1234"}, CommandLineAction::kRun, {"-qmljsdebugger=port:1234"}, ""},
      {{"--bogus"}, CommandLineAction::kRefuse, {}, "неизвестный параметр «--bogus» (unknown option)"},
      {{"-x"}, CommandLineAction::kRefuse, {}, "«-x»"},
      {{"--help=1"}, CommandLineAction::kRefuse, {}, "«--help=1»"},
      {{"-style"}, CommandLineAction::kRefuse, {}, "«-style» нет значения (option needs a value)"},
      {{"-reverse=yes"}, CommandLineAction::kRefuse, {}, "(option takes no value)"},
      {{"-qmljsdebugger"}, CommandLineAction::kRefuse, {}, "(option needs =value)"},
      {{"7"}, CommandLineAction::kRefuse, {}, "лишний аргумент «7» (unexpected argument)"},
      {{"-"}, CommandLineAction::kRefuse, {}, "«-»"},
      {{""}, CommandLineAction::kRefuse, {}, "«»"},
      {{"--", "--help"}, CommandLineAction::kRefuse, {}, "«--help» (unexpected argument)"},
      // The first word that decides wins: an error before --help stands.
      {{"--bogus", "--help"}, CommandLineAction::kRefuse, {}, "«--bogus»"},
      {{"--help", "--bogus"}, CommandLineAction::kPrintHelp, {}, ""},
  };
  for (const ParseCase& c : cases) {
    std::string shown;
    for (const std::string_view argument : c.arguments) shown += " [" + std::string(argument) + "]";
    SCOPED_TRACE("arguments:" + shown);
    const app::CommandLine parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    if (c.action == CommandLineAction::kRun) {
      std::vector<std::string> expected{"peskolin"};
      expected.insert(expected.end(), c.qt_arguments.begin(), c.qt_arguments.end());
      EXPECT_EQ(parsed.qt_arguments, expected);
    }
    if (c.action == CommandLineAction::kRefuse) {
      EXPECT_TRUE(parsed.error.starts_with("peskolin: ")) << parsed.error;
      EXPECT_NE(parsed.error.find(c.error_part), std::string::npos) << parsed.error;
      EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line: " << parsed.error;
    }
  }
}

TEST(CommandLine, NotesAChosenPlatformOrDisplay) {
  EXPECT_TRUE(Parse({"-platform", "xcb"}).platform_given);
  EXPECT_TRUE(Parse({"--platform=offscreen"}).platform_given);
  EXPECT_FALSE(Parse({"-platformtheme", "gtk3"}).platform_given);
  EXPECT_TRUE(Parse({"-display", ":3"}).display_given);
  EXPECT_FALSE(Parse({}).platform_given);
  EXPECT_FALSE(Parse({}).display_given);
}

struct PlatformCase {
  app::DesktopEnvironment environment;  // QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE
  std::vector<std::string_view> arguments;
  std::string_view platform;
  std::string_view why;
};

TEST(PlatformChoice, X11WhereverAnXDisplayIsThereAndNobodyChose) {
  const PlatformCase cases[] = {
      {{"", ":0", "wayland-0", "wayland"}, {}, "xcb;wayland", "GNOME on Wayland with Xwayland"},
      {{"", ":0", "", "wayland"}, {}, "xcb;wayland", "session type alone says Wayland"},
      {{"", ":0", "wayland-0", ""}, {}, "xcb;wayland", "a compositor socket alone says Wayland"},
      {{"", "", "wayland-0", "wayland"}, {"-display", ":1"}, "xcb;wayland", "an X display on the command line"},
      {{"", ":0", "", "x11"}, {}, "", "an X11 session: Qt's own choice is X11"},
      {{"", ":0", "", ""}, {}, "", "no Wayland at all"},
      {{"", "", "wayland-0", "wayland"}, {}, "", "no X display: Qt goes to Wayland itself"},
      {{"", "", "", ""}, {}, "", "nothing: Qt says why it cannot start"},
      {{"wayland", ":0", "wayland-0", "wayland"}, {}, "", "QT_QPA_PLATFORM is the user's choice"},
      {{"", ":0", "wayland-0", "wayland"}, {"-platform", "wayland"}, "", "so is -platform"},
      {{"", ":0", "wayland-0", "wayland"}, {"--platform=offscreen"}, "", "in any spelling"},
  };
  for (const PlatformCase& c : cases) {
    SCOPED_TRACE(std::string(c.why));
    EXPECT_EQ(app::ChoosePlatform(c.environment, Parse(c.arguments)), c.platform);
  }
}

TEST(Version, IsTheProjectsVersion) {
  EXPECT_EQ(app::VersionText(), "ПЕСКОЛИН " PESKOLIN_VERSION);
  EXPECT_EQ(app::VersionText(), "ПЕСКОЛИН 2.0");
}

TEST(Usage, RussianFirstThenEnglishNamingQtsOptions) {
  const std::string usage = app::UsageText();
  const std::size_t russian = usage.find("Использование: peskolin");
  const std::size_t english = usage.find("Usage: peskolin");
  ASSERT_NE(russian, std::string::npos);
  ASSERT_NE(english, std::string::npos);
  EXPECT_LT(russian, english);
  for (const std::string_view part : {"--help", "--version", "-platform", "-style", "-display", "-reverse"}) {
    SCOPED_TRACE(std::string(part));
    EXPECT_NE(usage.find(part, russian), std::string::npos);
    EXPECT_NE(usage.find(part, english), std::string::npos);
  }
  EXPECT_TRUE(usage.ends_with("\n"));
  // Every line fits a terminal of 80 columns (one column per code point).
  std::size_t columns = 0;
  for (const char c : usage) {
    if (c == '\n') {
      columns = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++columns;
      ASSERT_LE(columns, 80U) << usage;
    }
  }
}

}  // namespace
