// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/svg_render.h"

#include <QPainter>
#include <QRectF>
#include <QSvgRenderer>

namespace ui {

QImage RenderSvg(const QString& svg_file, int side) {
  QSvgRenderer renderer(svg_file);
  if (!renderer.isValid()) return {};
  renderer.setAspectRatioMode(Qt::KeepAspectRatio);
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  renderer.render(&painter, QRectF(0, 0, side, side));
  return image;
}

}  // namespace ui
