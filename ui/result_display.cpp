// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/result_display.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace ui {

namespace {

// QLineEdit keeps this many pixels free on each side of the text inside its
// contents rectangle.
constexpr int kLineEditInnerMargin = 2;

// The rectangle QLineEdit paints its text into when its font is `font`,
// before its inner margin: the style's contents rectangle less the text
// margins. The style is asked with that font's metrics, as QLineEdit asks it
// when it paints in that font: Breeze keeps its frame's 6-pixel margins only
// when the font leaves the field room for them, so a shrunk font can have
// less width than the stored one. Where a style gives its margins up, the
// text still ends before the frame it draws.
QRect TextArea(const QLineEdit& field, const QFont& font) {
  const QStyle& style = *field.style();
  QStyleOptionFrame panel;
  panel.initFrom(&field);
  panel.fontMetrics = QFontMetrics(font, &field);
  const int frame = field.hasFrame() ? style.pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &field) : 0;
  panel.lineWidth = frame;
  panel.midLineWidth = 0;
  panel.state |= QStyle::State_Sunken;
  if (field.isReadOnly()) panel.state |= QStyle::State_ReadOnly;
  panel.features = QStyleOptionFrame::None;
  QRect area = style.subElementRect(QStyle::SE_LineEditContents, &panel, &field);
  area.setRight(std::min(area.right(), field.rect().right() - frame));
  return area - field.textMargins();
}

// Whether QLineEdit shows the whole text in this font without scrolling: the
// text's advance and the caret within the text area, less the line edit's
// inner margin on each side, by the rule QLineEdit applies when it paints.
bool FitsUnscrolled(const QLineEdit& field, const QFont& font, const QString& text) {
  // The text's advance and one pixel for the caret after it.
  const int used = qRound(QFontMetricsF(font).horizontalAdvance(text)) + 1;
  return used <= TextArea(field, font).width() - 2 * kLineEditInnerMargin;
}

}  // namespace

ResultDisplay::ResultDisplay(QLineEdit& field) : QObject(&field), field_(field), stored_font_(field.font()) {
  connect(&field_, &QLineEdit::textChanged, this, &ResultDisplay::TextChanged);
}

int ResultDisplay::FittingPixelSize(const QString& text) const {
  QFont font = stored_font_;
  int pixels = stored_font_.pixelSize();
  for (; pixels > 1; --pixels) {
    font.setPixelSize(pixels);
    if (FitsUnscrolled(field_, font, text)) break;
  }
  return pixels;
}

void ResultDisplay::Show(const QString& text) {
  fitted_ = true;
  showing_ = true;
  if (field_.text() != text) field_.setText(text);
  showing_ = false;
  QFont font = stored_font_;
  font.setPixelSize(FittingPixelSize(text));
  field_.setFont(font);
  field_.setCursorPosition(0);
}

void ResultDisplay::Refit() {
  if (fitted_) Show(field_.text());
}

void ResultDisplay::TextChanged() {
  if (showing_) return;
  fitted_ = false;
  field_.setFont(stored_font_);
}

}  // namespace ui
