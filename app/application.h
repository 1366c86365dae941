// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: Qt's QApplication with the window's accessible
// interfaces (ui/window_accessibility.h), installed as it is made, and the
// two duties of our shell that belong where Qt dispatches events.
//
// - notify: the outer net for an exception that escapes an event handler
//   without passing through ApplicationShell::Dispatch (Qt's own widget code
//   is built without exception support, so this is the last resort, not the
//   normal path). It resets the floating-point environment and shows the
//   error box, and the event loop goes on.
// - event: the decimal separator is read again when Qt reports a change of
//   the system locale.
#pragma once

#include <QApplication>

namespace app {

// The separator of the user's numeric locale: the first and only character
// of its decimal point, "." when that is longer.
void ReadDecimalSeparator();

// Loads Qt's own translations (context menus of the fields, standard dialog
// buttons) for the user's language; missing translations leave English.
void LoadQtTranslations(QCoreApplication& application);

class Application final : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

 protected:
  bool event(QEvent* event) override;
};

}  // namespace app
