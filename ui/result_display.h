// SPDX-License-Identifier: GPL-3.0-or-later
// How the result field shows a result: whole, from its first character.
//
// A QLineEdit keeps its caret at the end of a text set from code and scrolls
// so that the end is in view; for a result wider than the field that shows
// the last digits alone, which read as a value of their own
// ("0000000000000044" for 0,300000000000000044, "1,15…" with the exponent
// cut off for 1,15292150460684698E0018). So a result is shown from its first
// character, and when it is wider than the field the field's font shrinks,
// one pixel size at a time, to the largest size at which the whole text fits
// without scrolling, in the room the field's style leaves for text in that
// font (its contents rectangle, which in Breeze depends on the font's
// height). Every result of the calculator (at most 26 characters,
// "-4,94065645841246544E-0324") fits that way at any layout scale, in any
// style.
//
// Only results are fitted. Any other change of the text (the user typing or
// pasting into the field, an operand change blanking it) puts the field's
// stored font back, so what the user types is shown at the size of the other
// fields and scrolls as it does there.
//
//   text set by Show              font
//   "3,5"                         the stored one (21 px at scale 1)
//   "0,300000000000000044"        smaller, the whole text in view
//   then the user types a digit   the stored one again, the text scrolls
//
// The field keeps its keyboard input, selection and copying: Ctrl+A selects
// the whole result whatever the font.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>

class QLineEdit;

namespace ui {

class ResultDisplay final : public QObject {
 public:
  // The field's font at this moment is its stored font. The field owns this
  // object.
  explicit ResultDisplay(QLineEdit& field);

  // Sets the text (unless it is equal already), fits it and puts the caret
  // before its first character.
  void Show(const QString& text);

  // Fits the result shown again, from its first character, for a style that
  // has changed; any other text stays as it is.
  void Refit();

 private:
  // The largest pixel size, at most the stored font's, at which the text
  // fits the field without scrolling (1 when even that does not).
  int FittingPixelSize(const QString& text) const;
  void TextChanged();

  QLineEdit& field_;
  QFont stored_font_;
  bool showing_ = false;  // within Show
  bool fitted_ = false;   // the text is a result Show fitted
};

}  // namespace ui
