// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/icon_after_paint.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <malloc.h>

#include <utility>

namespace ui {

namespace {

constexpr int kLatestIconMs = 500;

// Watches the window for its first exposure, and gives the icon back on the
// next turn of the event loop: the exposure is painted and flushed before
// that turn.
class IconAfterFirstPaint final : public QObject {
 public:
  IconAfterFirstPaint(QWidget& window, QIcon icon) : QObject(&window), window_(&window), icon_(std::move(icon)) {
    QTimer::singleShot(kLatestIconMs, this, [this] { GiveIconBack(); });
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] { GiveIconBack(); });
    }
    return false;
  }

  void GiveIconBack() {
    if (window_ != nullptr) {
      // The window's own icon first: it then ignores the application's.
      window_->setWindowIcon(icon_);
      QApplication::setWindowIcon(icon_);
    }
    // The conversion's scratch images were the last large blocks on the
    // heap; once the icon engine has let its copies go (on the next turn),
    // their pages go back to the system rather than stay resident.
    QTimer::singleShot(0, [] { malloc_trim(0); });
    deleteLater();
    window_ = nullptr;
  }

 private:
  QPointer<QWidget> window_;
  QIcon icon_;
};

}  // namespace

void ShowWithIconAfterFirstPaint(QWidget& window) {
  QIcon icon = window.windowIcon();
  window.setWindowIcon(QIcon());
  window.show();
  auto* later = new IconAfterFirstPaint(window, std::move(icon));
  if (QWindow* handle = window.windowHandle(); handle != nullptr) handle->installEventFilter(later);
}

}  // namespace ui
