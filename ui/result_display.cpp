// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/result_display.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace ui {

namespace {

// QLineEdit keeps this many pixels free on each side of the text inside its
// contents rectangle.
constexpr int kLineEditInnerMargin = 2;

// The contents rectangle QLineEdit paints its text into, before its inner
// margin: the style's, less the text margins.
QRect TextArea(const QLineEdit& field) {
  QStyleOptionFrame panel;
  panel.initFrom(&field);
  panel.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, &field) : 0;
  panel.midLineWidth = 0;
  panel.state |= QStyle::State_Sunken;
  if (field.isReadOnly()) panel.state |= QStyle::State_ReadOnly;
  panel.features = QStyleOptionFrame::None;
  return field.style()->subElementRect(QStyle::SE_LineEditContents, &panel, &field) - field.textMargins();
}

// Whether QLineEdit shows the whole text in this font without scrolling: the
// text's advance and the caret within the style's contents rectangle, less
// the text margins and the line edit's inner margin, by the rule QLineEdit
// applies when it paints.
bool FitsUnscrolled(const QLineEdit& field, const QFont& font, const QString& text) {
  // The text's advance and one pixel for the caret after it.
  const int used = qRound(QFontMetricsF(font).horizontalAdvance(text)) + 1;
  return used <= TextArea(field).width() - 2 * kLineEditInnerMargin;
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
  showing_ = true;
  if (field_.text() != text) field_.setText(text);
  showing_ = false;
  QFont font = stored_font_;
  font.setPixelSize(FittingPixelSize(text));
  field_.setFont(font);
  field_.setCursorPosition(0);
}

void ResultDisplay::TextChanged() {
  if (!showing_) field_.setFont(stored_font_);
}

}  // namespace ui
