// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/long_operation.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWidget>
#include <QWindow>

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

// The mouse events a click on the close control is made of.
bool IsMouseClickPart(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

// Tells screen readers that field shows its text again in place of refused,
// as QLineEdit tells them of a change.
void TellTextBack(QLineEdit& field, const QString& refused) {
  const QString text = field.text();
  if (refused.isEmpty()) {
    QAccessibleTextInsertEvent event(&field, 0, text);
    QAccessible::updateAccessibility(&event);
  } else if (text.isEmpty()) {
    QAccessibleTextRemoveEvent event(&field, 0, refused);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(&field, 0, refused, text);
    QAccessible::updateAccessibility(&event);
  }
}

// The bar counts in thousandths, so that it moves smoothly across the field.
constexpr int kProgressSteps = 1000;
}  // namespace

LongOperationGuard::LongOperationGuard(QObject* parent) : QObject(parent) {}

LongOperationGuard::~LongOperationGuard() { End(); }

LongOperationGuard::Scope::Scope(LongOperationGuard& guard) : guard_(guard) {
  if (guard_.depth_++ > 0) return;
  guard_.stop_requested_ = false;
  guard_.running_.start();
  guard_.TakeHeldState();
}

LongOperationGuard::Scope::~Scope() {
  if (--guard_.depth_ == 0) guard_.End();
}

LongOperationGuard::Writing::Writing(LongOperationGuard& guard) : guard_(guard) { ++guard_.writing_; }

// What the operation wrote is what is held from now on.
LongOperationGuard::Writing::~Writing() {
  if (--guard_.writing_ == 0 && guard_.depth_ > 0) guard_.TakeHeldState();
}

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

void LongOperationGuard::HoldStill(QWidget& area, QAbstractButton& close_control) {
  close_control_ = &close_control;
  for (QAbstractButton* button : area.findChildren<QAbstractButton*>()) {
    if (button == &close_control) continue;
    connect(button, &QAbstractButton::pressed, this, [this, button] {
      if (depth_ > 0) pressed_.emplace_back(button);
    });
    // Forgotten once everything the click sets off has run (the handler's
    // refusal, the tick put back), whatever the order of the connections.
    connect(button, &QAbstractButton::clicked, this, [this, button] {
      if (pressed_.empty()) return;
      QMetaObject::invokeMethod(
          this, [this, button] { std::erase_if(pressed_, [button](const auto& p) { return p == button; }); },
          Qt::QueuedConnection);
    });
    if (button->isCheckable()) {
      boxes_.push_back({button, button->isChecked()});
      connect(button, &QAbstractButton::toggled, this,
              [this, box = boxes_.size() - 1] { PutBackTick(box); });
    }
  }
  for (QLineEdit* field : area.findChildren<QLineEdit*>()) {
    fields_.push_back({field, field->text(), field->font(), field->cursorPosition()});
    connect(field, &QLineEdit::textChanged, this, [this, index = fields_.size() - 1] { PutBack(index); });
  }
}

bool LongOperationGuard::Admits(const QObject* control) const {
  if (control != nullptr && control == close_control_) return true;
  return depth_ == 0 && !Pending(control);
}

bool LongOperationGuard::Pending(const QObject* button) const {
  return button != nullptr && std::ranges::any_of(pressed_, [button](const auto& p) { return p == button; });
}

void LongOperationGuard::TakeHeldState() {
  for (HeldField& held : fields_) {
    if (held.field == nullptr) continue;
    held.text = held.field->text();
    held.font = held.field->font();
    held.cursor = held.field->cursorPosition();
  }
  for (HeldBox& held : boxes_) {
    if (held.box != nullptr) held.checked = held.box->isChecked();
  }
}

// Without a second change notice: to the window's handlers nothing has
// happened once this returns. Screen readers hear of the refused change
// only after this (QLineEdit tells them once its change handlers have run),
// so they are told afterwards that the text is back.
void LongOperationGuard::PutBack(std::size_t field) {
  const HeldField& held = fields_[field];
  if (!Holding() || held.field == nullptr) return;
  const QString refused = held.field->text();
  const QSignalBlocker quiet(held.field.data());
  if (refused != held.text) held.field->setText(held.text);
  held.field->setFont(held.font);
  held.field->setCursorPosition(held.cursor);
  if (refused != held.text) {
    QMetaObject::invokeMethod(
        held.field, [field = held.field, refused] { TellTextBack(*field, refused); }, Qt::QueuedConnection);
  }
}

// A click that began during the operation flips its box when it ends, which
// may be after the operation: that tick is put back too.
void LongOperationGuard::PutBackTick(std::size_t box) {
  const HeldBox& held = boxes_[box];
  if (held.box == nullptr || !(Holding() || Pending(held.box))) return;
  const QSignalBlocker quiet(held.box.data());
  held.box->setChecked(held.checked);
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

// The mouse over the close control, or holding it down, reaches it: first
// its window, which hands the event on, then the control itself.
bool LongOperationGuard::ForCloseControl(const QObject* watched, const QEvent& event) const {
  if (close_control_ == nullptr || !IsMouseClickPart(event.type())) return false;
  if (watched == close_control_) return true;
  if (watched != close_control_->window()->windowHandle()) return false;
  const QPoint global = static_cast<const QMouseEvent&>(event).globalPosition().toPoint();
  return close_control_->isDown() || close_control_->rect().contains(close_control_->mapFromGlobal(global));
}

// Input is dropped; Esc is looked at on the way and stops the operation.
bool LongOperationGuard::eventFilter(QObject* watched, QEvent* event) {
  if (!busy_ || !IsUserInput(event->type())) return false;
  if (IsEscape(*event)) stop_requested_ = true;
  return !ForCloseControl(watched, *event);
}

}  // namespace ui
