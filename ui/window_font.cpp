// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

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

QFont SansSerif(const QString& family) {
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

bool Proportional(const QFont& font) { return !QFontInfo(font).fixedPitch(); }

// What fontconfig gives for the design's name, or, where that is
// monospaced, the first proportional sans-serif of those window_font.h
// names.
QFont FallbackFont() {
  const QFont design = SansSerif(ToQString(kWindowFontFamily));
  if (Proportional(design)) return design;
  for (const char* metric_alias : {"Arial", "Helvetica"}) {
    const QFont font = SansSerif(QString::fromLatin1(metric_alias));
    if (Proportional(font)) return font;
  }
  QStringList proportional;
  for (const QString& family : QFontDatabase::families()) {
    if (!QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family)) proportional << family;
  }
  for (const QString& family : proportional) {
    if (family.contains(QLatin1String("Sans")) && Proportional(QFont(family))) return QFont(family);
  }
  for (const QString& family : proportional) {
    if (Proportional(QFont(family))) return QFont(family);
  }
  return design;  // monospaced fonts alone
}

}  // namespace

QFont WindowFont(int pixels) {
  QFont font;
  bool found = false;
  for (const std::string_view family : kDesignFamilies) {
    const QString name = ToQString(family);
    if (HoldsDesignHeight(name)) {
      font = QFont(name);
      found = true;
      break;
    }
  }
  if (!found) font = FallbackFont();
  font.setPixelSize(pixels);
  return font;
}

}  // namespace ui
