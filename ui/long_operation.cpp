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
#include <condition_variable>
#include <mutex>
#include <utility>

#include "ui/qt_text.h"
#include "ui/texts.h"

namespace ui {

namespace {
// The bar counts in thousandths, so that it moves smoothly across the field.
constexpr int kProgressSteps = 1000;
}  // namespace

// What the worker and the window's thread share for one operation: the
// progress and cancel flag (atomics), and the outcome behind the mutex.
struct LongOperation::Job {
  calc::Progress progress;
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  calc::Outcome outcome;
};

LongOperation::LongOperation(QWidget& area, QWidget& stays) : area_(area), stays_(stays) {
  progress_timer_.setInterval(kProgressPollMs);
  connect(&progress_timer_, &QTimer::timeout, this, [this] { Poll(); });
}

LongOperation::~LongOperation() {
  Cancel();
  if (worker_.joinable()) worker_.join();
  Idle();
}

void LongOperation::Start(Work work, Done done) {
  if (Running()) return;
  auto job = std::make_shared<Job>();
  job_ = job;
  // The worker computes and nothing else: no Qt, no call back into the
  // window, which looks for the outcome on its timer.
  worker_ = std::thread([job, work = std::move(work)] {
    calc::Outcome outcome = work(job->progress);
    {
      const std::lock_guard lock(job->mutex);
      job->outcome = std::move(outcome);
      job->done = true;
    }
    job->finished.notify_one();
  });
  bool quick = false;
  {
    std::unique_lock lock(job->mutex);
    quick = job->finished.wait_for(lock, std::chrono::milliseconds(kQuickMs), [&job] { return job->done; });
  }
  if (quick) {
    worker_.join();
    job_.reset();
    done(job->outcome);
    return;
  }
  done_ = std::move(done);
  Busy();
}

void LongOperation::Cancel() {
  if (job_ != nullptr) job_->progress.Cancel();
}

void LongOperation::Poll() {
  if (job_ == nullptr) return;
  bool done = false;
  {
    const std::lock_guard lock(job_->mutex);
    done = job_->done;
  }
  if (!done) {
    ShowProgress();
    return;
  }
  const std::shared_ptr<Job> job = std::move(job_);
  worker_.join();
  Idle();
  const Done deliver = std::move(done_);
  done_ = nullptr;
  deliver(job->outcome);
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
  escape_->setEnabled(false);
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
  const double done = job_ != nullptr ? std::clamp(job_->progress.Done(), 0.0, 1.0) : 0.0;
  progress_->setValue(static_cast<int>(std::lround(done * kProgressSteps)));
}

}  // namespace ui
