// SPDX-License-Identifier: GPL-3.0-or-later
// The window's texts are UTF-16 string views (the engine's kind of text) and
// its object names Latin-1 ones; these make Qt strings of them, unchanged.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <string_view>

namespace ui {

inline QString ToQString(std::u16string_view text) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

inline QString ToQString(std::string_view latin1) {
  return QLatin1String(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

}  // namespace ui
