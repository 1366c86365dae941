// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures as the window shows them: pixels rendered at build
// time from the SVGs in resources/ (ui/svg_render.h) and compiled in, so that
// start-up neither parses SVG nor needs QtSvg.
//
// The build lays the renderings out by the picture's source and the side in
// device pixels, as bare premultiplied ARGB pixels: resources/pictures/help.svg
// at 48 pixels is the resource ":/pictures/help/48.argb". The build chooses
// the sides (ui/CMakeLists.txt) and the code here takes whatever renderings
// it finds; the sides named below are the ones the build renders today.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace ui {

// The window icon, a pocket calculator, at every size rendered for it (16,
// 24, 32, 48, 64, 128 and 256 pixels): the window manager and the taskbar
// take the size they show.
QIcon ApplicationIcon();

// The picture drawn from svg_source (as named in the layout, e.g.
// ":/pictures/help.svg") at logical_side × logical_side for a screen of this
// device pixel ratio. The usual ratios (1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4) are
// rendered pixel for pixel at build time; any other ratio is scaled smoothly
// down from the next larger rendering (up from the largest past 4). A null
// pixmap for a picture that was never rendered.
QPixmap PictureAt(const QString& svg_source, int logical_side, qreal device_pixel_ratio);

}  // namespace ui
