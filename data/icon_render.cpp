// SPDX-License-Identifier: GPL-3.0-or-later
// Renders an SVG picture into PNGs of the given sides, at build time: the
// hicolor theme's icons, and every rendering of the window's artwork that
// the program compiles in (ui/artwork.h), all through ui/svg_render.h so
// that the menu, the taskbar and the window show the same pixels.
//
//   peskolin-icon-render <picture.svg> <size> <out> [<size> <out> ...]
//
// Each rendering is <size>×<size>, transparent around the picture; a picture
// that is not square is scaled to fit and centred. An <out> ending in .png is
// a PNG file; one ending in .argb holds the bare pixels the program compiles
// in: premultiplied ARGB32 in the machine's byte order, row after row, no
// header (QImage::Format_ARGB32_Premultiplied, which it wraps as it is).
// Exit code 0 when every file was written, 1 with a message on standard
// error otherwise.
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QFile>
#include <QString>

#include <cstdio>

#include "ui/svg_render.h"

namespace {

int fail(const QString& message) {
  std::fprintf(stderr, "peskolin-icon-render: %s\n", qPrintable(message));
  return 1;
}

bool WritePixels(const QImage& image, const QString& out) {
  QFile file(out);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const qsizetype row = static_cast<qsizetype>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) {
    if (file.write(reinterpret_cast<const char*>(image.constScanLine(y)), row) != row) return false;
  }
  return file.flush();
}

}  // namespace

int main(int argc, char** argv) {
  // The SVG may hold text, and text needs the GUI application's fonts; the
  // offscreen platform gives them without any display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Without a session the platform complains about XDG_RUNTIME_DIR in every
  // build log; the SVG parser's own warnings (qt.svg) still come through.
  QLoggingCategory::setFilterRules(QStringLiteral("default.warning=false"));
  QGuiApplication app(argc, argv);

  const QStringList args = QCoreApplication::arguments();
  if (args.size() < 4 || (args.size() - 2) % 2 != 0)
    return fail("usage: peskolin-icon-render <picture.svg> <size> <out> [<size> <out> ...]");

  for (qsizetype i = 2; i + 1 < args.size(); i += 2) {
    bool ok = false;
    const int size = args.at(i).toInt(&ok);
    if (!ok || size < 1 || size > 1024)
      return fail(QStringLiteral("bad icon size '%1'").arg(args.at(i)));

    const QImage image = ui::RenderSvg(args.at(1), size);
    if (image.isNull())
      return fail(QStringLiteral("%1 is not a readable SVG picture").arg(args.at(1)));
    const QString& out = args.at(i + 1);
    if (!(out.endsWith(QLatin1String(".argb")) ? WritePixels(image, out)
                                                : image.convertToFormat(QImage::Format_ARGB32).save(out, "PNG")))
      return fail(QStringLiteral("cannot write %1").arg(out));
  }
  return 0;
}
