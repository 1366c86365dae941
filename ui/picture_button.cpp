// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/picture_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace ui {

PictureButton::PictureButton(const QString& svg_resource, QWidget* parent)
    : QAbstractButton(parent), svg_resource_(svg_resource) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
}

QSize PictureButton::sizeHint() const { return {kPictureSize + 1, kPictureSize + 1}; }

const QPixmap& PictureButton::Picture(qreal device_pixel_ratio) {
  if (picture_.isNull() || picture_.devicePixelRatio() != device_pixel_ratio) {
    const int side = static_cast<int>(std::lround(kPictureSize * device_pixel_ratio));
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(svg_resource_);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, side, side));
    painter.end();
    pixmap.setDevicePixelRatio(device_pixel_ratio);
    picture_ = pixmap;
  }
  return picture_;
}

void PictureButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(QPoint(0, 0), Picture(devicePixelRatioF()));
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

}  // namespace ui
