// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QString>

#include <array>
#include <cstdlib>
#include <utility>

#include "peskolin_version.h"
#include "ui/qt_text.h"
#include "ui/texts.h"

namespace app {

namespace {

// How one of Qt's standard options takes its value.
enum class Value {
  kNone,         // -reverse
  kNext,         // -style Fusion, -style=Fusion
  kAfterEquals,  // -qmljsdebugger=port:1234 only
};

struct QtOption {
  std::string_view name;  // without the dash
  Value value;
  std::string_view russian_value;  // the value's name in the usage
  std::string_view english_value;
};

// The options QGuiApplication, QApplication and the X11 platform take
// (see qt6options(7)); the X11 ones, from "display" on, mean nothing to
// the other platforms, which leave them alone.
constexpr std::array kQtOptions{
    QtOption{"platform", Value::kNext, "ИМЯ", "NAME"},
    QtOption{"platformtheme", Value::kNext, "ИМЯ", "NAME"},
    QtOption{"platformpluginpath", Value::kNext, "ПУТЬ", "PATH"},
    QtOption{"plugin", Value::kNext, "ИМЯ", "NAME"},
    QtOption{"style", Value::kNext, "ИМЯ", "NAME"},
    QtOption{"stylesheet", Value::kNext, "ФАЙЛ", "FILE"},
    QtOption{"reverse", Value::kNone, "", ""},
    QtOption{"widgetcount", Value::kNone, "", ""},
    QtOption{"session", Value::kNext, "ИМЯ", "NAME"},
    QtOption{"qwindowgeometry", Value::kNext, "ГЕОМЕТРИЯ", "GEOMETRY"},
    QtOption{"qwindowtitle", Value::kNext, "ЗАГОЛОВОК", "TITLE"},
    QtOption{"qwindowicon", Value::kNext, "ФАЙЛ", "FILE"},
    QtOption{"qmljsdebugger", Value::kAfterEquals, "ПАРАМЕТРЫ", "SETTINGS"},
    QtOption{"testability", Value::kNone, "", ""},
    QtOption{"display", Value::kNext, "ДИСПЛЕЙ", "DISPLAY"},
    QtOption{"geometry", Value::kNext, "ГЕОМЕТРИЯ", "GEOMETRY"},
    QtOption{"title", Value::kNext, "ЗАГОЛОВОК", "TITLE"},
    QtOption{"icon", Value::kNext, "ФАЙЛ", "FILE"},
    QtOption{"name", Value::kNext, "ИМЯ", "NAME"},
    QtOption{"visual", Value::kNext, "ВИД", "VISUAL"},
    QtOption{"nograb", Value::kNone, "", ""},
    QtOption{"dograb", Value::kNone, "", ""},
    QtOption{"sync", Value::kNone, "", ""},
};
constexpr std::string_view kFirstX11Option = "display";

const QtOption* FindQtOption(std::string_view name) {
  for (const QtOption& option : kQtOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

std::string Quoted(std::string_view text) { return "«" + std::string(text) + "»"; }

CommandLine Refusal(std::string error) {
  CommandLine refused;
  refused.action = CommandLineAction::kRefuse;
  refused.error = "peskolin: " + std::move(error);
  return refused;
}

// Display width of UTF-8 text in a terminal: one column per code point.
std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return columns;
}

// Qt's options as "-name VALUE" items, comma-separated, wrapped to lines of
// at most 78 columns indented by two: first the general ones, then, after
// x11_lead, the X11 ones.
std::string QtOptionList(bool russian, std::string_view x11_lead) {
  std::string text;
  std::string line = " ";
  for (const QtOption& option : kQtOptions) {
    const bool first = option.name == kQtOptions.front().name;
    std::string item = "-" + std::string(option.name);
    const std::string_view value = russian ? option.russian_value : option.english_value;
    if (option.value == Value::kNext) item += " " + std::string(value);
    if (option.value == Value::kAfterEquals) item += "=" + std::string(value);
    if (option.name == kFirstX11Option) {
      text += line + ";\n";
      line = "  " + std::string(x11_lead) + ":";
    } else if (!first) {
      line += ",";
    }
    if (Columns(line) + 1 + Columns(item) > 78) {
      text += line + "\n";
      line = " ";
    }
    line += " " + item;
  }
  return text + line + ".\n";
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& arguments) {
  CommandLine parsed;
  parsed.qt_arguments.emplace_back(arguments.empty() ? std::string_view("peskolin") : arguments.front());
  bool options_ended = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || argument.size() < 2 || argument.front() != '-') {
      return Refusal("лишний аргумент " + Quoted(argument) + " (unexpected argument)");
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    // Qt reads "--name" as "-name"; so do we, for its options and ours.
    std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
    std::string_view value;
    const std::size_t equals = name.find('=');
    const bool has_value = equals != std::string_view::npos;
    if (has_value) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (!has_value && (name == "help" || name == "h")) {
      parsed.action = CommandLineAction::kPrintHelp;
      return parsed;
    }
    if (!has_value && name == "version") {
      parsed.action = CommandLineAction::kPrintVersion;
      return parsed;
    }
    const QtOption* option = FindQtOption(name);
    if (option == nullptr) {
      return Refusal("неизвестный параметр " + Quoted(argument) + " (unknown option)");
    }
    const std::string dashed = "-" + std::string(name);
    switch (option->value) {
      case Value::kNone:
        if (has_value) {
          return Refusal("у параметра " + Quoted(dashed) + " не бывает значения (option takes no value)");
        }
        parsed.qt_arguments.push_back(dashed);
        break;
      case Value::kAfterEquals:
        if (!has_value) {
          return Refusal("параметр " + Quoted(dashed) + " пишется с «=» (option needs =value)");
        }
        parsed.qt_arguments.push_back(dashed + "=" + std::string(value));
        break;
      case Value::kNext:
        if (!has_value) {
          if (i + 1 == arguments.size()) {
            return Refusal("у параметра " + Quoted(dashed) + " нет значения (option needs a value)");
          }
          value = arguments[++i];
        }
        parsed.qt_arguments.push_back(dashed);
        parsed.qt_arguments.emplace_back(value);
        break;
    }
    if (name == "platform") parsed.platform_given = true;
    if (name == "display") {
      parsed.display_given = true;
      parsed.display = value;
    }
  }
  return parsed;
}

DesktopEnvironment ReadDesktopEnvironment() {
  const auto read = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value != nullptr ? value : "");
  };
  return {read("QT_QPA_PLATFORM"), read("DISPLAY"), read("WAYLAND_DISPLAY"), read("XDG_SESSION_TYPE")};
}

