// SPDX-License-Identifier: GPL-3.0-or-later
// What the window needs from the application shell: the one place where event
// handlers run, and the information message.
//
// TForm1 hands every handler it starts from a control's signal to Dispatch,
// so an exception leaving a handler (a bad operand text, an arithmetic fault)
// is caught by our own code before it can unwind through Qt's signal
// emission, which is compiled without exception support.
#pragma once

#include <functional>
#include <string_view>

namespace ui {

class Shell {
 public:
  virtual ~Shell() = default;

  // Runs one handler to completion. An exception that leaves it is shown in
  // the error box (after the floating-point environment has been reset) and
  // then forgotten: nothing is undone and nothing is retried.
  virtual void Dispatch(const std::function<void()>& handler) = 0;

  // The information message: modal, returns when the user has closed it.
  virtual void ShowInformation(std::u16string_view text) = 0;
};

}  // namespace ui
