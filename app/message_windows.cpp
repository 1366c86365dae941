// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/message_windows.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "ui/qt_text.h"
#include "ui/texts.h"

namespace app {

using ui::ToQString;

namespace {

QRect AvailableGeometry(const QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

// A frameless read-only view of a plain text, sized to it: the text's own
// width when it fits in max_width, else max_width with the lines wrapped at
// word boundaries or, inside a run too long for a line, anywhere; the height
// of all lines, or max_height and a vertical scroll bar (within max_width).
// A label cannot wrap inside a run nor scroll, hence a text view.
QTextEdit* NewTextView(QWidget* parent, const QString& text, int max_width, int max_height) {
  auto* view = new QTextEdit(parent);
  view->setObjectName(QStringLiteral("Text"));
  view->setReadOnly(true);
  view->setFrameShape(QFrame::NoFrame);
  view->setFocusPolicy(Qt::ClickFocus);
  view->setAutoFillBackground(false);
  view->viewport()->setAutoFillBackground(false);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  view->setFont(QApplication::font("QMessageBoxLabel"));
  view->document()->setDocumentMargin(0);
  view->setPlainText(text);

  // Measured on a document of its own: the view's document is laid out to
  // the view's current width, not to the text's.
  QTextDocument measure;
  measure.setDefaultFont(view->font());
  measure.setDocumentMargin(0);
  QTextOption option = measure.defaultTextOption();
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  measure.setDefaultTextOption(option);
  measure.setPlainText(text);
  const auto height_at = [&measure](int width) {
    measure.setTextWidth(width);
    return static_cast<int>(std::ceil(measure.size().height()));
  };
  max_width = std::max(max_width, 120) - 2;  // the caret's pixels below are within it
  int width = std::min(static_cast<int>(std::ceil(measure.idealWidth())), max_width);
  int height = height_at(width);
  if (height > max_height) {
    const int bar = view->verticalScrollBar()->sizeHint().width();
    width = std::min(width, max_width - bar);
    height = max_height;
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    width += bar;
  } else {
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // A pixel each way for the caret the view reserves.
  view->setFixedSize(width + 2, height + 2);
  return view;
}

// Window managers draw a dialog's caption in a bold font of their own beside
// its title-bar buttons, and elide it where that leaves too little room:
// openbox shows the icon, iconify, maximise and close even on a dialog (over
// a 138-pixel "не задан операнд" the caption read "П…Н"), and mutter 48
// centres the caption between buttons on both sides (with the PT fonts
// alone it read "ПЕСКО…" over a 174-pixel message measured in the
// application's font). Which font that is, is the window manager's own
// setting (GNOME's Cantarell Bold 11 pt, KDE's Noto Sans 10 pt, Xfce's and
// openbox's Sans Bold 9 and 8 pt), and a family missing here is drawn in
// what fontconfig gives for it, as it is here. So a message window is at
// least as wide as its caption in each of those families and in the
// application's font, made bold, at the largest of those sizes, with room on
// either side of it for three buttons, each a line and a half wide.
constexpr double kLargestTitlePoints = 11;

int WidthForCaption(const QString& caption) {
  const QFont application = QApplication::font();
  const double points = std::max(kLargestTitlePoints, application.pointSizeF());
  int width = 0;
  for (const QString& family : {application.family(), QStringLiteral("Cantarell"), QStringLiteral("Noto Sans"),
                                QStringLiteral("sans-serif")}) {
    QFont title(family);
    title.setStyleHint(QFont::SansSerif);
    title.setPointSizeF(points);
    title.setBold(true);
    const QFontMetrics metrics(title);
    width = std::max(width, metrics.horizontalAdvance(caption) + 2 * 3 * (metrics.height() * 3 / 2));
  }
  return width;
}

// The information message: a dialog of our own, because its button says
// "OK" in every language and it has no icon beside its text.
class InformationMessage final : public QDialog {
 public:
  explicit InformationMessage(const QString& text)
      : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("InformationMessage"));
    setWindowTitle(ToQString(ui::kApplicationTitle));
    setWindowModality(Qt::ApplicationModal);
    setAccessibleName(ToQString(ui::kApplicationTitle));
    setAccessibleDescription(text);

    const QRect available = AvailableGeometry(*this);
    QTextEdit* view = NewTextView(this, text, available.width() / 2 - 40, available.height() * 2 / 3);
    view->setAccessibleName(text);

    // The standard OK button, so that it looks as the error box's does: with
    // the style's icon where the style puts icons on dialog buttons (KDE's,
    // and Qt's own styles under most desktops' platform themes), without
    // one where it does not (GNOME's), as in every other dialog there.
    // Only its caption is ours.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(true);
    QPushButton* button = buttons->button(QDialogButtonBox::Ok);
    button->setText(ToQString(ui::kOkButtonCaption));
    button->setObjectName(QStringLiteral("OK"));
    button->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(view);
    column->addWidget(buttons);
    const QMargins margins = column->contentsMargins();
    column->addStrut(WidthForCaption(windowTitle()) - margins.left() - margins.right());
    button->setFocus();

    adjustSize();
    move(available.center() - QPoint(width() / 2, height() / 2));
  }
};

// The error box: the toolkit's message box, as the user knows it from other
// programs. Qt sizes it for ordinary texts; for a text that would make it
// wider than half the screen (a long unbroken run: Qt widens the box up to
// the whole screen, and the label still clips the run, because QLabel lays
// its text out again at word boundaries whenever it is resized) or taller
// than two thirds of it, a text view stands in for the box's label in the
// label's cell, and the box keeps to half the screen's width.
class ErrorBox final : public QMessageBox {
 public:
  explicit ErrorBox(const QString& text) : QMessageBox(nullptr) {
    setObjectName(QStringLiteral("ErrorBox"));
    setWindowTitle(ToQString(ui::kApplicationTitle));
    setWindowModality(Qt::ApplicationModal);
    setIcon(QMessageBox::Critical);
    setTextFormat(Qt::PlainText);  // before the text, so it is never read as markup
    setText(text);
    setStandardButtons(QMessageBox::Ok);
    setDefaultButton(QMessageBox::Ok);
    setEscapeButton(QMessageBox::Ok);
    // Selectable whatever the style says: a click into the text, Ctrl+A and
    // Ctrl+C copy the message, and Enter still reaches OK.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setAccessibleDescription(text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Since Qt 6.6 a platform theme may show a message box as a native
    // dialog of its own, which would bypass the sizing below and the plain
    // text. Before 6.6 a message box is always Qt's.
    setOption(QMessageBox::Option::DontUseNativeDialog);
#endif
  }

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // Qt sizes and places the box here
    if (!event->spontaneous()) KeepOnScreen();
  }

