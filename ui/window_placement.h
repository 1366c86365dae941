// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator window wholly on the screen, whatever the scale.
//
// The window opens at its stored place: its frame's top-left corner at
// 131, 110, in Qt's device-independent pixels. At 200 % on an 800×600 or
// 1024×768 screen the window alone is 924 pixels wide, and from that place
// it would run off the right edge with the pad, the operations and the
// cross out of reach. So where the stored place would put any part of the
// window, frame included, outside the available area of the screen it
// lands on (the screen without its panels and docks), the window is moved
// just far enough to be wholly inside; along a side where it is larger than
// the area it starts at the area's left or top, so that the title bar and
// the fields stay reachable. Otherwise the stored place holds exactly.
//
//   area            frame                  goes to
//   0,0 1024×768    131,110 470×217        131,110  (fits: stays)
//   0,0 512×384     131,110 470×217        42,110   (just inside the right edge)
//   0,0 400×300     131,110 470×217        0,83     (too wide: left; bottom edge)
//   0,0 300×200     131,110 470×217        0,0      (larger: top-left)
//   0,32 1024×736   131,10 470×217         131,32   (below a top panel)
//
// The frame is known only once the window is shown, on X11 only once the
// window manager has framed it, a moment after it is mapped: the window is
// placed before it is shown, by its own size, and once more when Qt first
// learns the frame around it. A window the user or the window manager moves
// later is left where it is. Where the window system places windows itself
// (Wayland), the moves have no effect.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace ui {

// Where a frame at `frame` goes to lie within `area`, as above.
QPoint PlaceWithin(const QRect& frame, const QRect& area);

// Places the top-level window `window`, not yet shown, at its final size
// and place, on the screen as above, and places it again once its frame is
// known.
void KeepOnScreen(QWidget& window);

}  // namespace ui
