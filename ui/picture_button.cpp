// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/picture_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/artwork.h"

namespace ui {

PictureButton::PictureButton(const QString& svg_source, QWidget* parent)
    : QAbstractButton(parent), svg_source_(svg_source) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
}

QSize PictureButton::sizeHint() const { return {kPictureSize + 1, kPictureSize + 1}; }

const QPixmap& PictureButton::Picture(qreal device_pixel_ratio) {
  if (picture_.isNull() || picture_.devicePixelRatio() != device_pixel_ratio) {
    picture_ = PictureAt(svg_source_, kPictureSize, device_pixel_ratio);
  }
  return picture_;
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(QPoint(0, 0), Picture(devicePixelRatioF()));
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace ui
