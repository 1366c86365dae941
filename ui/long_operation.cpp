// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/long_operation.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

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
}  // namespace

LongOperationGuard::LongOperationGuard(QObject* parent) : QObject(parent) {}

LongOperationGuard::~LongOperationGuard() { End(); }

LongOperationGuard::Scope::Scope(LongOperationGuard& guard) : guard_(guard) {
  guard_.close_requested_ = false;
}

LongOperationGuard::Scope::~Scope() { guard_.End(); }

bool LongOperationGuard::Continue(double /*done*/) {
  if (!busy_) Begin();
  // Every event is processed, so the window paints and a close request from
  // the window system arrives (Qt counts it as user input, so excluding user
  // input here would hold it back until the loop had run to its end); the
  // application-wide filter drops keystrokes and clicks meanwhile.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !close_requested_;
}

void LongOperationGuard::Begin() {
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  qApp->installEventFilter(this);
  busy_ = true;
}

void LongOperationGuard::End() {
  if (busy_) {
    qApp->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
  }
  busy_ = false;
}

bool LongOperationGuard::eventFilter(QObject* /*watched*/, QEvent* event) {
  return busy_ && IsUserInput(event->type());
}

}  // namespace ui
