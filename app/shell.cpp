// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/shell.h"

#include <QString>

#include "app/message_windows.h"
#include "calc/errors.h"
#include "calc/fpu.h"
#include "ui/texts.h"

namespace app {

std::u16string ErrorBoxTextFor(const std::exception_ptr& exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const calc::Exception& error) {
    return calc::ErrorBoxText(error.Message());
  } catch (const std::exception& error) {
    return calc::ErrorBoxText(QString::fromUtf8(error.what()).toStdU16String());
  } catch (...) {
    return calc::ErrorBoxText(ui::kUnknownExceptionMessage);
  }
}

void ReportException(const std::exception_ptr& exception) noexcept {
  calc::ResetFloatingPointEnvironment();
  try {
    ShowErrorBox(ErrorBoxTextFor(exception));
  } catch (...) {
    // The box itself failed (out of memory): there is nothing left to show
    // it with, and the event loop must go on.
  }
}

void ApplicationShell::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    ReportException(std::current_exception());
  }
}

void ApplicationShell::ShowInformation(std::u16string_view text) { ShowInformationMessage(text); }

}  // namespace app
