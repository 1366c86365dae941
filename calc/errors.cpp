// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/errors.h"

#include <utility>

namespace calc {

Exception::Exception(std::u16string message)
    : message_(std::move(message)), utf8_(ToUtf8(message_)) {}

EInvalidOp::EInvalidOp() : EMathError(std::u16string(kInvalidOpMessage)) {}
EZeroDivide::EZeroDivide() : EMathError(std::u16string(kZeroDivideMessage)) {}
EOverflow::EOverflow() : EMathError(std::u16string(kOverflowMessage)) {}

namespace {
EConvertError QuotedTextError(std::u16string_view text, std::u16string_view reason) {
  std::u16string message;
  message.reserve(text.size() + reason.size() + 2);
  message += kOperandQuote;
  message += text;
  message += kOperandQuote;
  message += reason;
  return EConvertError(std::move(message));
}
}  // namespace

EConvertError InvalidFloatText(std::u16string_view text) {
  return QuotedTextError(text, kNotAFloatReason);
}

EConvertError InvalidIntegerText(std::u16string_view text) {
  return QuotedTextError(text, kNotAnIntegerReason);
}

std::u16string ErrorBoxText(std::u16string_view message) {
  std::u16string text(message);
  if (!text.empty() && text.back() > u'.') text += u'.';
  return text;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string FromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2
                            : (lead >> 3) == 0x1E ? 3 : 4;  // 4: not a lead byte
    static constexpr char32_t kLeadMask[] = {0x7F, 0x1F, 0x0F, 0x07};
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    bool ok = extra < 4 && i + extra < text.size();
    char32_t c = ok ? (lead & kLeadMask[extra]) : 0;
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      ok = (b & 0xC0) == 0x80;
      c = (c << 6) | (b & 0x3F);
    }
    ok = ok && c >= kSmallest[extra] && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (!ok) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    i += extra + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

}  // namespace calc
