// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's own 33 controls built the plain way, for bench/startup.sh:
// each row of the stored layout (ui/form1_layout.h) as the stock Qt widget of
// its kind, at its stored place, in the window's fonts (the window font, its
// bold and the edits' larger size), the engineering block hidden; the two
// pictures as tool buttons with the style's own icons. Nothing else: no
// scroll area, no own painting, no artwork, no handlers, no icon. Beside the
// bare window (any 33 controls) and the calculator it shows what the
// calculator's controls cost by themselves and what its own code adds to
// them. It closes on the window manager's close request.
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStyle>
#include <QToolButton>
#include <QWidget>

#include "ui/form1_layout.h"

namespace {

QString Text(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QWidget* NewControl(const ui::ControlLayout& row, QWidget& window) {
  switch (row.kind) {
    case ui::kLabel:
      return new QLabel(Text(row.caption), &window);
    case ui::kPicture: {
      auto* picture = new QToolButton(&window);
      picture->setAutoRaise(true);
      picture->setIcon(window.style()->standardIcon(row.does.handler == ui::kClosesWindow
                                                        ? QStyle::SP_TitleBarCloseButton
                                                        : QStyle::SP_TitleBarContextHelpButton));
      return picture;
    }
    case ui::kEdit: {
      auto* edit = new QLineEdit(&window);
      edit->setToolTip(Text(row.hint));
      return edit;
    }
    case ui::kButton:
      return new QPushButton(Text(row.caption), &window);
    case ui::kCheckBox:
      return new QCheckBox(Text(row.caption), &window);
  }
  return new QWidget(&window);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("plain window"));
  QFont font(QString::fromLatin1(ui::kWindowFontFamily.data(), static_cast<qsizetype>(ui::kWindowFontFamily.size())));
  font.setPixelSize(ui::kWindowFontPixels);
  window.setFont(font);
  for (const ui::ControlLayout& row : ui::kForm1Controls) {
    QWidget* control = NewControl(row, window);
    if (row.font != ui::kWindowFont) {
      QFont own = font;
      own.setPixelSize(row.font == ui::kEditFont ? ui::kEditFontPixels : ui::kWindowFontPixels);
      own.setBold(row.font == ui::kBoldFont);
      control->setFont(own);
    }
    control->setAccessibleName(Text(row.accessible_name));
    control->setGeometry(row.left, row.top, row.width, row.height);
    control->setVisible(!ui::HiddenAtStart(row));
  }
  window.resize(ui::kForm1ClientWidth, ui::kForm1ClientHeight);
  window.show();
  return QApplication::exec();
}
