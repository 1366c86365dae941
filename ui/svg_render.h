// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing an SVG picture into pixels: the one place that does it. The build
// uses it to render every picture the program shows (the window icon, the
// help and close badges) and the hicolor icons, so that the running program
// only loads pixels and never parses SVG.
//
// The picture is drawn antialiased into a side × side image, transparent
// around it; a picture that is not square is scaled to fit and centred.
#pragma once

#include <QImage>
#include <QString>

namespace ui {

// A null image when the file is not a readable SVG picture.
QImage RenderSvg(const QString& svg_file, int side);

}  // namespace ui
