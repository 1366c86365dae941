// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and the platform choice, as plain functions: what each
// argument vector leads to, what Qt is handed, and which platform is asked
// for in which desktop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/display_check.h"

namespace {

using app::CommandLineAction;

// Puts the program's name in front, as argv[0] would be, so the tables below list just the words a
// user types. The vector is taken by value and the insert leaves the caller's untouched, but its
// elements are views: the strings behind them must outlive the call. The platform and display
// tests pass their arguments through here too, so a parser error can show up as a failure there.
app::CommandLine Parse(std::vector<std::string_view> arguments) {
  arguments.insert(arguments.begin(), "peskolin");
  return app::ParseCommandLine(arguments);
}

// One row of the parsing table. The last two fields are compared just for the action named beside
// them; in rows with another action they stay empty and are not checked.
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
    // Brackets keep the words apart in a failure message: {"-style", "Fusion"} reads " [-style]
    // [Fusion]", and an empty argument still shows as " []".
    std::string shown;
    for (const std::string_view argument : c.arguments) shown += " [" + std::string(argument) + "]";
    SCOPED_TRACE("arguments:" + shown);
    const app::CommandLine parsed = Parse(c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    if (c.action == CommandLineAction::kRun) {
      // The whole vector is compared, so order, spelling and splitting count: "--style=Fusion"
      // "-reverse" must come out as peskolin, -style, Fusion, -reverse, with the program's name
      // still first.
      std::vector<std::string> expected{"peskolin"};
      expected.insert(expected.end(), c.qt_arguments.begin(), c.qt_arguments.end());
      EXPECT_EQ(parsed.qt_arguments, expected);
    }
    if (c.action == CommandLineAction::kRefuse) {
      EXPECT_TRUE(parsed.error.starts_with("peskolin: ")) << parsed.error;
      // An empty error_part would be found in every text, so a kRefuse row needs a real one. The «
      // » around the word make the match exact: "«-»" is not found in a message about "«-x»".
      EXPECT_NE(parsed.error.find(c.error_part), std::string::npos) << parsed.error;
      EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line: " << parsed.error;
    }
  }
}

TEST(CommandLine, NotesAChosenPlatformOrDisplay) {
  EXPECT_TRUE(Parse({"-platform", "xcb"}).platform_given);
  EXPECT_TRUE(Parse({"--platform=offscreen"}).platform_given);
  // -platformtheme begins with -platform but is an option of its own; matching by prefix would
  // wrongly take this for a chosen platform.
  EXPECT_FALSE(Parse({"-platformtheme", "gtk3"}).platform_given);
  EXPECT_TRUE(Parse({"-display", ":3"}).display_given);
  EXPECT_EQ(Parse({"-display", ":3"}).display, ":3");
  EXPECT_EQ(Parse({"--display=:4"}).display, ":4");
  EXPECT_FALSE(Parse({}).platform_given);
  EXPECT_FALSE(Parse({}).display_given);
}

// One row of the platform table. An empty platform means that nothing is asked for and Qt decides;
// why serves just as the trace text of a failure.
struct PlatformCase {
  app::DesktopEnvironment environment;  // QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE
  std::vector<std::string_view> arguments;
  std::string_view platform;
  std::string_view why;
};

// The rows expect "xcb;wayland", a list Qt tries from left to right, when three things meet: an X
// display from DISPLAY or -display, a sign of Wayland in the socket name or the session type, and
// no platform chosen by variable or option. Taking away one of them must give the empty answer.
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

// A listening Unix socket in a directory of its own, as a compositor's; both
// go when it does.
class ListeningSocket {
 public:
  // mkdtemp writes the generated name over the X's, so the pattern has to be a writable array;
  // directory_ keeps a copy, since the array ends with the constructor.
  ListeningSocket() {
    char pattern[] = "/tmp/peskolin-display-test-XXXXXX";
    directory_ = mkdtemp(pattern);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = Path();
    // The extra byte is the terminating zero. The path has 33 characters for the directory, one
    // slash and 12 for the name, so 47 bytes are copied; a much longer directory or name would
    // outgrow sun_path, which holds 108 bytes on Linux.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    descriptor_ = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Nothing here calls accept: a client's connect completes as soon as it is queued. Unaccepted
    // connections stay in the queue, so a table with many more rows that connect may need a longer
    // one than 4.
    EXPECT_EQ(listen(descriptor_, 4), 0);
  }
  // Closing a bound Unix socket leaves its file behind, so the directory is removed with its
  // contents.
  ~ListeningSocket() {
    close(descriptor_);
    std::filesystem::remove_all(directory_);
  }
  const std::string& Directory() const { return directory_; }
  // The bare name is for cases that pair it with the runtime directory; Path() gives the absolute
  // form, which has to work without one.
  static std::string Name() { return "wayland-test"; }
  std::string Path() const { return directory_ + "/" + Name(); }
  int Descriptor() const { return descriptor_; }

 private:
  std::string directory_;
  int descriptor_ = -1;
};

