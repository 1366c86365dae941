// SPDX-License-Identifier: GPL-3.0-or-later
// The application shell's side of the window's Shell interface, and the one
// routine that turns an escaped exception into the error box.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "ui/shell.h"

namespace app {

// The text the error box shows for an exception: our own kinds by their
// UTF-16 message, any other std::exception by what() (UTF-8), anything else
// by a fixed text; each with the full stop rule of calc::ErrorBoxText.
std::u16string ErrorBoxTextFor(const std::exception_ptr& exception);

// Resets the floating-point environment and shows the error box; the caller
// then goes on with the next event. Never throws.
void ReportException(const std::exception_ptr& exception) noexcept;

class ApplicationShell final : public ui::Shell {
 public:
  void Dispatch(const std::function<void()>& handler) override;
  void ShowInformation(std::u16string_view text) override;
};

}  // namespace app