 private:
  void KeepOnScreen() {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (label == nullptr || grid == nullptr) return;  // a layout we do not know: Qt's
    const QRect available = AvailableGeometry(*this);
    const int max_width = available.width() / 2;
    const int max_text_height = available.height() * 2 / 3;
    if (view_ == nullptr) {
      if (width() <= max_width && label->height() <= max_text_height) return;
      const int beside_text = width() - label->width();
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
      view_ = NewTextView(this, text(), max_width - beside_text, max_text_height);
      view_->setAccessibleName(ToQString(ui::kMessageTextName));
      label->hide();
      grid->addWidget(view_, row, column, rows, columns);
      view_->show();  // now, not when the event loop gets to it: it is measured below
    }
    grid->activate();
    const QSize size = grid->totalMinimumSize();
    setFixedSize(size);
    move(available.center() - QPoint(size.width() / 2, size.height() / 2));
  }

  QTextEdit* view_ = nullptr;
};

// Shows one window modally, then gives the activation back to the window
// that had it: the message belongs to the application, not to a window, so
// Qt would not, and without a window manager nobody else does. Qt 6.4 is
// also told at once (QApplication::setActiveWindow, deprecated since 6.5);
// later versions take it from the platform, which activateWindow asks.
template <typename Window>
void Show(std::u16string_view text) {
  const QPointer<QWidget> was_active = QApplication::activeWindow();
  {
    Window window(ToQString(text));
    window.exec();
  }
  if (was_active != nullptr && was_active->isVisible()) {
    was_active->activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    QApplication::setActiveWindow(was_active);
#endif
  }
}

}  // namespace

void ShowInformationMessage(std::u16string_view text) { Show<InformationMessage>(text); }

void ShowErrorBox(std::u16string_view text) { Show<ErrorBox>(text); }

}  // namespace app
