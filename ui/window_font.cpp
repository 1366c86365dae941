// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include "ui/form1_layout.h"
#include "ui/qt_text.h"

namespace ui {

namespace {

// A family at the design's size, when it is installed and holds the
// design's text height.
bool HoldsDesignHeight(const QString& family) {
  if (!QFontDatabase::hasFamily(family)) return false;
  QFont font(family);
  font.setPixelSize(kWindowFontPixels);
  return QFontInfo(font).family() == family && QFontMetrics(font).height() == kDesignTextHeight;
}

}  // namespace

QFont WindowFont(int pixels) {
  QFont font(ToQString(kWindowFontFamily));
  font.setStyleHint(QFont::SansSerif);
  for (const std::string_view family : kDesignFamilies) {
    const QString name = ToQString(family);
    if (HoldsDesignHeight(name)) {
      font = QFont(name);
      break;
    }
  }
  font.setPixelSize(pixels);
  return font;
}

}  // namespace ui
