// SPDX-License-Identifier: GPL-3.0-or-later
// calc-cases: runs Calculate through a fixture window on every line of the
// conformance tables it is given (default: the repository's table) and
// reports each line whose outcome differs from what the line expects.
//
// One JSON object per line:
//   {"a": "7", "b": "0", "op": "divide", "degrees": true, "sep": ",",
//    "expect": {"info": "На ноль делить нельзя"}, "why": "..."}
// op is an operation's name in the engine's table (calc::kOperations); expect holds one of "result" (the result field's
// text), "info" (the information message) or "error" (the error box's text,
// full stop included). Each line starts from a fresh state with an empty
// result field. Ends with "N passed, M failed"; exits 1 on any failure.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "calc/calculator.h"
#include "calc/decimal_separator.h"
#include "calc/errors.h"
#include "calc/fpu.h"
#include "fixture_window.h"

namespace {

using calc::FromUtf8;
using calc::ToUtf8;

// The engine's operation by its name, as the table names it.
const calc::OperationInfo& OperationByName(const std::string& name) {
  for (const calc::OperationInfo& op : calc::kOperations) {
    if (op.name == name) return op;
  }
  throw std::runtime_error("unknown operation " + name);
}

// What the user saw: {"result": ...}, {"info": ...} or {"error": ...}.
nlohmann::json Outcome(const nlohmann::json& line) {
  const calc::OperationInfo& op = OperationByName(line.at("op").get_ref<const std::string&>());
  const std::string sep = line.value("sep", ",");
  const std::u16string sep16 = FromUtf8(sep);
  if (sep16.size() != 1) throw std::runtime_error("sep must be one character");
  calc::SetDecimalSeparator(sep16.front());

  calc::CalculatorState state;
  state.OperationCode = static_cast<std::int32_t>(op.code);
  state.UnaryMode = calc::IsUnary(op.code);
  calc::testing::FixtureWindow window;
  window.a = FromUtf8(line.value("a", ""));
  window.b = FromUtf8(line.value("b", ""));
  window.degrees = line.value("degrees", true);
  try {
    calc::CalculateInWindow(state, window);
  } catch (const calc::Exception& e) {
    return {{"error", ToUtf8(calc::ErrorBoxText(e.Message()))}};
  }
  if (!window.messages.empty()) return {{"info", ToUtf8(window.messages.front())}};
  return {{"result", ToUtf8(window.result)}};
}

}  // namespace

int main(int argc, char** argv) {
  calc::ResetFloatingPointEnvironment();
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
  if (files.empty()) files.emplace_back(PESKOLIN_DEFAULT_CASES);

  int passed = 0, failed = 0;
  for (const auto& file : files) {
    std::ifstream in(file);
    if (!in) {
      std::cerr << file << ": cannot be read\n";
      ++failed;
      continue;
    }
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
      if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
      try {
        const auto line = nlohmann::json::parse(text);
        const auto expected = line.at("expect");
        const auto actual = Outcome(line);
        if (actual == expected) {
          ++passed;
          continue;
        }
        ++failed;
        std::cout << file << ":" << number << ": a=" << line.value("a", "").c_str()
                  << " b=" << line.value("b", "") << " op=" << line.at("op").get<std::string>()
                  << "\n  expected " << expected.dump() << "\n  got      " << actual.dump() << "\n";
        if (line.contains("why")) std::cout << "  why: " << line["why"].get<std::string>() << "\n";
      } catch (const std::exception& e) {
        ++failed;
        std::cout << file << ":" << number << ": bad line: " << e.what() << "\n";
      }
    }
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
