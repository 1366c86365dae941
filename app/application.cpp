// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include <QAccessible>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <exception>

#include "app/shell.h"
#include "calc/decimal_separator.h"
#include "ui/window_accessibility.h"

namespace app {

void ReadDecimalSeparator() {
  calc::SetDecimalSeparator(
      calc::SeparatorFromLocaleText(QLocale::system().decimalPoint().toStdU16String()));
}

void LoadQtTranslations(QCoreApplication& application) {
  auto* translator = new QTranslator(&application);
  if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  // Before any widget: each one's interface is then the program's from the
  // first question on (Qt's own factory, installed with the application, is
  // asked after it and never answers).
  QAccessible::installFactory(&ui::WindowAccessible);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ReportException(std::current_exception());
    return false;
  }
}

bool Application::event(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) ReadDecimalSeparator();
  return QApplication::event(event);
}

}  // namespace app
