// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the application icon's SVG into the PNG sizes of the hicolor icon
// theme, at build time, so the menu, the taskbar and the window all show the
// same picture from one source.
//
//   peskolin-icon-render <icon.svg> <size> <out.png> [<size> <out.png> ...]
//
// Each PNG is <size>×<size>, transparent around the picture; a picture that
// is not square is scaled to fit and centred. Exit code 0 when every file was
// written, 1 with a message on standard error otherwise.
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>

#include <cstdio>

namespace {

int fail(const QString& message) {
  std::fprintf(stderr, "peskolin-icon-render: %s\n", qPrintable(message));
  return 1;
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
    return fail("usage: peskolin-icon-render <icon.svg> <size> <out.png> "
                "[<size> <out.png> ...]");

  QSvgRenderer renderer(args.at(1));
  if (!renderer.isValid())
    return fail(QStringLiteral("%1 is not a readable SVG picture").arg(args.at(1)));
  renderer.setAspectRatioMode(Qt::KeepAspectRatio);

  for (qsizetype i = 2; i + 1 < args.size(); i += 2) {
    bool ok = false;
    const int size = args.at(i).toInt(&ok);
    if (!ok || size < 1 || size > 1024)
      return fail(QStringLiteral("bad icon size '%1'").arg(args.at(i)));

    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      renderer.render(&painter, QRectF(0, 0, size, size));
    }
    const QString& out = args.at(i + 1);
    if (!image.convertToFormat(QImage::Format_ARGB32).save(out, "PNG"))
      return fail(QStringLiteral("cannot write %1").arg(out));
  }
  return 0;
}
