// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for the calculator's start-up: a bare Qt Widgets window with
// as many controls as the calculator's (three line edits and thirty push
// buttons, placed by hand) and nothing else: no icon, no pictures, no own
// fonts, no translations. bench/startup.sh starts it in turn with peskolin
// and compares the two; it closes on the window manager's close request.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  for (int row = 0; row < 3; ++row) {
    (new QLineEdit(&window))->setGeometry(8, 8 + row * 28, 446, 24);
  }
  for (int i = 0; i < 30; ++i) {
    auto* button = new QPushButton(QString::number(i), &window);
    button->setGeometry(8 + (i % 10) * 45, 96 + (i / 10) * 30, 41, 26);
  }
  window.resize(462, 190);
  window.show();
  return QApplication::exec();
}
