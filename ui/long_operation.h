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
//
// Scopes nest safely: only the outermost one starts and ends all of this, so
// an Esc already pressed is never forgotten and nothing is taken down while
// the outer operation still runs.
//
// The progress loop processes every event, and not everything that reaches
// a control is user input: an accessibility press or set-text, a timer, a
// queued call. So the guard also holds the window's controls still
// (HoldStill): while an operation runs no handler starts (Admits), and a
// field's text or a box's tick changed by anything but the operation itself
// is put back at once, as if the request had never come, the way dropped
// input never arrives. An accessibility press completes a tenth of a second
// after it was asked for, so a click that began while the operation ran is
// refused even when it ends after it. The window's own close control is the
// exception: like the window system's close, it works at once, and a mouse
// click on it gets through while input is dropped.
//
//   during an operation        effect
//   press on a button          no handler runs (its click is refused)
//   toggle of a box            the tick is put back
//   set-text on a field        the text (and the font, the caret) put back
//   the operation's own write  stands (Writing)
//   click on the close control the window closes, the operation stops
#pragma once

#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QProgressBar>
#include <QString>

#include <vector>

class QAbstractButton;
class QEvent;
class QLineEdit;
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

  // The operation writing into a held control (its result, field B emptied
  // after a refusal): what it writes, and what follows from it, stands.
  class Writing {
   public:
    explicit Writing(LongOperationGuard& guard);
    ~Writing();
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

   private:
    LongOperationGuard& guard_;
  };

  // How long an operation runs before its progress is shown.
  static constexpr int kProgressDelayMs = 300;

  // The widget whose inside the progress bar covers; the bar is its child,
  // made here, hidden until an operation has run kProgressDelayMs.
  void SetProgressHost(QWidget& host);

  // Holds every button, check box and field inside area still while an
  // operation runs, except close_control, which keeps working. Called once
  // the window's own handlers are connected, so that a change is put back
  // after they have seen it (a blanked result is put back too).
  void HoldStill(QWidget& area, QAbstractButton& close_control);

  // Whether a click on control may start its handler now: always for the
  // close control; otherwise not while an operation runs, nor for a click
  // that began while one ran.
  bool Admits(const QObject* control) const;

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
  bool Holding() const { return depth_ > 0 && writing_ == 0; }
  bool Pending(const QObject* button) const;
  void TakeHeldState();
  void PutBack(std::size_t field);
  void PutBackTick(std::size_t box);
  bool ForCloseControl(const QObject* watched, const QEvent& event) const;

  struct HeldField {
    QPointer<QLineEdit> field;
    QString text;
    QFont font;
    int cursor = 0;
  };
  struct HeldBox {
    QPointer<QAbstractButton> box;
    bool checked = false;
  };

  int depth_ = 0;                // open scopes
  int writing_ = 0;              // open Writings
  bool busy_ = false;            // the busy cursor is up, the filter installed
  bool stop_requested_ = false;  // Esc or a close during the operation
  std::vector<HeldField> fields_;
  std::vector<HeldBox> boxes_;
  // Buttons pressed while an operation ran whose click has not ended yet.
  std::vector<QPointer<QAbstractButton>> pressed_;
  QPointer<QAbstractButton> close_control_;
  QElapsedTimer running_;        // since the scope opened
  QPointer<QProgressBar> progress_;
};

}  // namespace ui
