// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/long_operation.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "ui/qt_text.h"
#include "ui/texts.h"

namespace ui {

namespace {
// Input a busy window does not take: the keyboard, the mouse, touch, drops.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

bool IsEscape(const QEvent& event) {
  return (event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride) &&
         static_cast<const QKeyEvent&>(event).key() == Qt::Key_Escape;
}

// The bar counts in thousandths, so that it moves smoothly across the field.
constexpr int kProgressSteps = 1000;
}  // namespace

LongOperationGuard::LongOperationGuard(QObject* parent) : QObject(parent) {}

LongOperationGuard::~LongOperationGuard() { End(); }

LongOperationGuard::Scope::Scope(LongOperationGuard& guard) : guard_(guard) {
  guard_.stop_requested_ = false;
  guard_.running_.start();
}

LongOperationGuard::Scope::~Scope() { guard_.End(); }

void LongOperationGuard::SetProgressHost(QWidget& host) {
  delete progress_;
  progress_ = new QProgressBar(&host);
  progress_->setObjectName(QStringLiteral("Progress"));
  progress_->setAccessibleName(ToQString(kProgressName));
  progress_->setRange(0, kProgressSteps);
  progress_->setAlignment(Qt::AlignCenter);
  progress_->setFormat(ToQString(kProgressFormat));
  progress_->setFocusPolicy(Qt::NoFocus);
  progress_->hide();
}

bool LongOperationGuard::Continue(double done) {
  if (!busy_) Begin();
  if (running_.elapsed() >= kProgressDelayMs) ShowProgress(done);
  // Every event is processed, so the window paints and a close request from
  // the window system arrives (Qt counts it as user input, so excluding user
  // input here would hold it back until the loop had run to its end); the
  // application-wide filter drops keystrokes and clicks meanwhile.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !stop_requested_;
}

void LongOperationGuard::Begin() {
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  qApp->installEventFilter(this);
  busy_ = true;
}

// Over the host's inside, its frame left showing, in the window's font.
void LongOperationGuard::ShowProgress(double done) {
  if (progress_ == nullptr) return;
  if (progress_->isHidden()) {
    QWidget& host = *progress_->parentWidget();
    const int frame = host.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &host);
    progress_->setGeometry(host.rect().adjusted(frame, frame, -frame, -frame));
    progress_->setFont(host.window()->font());
    progress_->setValue(0);
    progress_->show();
    progress_->raise();
  }
  progress_->setValue(static_cast<int>(std::lround(std::clamp(done, 0.0, 1.0) * kProgressSteps)));
}

void LongOperationGuard::End() {
  if (progress_ != nullptr) progress_->hide();
  if (busy_) {
    qApp->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
  }
  busy_ = false;
}

// Input is dropped; Esc is looked at on the way and stops the operation.
bool LongOperationGuard::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (!busy_ || !IsUserInput(event->type())) return false;
  if (IsEscape(*event)) stop_requested_ = true;
  return true;
}

}  // namespace ui
