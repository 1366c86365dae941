// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/artwork.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDirIterator>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QSize>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace ui {

namespace {

constexpr int kBytesPerPixel = 4;  // premultiplied ARGB32
constexpr int kKeptIconSide = 128;

// The renderings of one picture: side in device pixels -> resource path.
using Renderings = std::map<int, QString>;

// Listed plainly: a name filter would compile a regular expression.
Renderings RenderingsIn(const QString& directory) {
  Renderings renderings;
  QDirIterator it(directory, QDir::Files);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString name = it.fileName();
    if (!name.endsWith(QLatin1String(".argb"))) continue;
    bool ok = false;
    const int side = QStringView(name).chopped(5).toInt(&ok);
    if (ok && side > 0) renderings.emplace(side, path);
  }
  return renderings;
}

// ":/pictures/help.svg" -> ":/pictures/help"
QString RenderingsOf(const QString& svg_source) {
  return svg_source.endsWith(QLatin1String(".svg")) ? svg_source.chopped(4) : svg_source;
}

// The rendering for side × side device pixels: its own pixels when there is
// one that size, else the next larger (or the largest) scaled smoothly. The
// pixels are stored compressed and unpacked only here, so what is not shown
// costs no memory.
QImage ImageAt(const Renderings& renderings, int side) {
  if (renderings.empty()) return {};
  auto rendering = renderings.lower_bound(side);
  if (rendering == renderings.end()) --rendering;
  const int stored = rendering->first;
  auto pixels = std::make_unique<QByteArray>(QResource(rendering->second).uncompressedData());
  if (pixels->size() != static_cast<qsizetype>(stored) * stored * kBytesPerPixel) return {};
  // rcc keeps a rendering that does not pack well as it is, and then these
  // are the binary's own bytes, on no particular boundary; QImage wants its
  // rows 32-bit aligned, as a QByteArray's own storage is.
  if (reinterpret_cast<std::uintptr_t>(pixels->constData()) % alignof(std::uint32_t) != 0) pixels->detach();
  // The image takes the bytes over and frees them with itself.
  const auto* bits = reinterpret_cast<const uchar*>(pixels->constData());
  const QImage image(bits, stored, stored, stored * kBytesPerPixel, QImage::Format_ARGB32_Premultiplied,
                     [](void* bytes) { delete static_cast<QByteArray*>(bytes); }, pixels.release());
  return stored == side ? image : image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The logical side that the application's scale turns into this rendering's
// side, or into one pixel more (QIcon rounds side × scale): Qt's X11 backend
// asks for each offered size at that scale and puts what it gets into the
// window's icon property, which holds device pixels. Offered at the
// renderings' own sides, the icon would go to the window manager scaled up
// (512 pixels from the 256 at 2×), four times the pixels at 2×, all of them
// unpacked and smoothly scaled right after the first frame. At 1.25×, 1.5×
// and 2× every rendering is met; at other scales a few come scaled.
int LogicalSide(int side, qreal scale) {
  return scale > 1.0 ? std::max(1, static_cast<int>(std::ceil(side / scale))) : side;
}

// The window icon: it offers every rendered size and unpacks one only when
// asked for it (on X11, for the window's icon property), so the icon neither
// slows down start-up nor stays in memory at 256 pixels. Creating a window
// asks for every size twice over, so the large sizes (most of the unpacking)
// are kept until the event loop next runs; the small ones are unpacked again,
// since keeping them would only leave the heap larger. A size one pixel over
// a rendering is that rendering, unscaled (see LogicalSide).
class RenderedIconEngine final : public QIconEngine {
 public:
  explicit RenderedIconEngine(Renderings renderings) : renderings_(std::move(renderings)) {}

  QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
    int side = std::min(size.width(), size.height());
    if (!renderings_.contains(side) && renderings_.contains(side - 1)) --side;
    if (const auto kept = recent_->find(side); kept != recent_->end()) return kept->second;
    QPixmap unpacked = QPixmap::fromImage(ImageAt(renderings_, side));
    if (side >= kKeptIconSide && QCoreApplication::instance() != nullptr) {
      if (recent_->empty()) {
        QTimer::singleShot(0, QCoreApplication::instance(), [recent = std::weak_ptr(recent_)] {
          if (const auto kept = recent.lock()) kept->clear();
        });
      }
      recent_->emplace(side, unpacked);
    }
    return unpacked;
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap shown = pixmap(rect.size() * ratio, mode, state);
    shown.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect.topLeft(), shown);
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return {side, side};
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    const qreal scale = qGuiApp != nullptr ? qGuiApp->devicePixelRatio() : 1.0;
    for (const auto& rendering : renderings_) {
      const int side = LogicalSide(rendering.first, scale);
      sizes.append(QSize(side, side));
    }
    return sizes;
  }
  bool isNull() override { return renderings_.empty(); }
  QString key() const override { return QStringLiteral("peskolin-rendered"); }
  QIconEngine* clone() const override { return new RenderedIconEngine(renderings_); }

 private:
  Renderings renderings_;
  std::shared_ptr<std::map<int, QPixmap>> recent_ = std::make_shared<std::map<int, QPixmap>>();
};

}  // namespace

QIcon ApplicationIcon() { return QIcon(new RenderedIconEngine(RenderingsIn(QStringLiteral(":/icons/peskolin")))); }

QPixmap PictureAt(const QString& svg_source, int logical_side, qreal device_pixel_ratio) {
  const int side = std::max(1, static_cast<int>(std::lround(logical_side * device_pixel_ratio)));
  QPixmap pixmap = QPixmap::fromImage(ImageAt(RenderingsIn(RenderingsOf(svg_source)), side));
  if (!pixmap.isNull()) pixmap.setDevicePixelRatio(device_pixel_ratio);
  return pixmap;
}

}  // namespace ui
