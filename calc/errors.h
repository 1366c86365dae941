// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's failures: one typed set, with every message in the one
// table of messages.h.
//
// Messages are UTF-16, like the field texts they quote, so a conversion error
// names the user's text exactly as the field holds it (any Unicode, any
// length, unpaired surrogates included). what() gives a UTF-8 rendering for
// logs and debuggers; the window shows Message().
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "calc/messages.h"

namespace calc {

class Exception : public std::exception {
 public:
  explicit Exception(std::u16string message);
  const std::u16string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::u16string message_;
  std::string utf8_;
};

// An operand text that is not a number (or, for a^b's count, not an integer).
class EConvertError : public Exception {
  using Exception::Exception;
};

// Faults of the 80-bit arithmetic, raised when a value is stored to a double.
class EMathError : public Exception {
  using Exception::Exception;
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp();
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide();
};
class EOverflow : public EMathError {
 public:
  EOverflow();
};

// "'<text>' is not a valid floating point value"
EConvertError InvalidFloatText(std::u16string_view text);
// "'<text>' is not a valid integer value"
EConvertError InvalidIntegerText(std::u16string_view text);

// The error box shows a message with a full stop added when its last
// character's code is above that of the full stop (46):
//   "Floating point overflow" -> "Floating point overflow."
//   "ends with a stop."       -> unchanged;  ""  -> ""
std::u16string ErrorBoxText(std::u16string_view message);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD. For tests and tools.
std::u16string FromUtf8(std::string_view text);

}  // namespace calc
