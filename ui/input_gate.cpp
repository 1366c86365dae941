// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/input_gate.h"

#include <QApplication>
#include <QWidget>

namespace ui {

bool TakesInput(const QWidget& control) {
  if (!control.isEnabled()) return false;
  // The message windows are modal for the whole application: while one is
  // open, only its own controls take input.
  const QWidget* modal = QApplication::activeModalWidget();
  return modal == nullptr || modal == control.window();
}

}  // namespace ui
