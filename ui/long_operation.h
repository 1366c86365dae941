// SPDX-License-Identifier: GPL-3.0-or-later
// The guard around one long operation (a long a^b): while the engine keeps
// asking to go on, the window stays painted, shows the busy cursor and takes
// no input, shows how far the operation has got, and Esc or closing the
// window stops it.
//
// The window owns one guard for its life and opens a Scope around each
// operation. The first Continue inside a scope puts up the busy cursor and an
// application-wide event filter that drops user input (the keyboard, the
// mouse, touch, drops); only Esc is looked at, and it cancels. From
// kProgressDelayMs into the operation a progress bar covers the inside of the
// progress host (the result field), so short operations show nothing. The
// scope's end takes all of it down, however the operation ends (a result, a
// refusal, an exception, a cancel, a close); a cancelled operation writes
// nothing, so the host shows again what it showed before.
//
//   call                       effect
//   Scope opened               nothing stopped yet; nothing shown
//   Continue (first)           busy cursor, input dropped, events processed
//   Continue (from 0.3 s)      the bar shows the share done
//   Esc pressed                the next Continue returns false
//   RequestClose               the next Continue returns false
//   Scope closed               bar hidden, cursor restored, input taken again
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QProgressBar>

class QEvent;
class QWidget;

namespace ui {

class LongOperationGuard final : public QObject {
 public:
  explicit LongOperationGuard(QObject* parent = nullptr);
  ~LongOperationGuard() override;
  LongOperationGuard(const LongOperationGuard&) = delete;
  LongOperationGuard& operator=(const LongOperationGuard&) = delete;

  // One operation, from the button's click to the end of Calculate.
  class Scope {
   public:
    explicit Scope(LongOperationGuard& guard);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LongOperationGuard& guard_;
  };

  // How long an operation runs before its progress is shown.
  static constexpr int kProgressDelayMs = 300;

  // The widget whose inside the progress bar covers; the bar is its child,
  // made here, hidden until an operation has run kProgressDelayMs.
  void SetProgressHost(QWidget& host);

  // The engine's hook: processes every pending event (so the window paints
  // and a close request from the window system arrives), shows the progress,
  // and says whether to go on. done is the share of the operation's steps
  // done so far (0 to 1).
  bool Continue(double done);

  // The window was closed: an operation in progress stops at its next
  // Continue. Outside an operation this does nothing lasting, since the next
  // scope starts afresh.
  void RequestClose() { stop_requested_ = true; }

  // The progress bar (for tests and screen readers); null before
  // SetProgressHost.
  const QProgressBar* ProgressBar() const { return progress_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Begin();
  void ShowProgress(double done);
  void End();

  bool busy_ = false;            // the busy cursor is up, the filter installed
  bool stop_requested_ = false;  // Esc or a close during the operation
  QElapsedTimer running_;        // since the scope opened
  QPointer<QProgressBar> progress_;
};

}  // namespace ui
