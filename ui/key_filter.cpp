// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/key_filter.h"

#include <Qt>

namespace ui {

bool IsOperandCharacter(QChar c) {
  const char16_t code = c.unicode();
  return code == u'\b' || code == u'+' || code == u'-' || (code >= u'0' && code <= u'9');
}

QString FilterOperandText(const QString& typed) {
  QString kept;
  for (const QChar c : typed) {
    if (IsOperandCharacter(c)) kept.append(c);
  }
  return kept;
}

bool TypesCharacters(int key, const QString& text) {
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
      return false;
    default:
      return !text.isEmpty();
  }
}

}  // namespace ui
