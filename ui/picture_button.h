// SPDX-License-Identifier: GPL-3.0-or-later
// A picture that can be clicked, like Image1 and Image2 of the window.
//
// The picture, named by its SVG source, is drawn at 32 x 32 in the top-left
// corner of the control (neither stretched nor centred), in the rendering for
// the screen's device pixel ratio (ui/artwork.h) so it stays crisp on HiDPI
// screens; its transparent parts show the window colour. It counts as clicked when the left button is pressed and
// released inside it (QAbstractButton's rule); a double-click counts once; it
// never takes the keyboard focus.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

namespace ui {

class PictureButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kPictureSize = 32;

  PictureButton(const QString& svg_source, QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The second press of a double-click arrives as a double-click event; it
  // must not start a second click.
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  const QPixmap& Picture(qreal device_pixel_ratio);

  QString svg_source_;
  QPixmap picture_;
};

}  // namespace ui
