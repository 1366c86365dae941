// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// One side: the start that puts [start, start + length) within
// [area_start, area_start + area_length), moving it as little as possible,
// or the area's start when it is longer than the area.
int PlaceAlong(int start, int length, int area_start, int area_length) {
  if (length > area_length) return area_start;
  return std::clamp(start, area_start, area_start + area_length - length);
}

// Places the window at once, with its size alone (no frame is known before
// it is shown), and once more when Qt first learns the frame around the
// shown window; then it goes.
class OnScreenKeeper final : public QObject {
 public:
  explicit OnScreenKeeper(QWidget& window) : QObject(&window), window_(window) {
    Place();
    window.installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &window_) return false;
    switch (event->type()) {
      case QEvent::Show:
        // Where the platform knows the frame beforehand, it is there once
        // the showing is done.
        shown_ = true;
        QMetaObject::invokeMethod(this, &OnScreenKeeper::PlaceInFrame, Qt::QueuedConnection);
        break;
      case QEvent::Move:
      case QEvent::Resize:
        // An X11 window manager's frame arrives as a move of the window
        // inside it.
        if (shown_) PlaceInFrame();
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void PlaceInFrame() {
    if (done_ || window_.frameGeometry() == window_.geometry()) return;
    done_ = true;
    window_.removeEventFilter(this);
    Place();
    deleteLater();
  }

  void Place() {
    // pos() is where the frame's corner is meant to be, also while Qt has
    // yet to move the window inside the frame it has just learnt.
    const QRect frame(window_.pos(), window_.frameGeometry().size());
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr) screen = window_.screen();
    if (screen == nullptr) return;
    const QPoint place = PlaceWithin(frame, screen->availableGeometry());
    // A window's move places its frame.
    if (place != frame.topLeft()) window_.move(place);
  }

  QWidget& window_;
  bool shown_ = false;
  bool done_ = false;
};

}  // namespace

QPoint PlaceWithin(const QRect& frame, const QRect& area) {
  return {PlaceAlong(frame.left(), frame.width(), area.left(), area.width()),
          PlaceAlong(frame.top(), frame.height(), area.top(), area.height())};
}

void KeepOnScreen(QWidget& window) { new OnScreenKeeper(window); }

}  // namespace ui
