// SPDX-License-Identifier: GPL-3.0-or-later
// The guard around one long operation (a long a^b): while the engine keeps
// asking to go on, the window stays painted, shows the busy cursor and takes
// no input, and closing the window stops the operation.
//
// The window owns one guard for its life and opens a Scope around each
// operation. The first Continue inside a scope puts up the busy cursor and an
// application-wide event filter that drops user input (the keyboard, the
// mouse, touch, drops); the scope's end takes both down, however the
// operation ends (a result, a refusal, an exception, a close).
//
//   call                       effect
//   Scope opened               no close requested yet; nothing shown
//   Continue (first)           busy cursor, input dropped, events processed
//   Continue (later)           events processed
//   RequestClose               the next Continue returns false
//   Scope closed               cursor restored, input taken again
#pragma once

#include <QObject>

class QEvent;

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

  // The engine's hook: processes every pending event (so the window paints
  // and a close request from the window system arrives) and says whether to
  // go on. done is the share of the operation's steps done so far (0 to 1).
  bool Continue(double done);

  // The window was closed: an operation in progress stops at its next
  // Continue. Outside an operation this does nothing lasting, since the next
  // scope starts afresh.
  void RequestClose() { close_requested_ = true; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Begin();
  void End();

  bool busy_ = false;             // the busy cursor is up, the filter installed
  bool close_requested_ = false;  // the window was closed during the operation
};

}  // namespace ui