// Sets or removes an environment variable for the life of the object.
class ScopedVariable {
 public:
  // The old value is read in the initializer list, before the body overwrites it; otherwise the
  // destructor would restore the new one. An empty optional removes the variable, which differs
  // from setting it to "".
  ScopedVariable(const char* name, const std::optional<std::string>& value)
      : name_(name), before_(Read(name)) {
    Set(value);
  }
  ~ScopedVariable() { Set(before_); }
  // A copy would restore the variable a second time, possibly over a value set in between.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Copies the text at once, because a later setenv or unsetenv may invalidate the pointer getenv
  // returned.
  static std::optional<std::string> Read(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }
  void Set(const std::optional<std::string>& value) const {
    if (value) {
      setenv(name_, value->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

  // Kept as a pointer and used again in the destructor, so the name must outlive the object;
  // string literals do.
  const char* name_;
  std::optional<std::string> before_;
};

TEST(DisplayCheck, AnyDisplayThatAnswersOrAPlatformTheUserChose) {
  const ListeningSocket compositor;
  // Nothing else writes to the fresh directory, so no server can be listening at this path,
  // whatever displays the machine running the test has.
  const std::string no_x_server = compositor.Directory() + "/no-x-server:0";
  // Duplicating and closing yields a number that was just valid and now names no open descriptor,
  // without touching the compositor's own.
  const int closed_descriptor = dup(compositor.Descriptor());
  close(closed_descriptor);
  struct Case {
    // These three reach the function in its environment argument, where empty stands for not set.
    // The two optionals below go through the process environment instead, where {} means that the
    // variable is removed.
    std::string qt_qpa_platform, display, wayland_display;
    std::optional<std::string> runtime_directory, wayland_socket;
    std::vector<std::string_view> arguments;
    bool reachable;
    std::string_view why;
  };
  const std::string& runtime = compositor.Directory();
  const std::string open_descriptor = std::to_string(compositor.Descriptor());
  const Case cases[] = {
      {"", "", "", runtime, {}, {}, false, "nothing at all (ssh without X forwarding)"},
      {"", no_x_server, "", runtime, {}, {}, false, "an X display whose server is not there"},
      {"", "", "", runtime, {}, {"-display", no_x_server}, false, "the same on the command line"},
      {"", no_x_server, "wayland-gone", runtime, {}, {}, false, "nor a compositor"},
      {"", "", compositor.Name(), {}, {}, {}, false, "a socket name, but no runtime directory"},
      {"", "", compositor.Name(), runtime, {}, {}, true, "a compositor in the runtime directory"},
      {"", no_x_server, compositor.Name(), runtime, {}, {}, true, "no X server, but a compositor"},
      {"", "", compositor.Path(), {}, {}, {}, true, "a compositor by its absolute path"},
      {"", "", "", runtime, open_descriptor, {}, true, "a compositor connection handed over"},
      {"", "", compositor.Name(), runtime, std::to_string(closed_descriptor), {}, false,
       "WAYLAND_SOCKET, if set, is the one libwayland takes"},
      {"xcb", "", "", runtime, {}, {}, true, "QT_QPA_PLATFORM: Qt's to start or refuse"},
      {"offscreen", no_x_server, "", runtime, {}, {}, true, "a platform that needs no display"},
      {"", "", "", runtime, {}, {"-platform", "wayland"}, true, "-platform: Qt's too"},
      {"", "", "", runtime, {}, {"--platform=offscreen"}, true, "in any spelling"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.why));
    // Both variables last until the end of the iteration, so they cover the call below, and the
    // next row starts again from the values the process had before.
    const ScopedVariable runtime_variable("XDG_RUNTIME_DIR", c.runtime_directory);
    const ScopedVariable socket_variable("WAYLAND_SOCKET", c.wayland_socket);
    const app::DesktopEnvironment environment{c.qt_qpa_platform, c.display, c.wayland_display, ""};
    EXPECT_EQ(app::DisplayReachable(environment, Parse(c.arguments)), c.reachable);
  }
}

TEST(DisplayCheck, OneLineInRussianAndEnglishNamingBothVariables) {
  const std::string text = app::NoDisplayText();
  EXPECT_TRUE(text.starts_with("peskolin: нет дисплея")) << text;
  EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  // Splits the text in two: what lies before this position counts as Russian, the rest as English.
  // The position is used in the comparisons below, hence the ASSERT.
  const std::size_t english = text.find("(no display");
  ASSERT_NE(english, std::string::npos) << text;
  // Where a variable's name stands on its own, not inside a longer one
  // (DISPLAY inside WAYLAND_DISPLAY does not count).
  const auto named_at = [&text](std::string_view name, std::size_t from) {
    // Goes on one character after a rejected match. In "WAYLAND_DISPLAY", DISPLAY is found at
    // offset 8, refused for the '_' before it, and the search resumes at 9.
    for (std::size_t at = text.find(name, from); at != std::string::npos; at = text.find(name, at + 1)) {
      // The test for 0 comes first so that text[at - 1] is not read before the start. The cast is
      // needed because bytes of Cyrillic letters can be negative as char, which isupper does not
      // allow.
      const bool starts = at == 0 || !(std::isupper(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_');
      if (starts) return at;
    }
    return std::string::npos;
  };
  for (const std::string_view name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    SCOPED_TRACE(std::string(name));
    // A missing name fails here as well: npos is the largest size_t and so never less than
    // english.
    EXPECT_LT(named_at(name, 0), english) << "in the Russian part";
    EXPECT_NE(named_at(name, english), std::string::npos) << "in the English part";
  }
}

TEST(Version, IsTheProjectsVersion) {
  // The literals are joined at compile time, so PESKOLIN_VERSION must be defined as a quoted
  // string.
  EXPECT_EQ(app::VersionText(), "ПЕСКОЛИН " PESKOLIN_VERSION);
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
  // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. "И" is D0 98: D0 &
  // C0 gives C0 and adds a column, 98 & C0 gives 80 and adds none.
  for (const char c : usage) {
    if (c == '\n') {
      columns = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++columns;
      // Checked at each counted character, so the 81st of a line stops the test there instead of
      // reporting every further one.
      ASSERT_LE(columns, 80U) << usage;
    }
  }
}

}  // namespace
