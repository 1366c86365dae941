// SPDX-License-Identifier: GPL-3.0-or-later
// One operation at a time on a worker thread, the window kept responsive and
// still while it runs.
//
// Start hands the work to a thread of its own, started for it, and waits up
// to kQuickMs: almost every operation is done by then, and its outcome is
// delivered before Start returns, the window untouched, as if it had been
// computed in place. A longer one leaves the window's thread to its events:
//
//   while it runs            every control of the area but the one that stays
//                            (the close picture) is disabled, so Qt itself
//                            refuses the mouse, the keyboard and accessibility
//                            actions on them, and a screen reader hears them
//                            unavailable; the busy cursor shows
//   from kProgressDelayMs    a progress bar over the host (the result field)
//                            shows the share done, read from the worker on a
//                            timer every kProgressPollMs
//   Esc, or Cancel()         the worker stops within 2^20 steps
//   the worker done          seen on that timer: the controls enabled again,
//                            the focus back where it was, then the outcome
//                            delivered (a cancelled one says so)
//
// The work runs as a std::packaged_task on a thread that runs nothing else,
// not even Qt: the window's thread reads the worker's progress and sets its
// cancel flag (both atomics), and takes the outcome from the task's future on
// the same timer once it is ready. Whatever the work throws travels with the
// future and arrives as a failed outcome carrying it. A cancel made before
// the window's thread takes the outcome wins, whatever the worker ended with
// (it looks at the flag only every 2^20 steps): the outcome is cancelled.
// A thread the system refuses makes Start throw std::system_error and leaves
// nothing of the operation behind, so the next one runs.
// The destructor cancels a running operation and joins its thread, so
// quitting meanwhile ends at once.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>

#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "calc/calculator.h"


class QShortcut;
class QWidget;

namespace ui {

class LongOperation final : public QObject {
 public:
  // area: whose controls are disabled while an operation runs, except stays.
  LongOperation(QWidget& area, QWidget& stays);
  ~LongOperation() override;
  LongOperation(const LongOperation&) = delete;
  LongOperation& operator=(const LongOperation&) = delete;

  static constexpr int kQuickMs = 50;
  static constexpr int kProgressDelayMs = 300;
  static constexpr int kProgressPollMs = 50;

  // A Work that throws gives a failed outcome whose state is the default
  // one (how far it got is unknown); the window's, calc::Calculate, never
  // throws.
  using Work = std::function<calc::Outcome(calc::Progress&)>;
  using Done = std::function<void(const calc::Outcome&)>;

  // Runs work on a worker thread and calls done with its outcome on this
  // thread: before returning if it took less than kQuickMs, else when the
  // worker is done. Only one at a time: nothing starts while one runs.
  // Throws std::system_error, having started nothing, when the system
  // refuses the thread.
  void Start(Work work, Done done);
  bool Running() const { return outcome_.valid(); }
  // Stops a running operation at the worker's next report, and makes its
  // outcome a cancelled one whatever the worker ends with; nothing otherwise.
  void Cancel();

  // The widget the progress bar covers; the bar is made here, hidden until
  // an operation has run kProgressDelayMs.
  void SetProgressHost(QWidget& host);
  const QProgressBar* ProgressBar() const { return progress_; }

 private:
  void Poll();
  void Busy();
  void Idle();
  void ShowProgress();

  QWidget& area_;
  QWidget& stays_;
  // The running operation: the worker's share done and cancel flag, its
  // outcome to come, its thread, and what to call with the outcome.
  std::unique_ptr<calc::Progress> work_progress_;
  std::future<calc::Outcome> outcome_;
  std::thread worker_;
  Done done_;
  QPointer<QShortcut> escape_;  // made for the first long operation, in the area
  QTimer progress_timer_;
  QElapsedTimer running_;
  QPointer<QProgressBar> progress_;
  QPointer<QWidget> host_;
  bool busy_ = false;
  std::vector<QPointer<QWidget>> disabled_;
  QPointer<QWidget> focus_;
};

}  // namespace ui
