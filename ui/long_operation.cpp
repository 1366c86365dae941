// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/long_operation.h"

#include <QGuiApplication>
#include <QProgressBar>
#include <QShortcut>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

#include "ui/qt_text.h"
#include "ui/texts.h"

namespace ui {

namespace {
// The bar counts in thousandths, so that it moves smoothly across the field.
constexpr int kProgressSteps = 1000;

// The outcome as the window's thread takes it from a ready future: what the
// work threw as a failed outcome's error, and whatever it ended with as
// cancelled once a cancel has been made (the state as the work left it).
calc::Outcome Taken(std::future<calc::Outcome>& future, bool cancelled) {
  calc::Outcome outcome;
  try {
    outcome = future.get();
  } catch (...) {
    outcome.kind = calc::Outcome::Kind::kFailed;
    outcome.error = std::current_exception();
  }
  if (!cancelled || outcome.kind == calc::Outcome::Kind::kCancelled) return outcome;
  calc::Outcome stopped;
  stopped.kind = calc::Outcome::Kind::kCancelled;
  stopped.state = outcome.state;
  return stopped;
}
}  // namespace

LongOperation::LongOperation(QWidget& area, QWidget& stays) : area_(area), stays_(stays) {
  progress_timer_.setInterval(kProgressPollMs);
  connect(&progress_timer_, &QTimer::timeout, this, [this] { Poll(); });
}

LongOperation::~LongOperation() {
  Cancel();
  if (worker_.joinable()) worker_.join();
  Idle();
  delete escape_;
}

void LongOperation::Start(Work work, Done done) {
  if (Running()) return;
  auto progress = std::make_unique<calc::Progress>();
  // The worker computes and nothing else: no Qt, no call back into the
  // window, which looks for the outcome on its timer.
  std::packaged_task<calc::Outcome()> task(
      [work = std::move(work), &shared = *progress] { return work(shared); });
  std::future<calc::Outcome> outcome = task.get_future();
  // Throws where the system refuses the thread (a process at its thread
  // limit), before anything of the operation is kept.
  worker_ = std::thread(std::move(task));
  if (outcome.wait_for(std::chrono::milliseconds(kQuickMs)) == std::future_status::ready) {
    worker_.join();
    done(Taken(outcome, false));
    return;
  }
  work_progress_ = std::move(progress);
  outcome_ = std::move(outcome);
  done_ = std::move(done);
  Busy();
}

void LongOperation::Cancel() {
  if (Running()) work_progress_->Cancel();
}

void LongOperation::Poll() {
  if (!Running()) return;
  if (outcome_.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
    ShowProgress();
    return;
  }
  worker_.join();
  const calc::Outcome outcome = Taken(outcome_, work_progress_->Cancelled());
  work_progress_.reset();
  Idle();
  const Done deliver = std::move(done_);
  done_ = nullptr;
  deliver(outcome);
}

void LongOperation::SetProgressHost(QWidget& host) {
  delete progress_;
  host_ = &host;
  // Beside the host, not in it: the host is disabled meanwhile, the bar not.
  progress_ = new QProgressBar(host.parentWidget());
  progress_->setObjectName(QStringLiteral("Progress"));
  progress_->setAccessibleName(ToQString(kProgressName));
  progress_->setRange(0, kProgressSteps);
  progress_->setAlignment(Qt::AlignCenter);
  progress_->setFormat(ToQString(kProgressFormat));
  progress_->setFocusPolicy(Qt::NoFocus);
  progress_->hide();
}

void LongOperation::Busy() {
  busy_ = true;
  running_.start();
  // The focus leaves at once rather than hop from control to control as each
  // is disabled (a screen reader would name every one).
  focus_ = area_.window()->focusWidget();
  if (focus_ != nullptr) focus_->clearFocus();
  for (QWidget* control : area_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control == &stays_ || control == progress_ || !control->isEnabled()) continue;
    control->setEnabled(false);
    disabled_.emplace_back(control);
  }
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  // Made for the first long operation: nothing of it at start-up.
  if (escape_ == nullptr) {
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), &area_);
    escape_->setContext(Qt::WindowShortcut);
    connect(escape_, &QShortcut::activated, this, [this] { Cancel(); });
  }
  escape_->setEnabled(true);
  progress_timer_.start();
}

void LongOperation::Idle() {
  if (!busy_) return;
  busy_ = false;
  progress_timer_.stop();
  if (escape_ != nullptr) escape_->setEnabled(false);
  if (progress_ != nullptr) progress_->hide();
  for (const QPointer<QWidget>& control : disabled_) {
    if (control != nullptr) control->setEnabled(true);
  }
  disabled_.clear();
  if (focus_ != nullptr) focus_->setFocus(Qt::OtherFocusReason);
  focus_ = nullptr;
  QGuiApplication::restoreOverrideCursor();
}

// Over the host's inside, its frame left showing, in the window's font.
void LongOperation::ShowProgress() {
  if (progress_ == nullptr || host_ == nullptr || running_.elapsed() < kProgressDelayMs) return;
  if (progress_->isHidden()) {
    const int frame = host_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, host_);
    progress_->setGeometry(host_->geometry().adjusted(frame, frame, -frame, -frame));
    progress_->setFont(host_->window()->font());
    progress_->setValue(0);
    progress_->show();
    progress_->raise();
  }
  const double done = Running() ? std::clamp(work_progress_->Done(), 0.0, 1.0) : 0.0;
  progress_->setValue(static_cast<int>(std::lround(done * kProgressSteps)));
}

}  // namespace ui