std::string ChoosePlatform(const DesktopEnvironment& environment, const CommandLine& command_line) {
  if (!environment.qt_qpa_platform.empty() || command_line.platform_given) return "";
  const bool x_display = !environment.display.empty() || command_line.display_given;
  const bool wayland = !environment.wayland_display.empty() || environment.xdg_session_type == "wayland";
  // Qt tries the platforms of a list in turn.
  return x_display && wayland ? "xcb;wayland" : "";
}

QtArgumentVector::QtArgumentVector(std::vector<std::string> arguments)
    : arguments_(std::move(arguments)) {
  for (std::string& argument : arguments_) pointers_.push_back(argument.data());
  pointers_.push_back(nullptr);
  count_ = static_cast<int>(arguments_.size());
}

std::string VersionText() {
  return ui::ToQString(ui::kApplicationTitle).toStdString() + " " PESKOLIN_VERSION;
}

std::string UsageText() {
  return "Использование: peskolin [ПАРАМЕТР]...\n"
         "Калькулятор " + VersionText() + " с вычислениями в 80-битной точности.\n"
         "\n"
         "  -h, --help     показать эту справку и выйти\n"
         "  --version      показать версию и выйти\n"
         "\n"
         "Стандартные параметры Qt (можно и с двумя дефисами, и через «=»):\n" +
         QtOptionList(true, "под X11 ещё") +
         "\n"
         "Usage: peskolin [OPTION]...\n"
         "The calculator " + VersionText() + ", computing in 80-bit precision.\n"
         "\n"
         "  -h, --help     show this help and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "Qt's standard options (also with two dashes, and with \"=\"):\n" +
         QtOptionList(false, "on X11 also");
}

std::string UsageHint() {
  return "Справка: peskolin --help (usage: peskolin --help)";
}

}  // namespace app
