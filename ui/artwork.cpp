#include "ui/artwork.h"

#include <QDir>
#include <QImage>
#include <QResource>
#include <QSize>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace ui {

namespace {

constexpr int kBytesPerPixel = 4;  // premultiplied ARGB32

// The renderings of one picture: side in device pixels -> resource path.
std::map<int, QString> Renderings(const QString& directory) {
  std::map<int, QString> renderings;
  const QDir dir(directory);
  for (const QString& name : dir.entryList({QStringLiteral("*.argb")}, QDir::Files)) {
    bool ok = false;
    const int side = QStringView(name).chopped(5).toInt(&ok);
    if (ok && side > 0) renderings.emplace(side, dir.filePath(name));
  }
  return renderings;
}

// The compiled-in pixels as an image that shares them, read-only: nothing is
// decoded or copied (unless rcc left them unaligned for QImage's rows).
QImage Pixels(const QString& path, int side) {
  const QResource resource(path);
  const qint64 bytes = static_cast<qint64>(side) * side * kBytesPerPixel;
  if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression ||
      resource.size() != bytes) {
    return {};
  }
  const QImage image(resource.data(), side, side, side * kBytesPerPixel, QImage::Format_ARGB32_Premultiplied);
  return reinterpret_cast<std::uintptr_t>(resource.data()) % alignof(std::uint32_t) == 0 ? image : image.copy();
}

// ":/pictures/help.svg" -> ":/pictures/help"
QString RenderingsOf(const QString& svg_source) {
  return svg_source.endsWith(QLatin1String(".svg")) ? svg_source.chopped(4) : svg_source;
}

}  // namespace

QIcon ApplicationIcon() {
  QIcon icon;
  for (const auto& [side, path] : Renderings(QStringLiteral(":/icons/peskolin"))) {
    icon.addPixmap(QPixmap::fromImage(Pixels(path, side)));
  }
  return icon;
}

QPixmap PictureAt(const QString& svg_source, int logical_side, qreal device_pixel_ratio) {
  const int side = std::max(1, static_cast<int>(std::lround(logical_side * device_pixel_ratio)));
  const std::map<int, QString> renderings = Renderings(RenderingsOf(svg_source));
  if (renderings.empty()) return {};
  auto rendering = renderings.lower_bound(side);  // the exact side, or the next larger
  if (rendering == renderings.end()) --rendering;
  QImage image = Pixels(rendering->second, rendering->first);
  if (image.isNull()) return {};
  if (rendering->first != side) image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPixmap pixmap = QPixmap::fromImage(std::move(image));
  pixmap.setDevicePixelRatio(device_pixel_ratio);
  return pixmap;
}

}  // namespace ui
