#include "app/message_windows.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace app {

namespace {

QString ToQString(std::u16string_view text) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

// One message window. Its text sits in a frameless read-only text view
// rather than a label, because a label cannot wrap inside a long unbroken
// run (a pasted operand of thousands of digits) and cannot scroll.
class MessageWindow final : public QDialog {
 public:
  enum class Kind { kInformation, kError };

  MessageWindow(Kind kind, const QString& text)
      : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint) {
    setObjectName(kind == Kind::kError ? QStringLiteral("ErrorBox")
                                       : QStringLiteral("InformationMessage"));
    setWindowTitle(ToQString(kApplicationTitle));
    setWindowModality(Qt::ApplicationModal);
    setAccessibleName(ToQString(kApplicationTitle));
    setAccessibleDescription(text);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Icon"));
    int icon_width = 0;
    if (kind == Kind::kError) {
      const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
      icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                          .pixmap(QSize(side, side), devicePixelRatioF()));
      icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
      icon_width = side + 12;
    } else {
      icon->hide();
    }

    text_ = new QTextEdit(this);
    text_->setObjectName(QStringLiteral("Text"));
    text_->setReadOnly(true);
    text_->setFrameShape(QFrame::NoFrame);
    text_->setFocusPolicy(Qt::ClickFocus);
    text_->setAutoFillBackground(false);
    text_->viewport()->setAutoFillBackground(false);
    text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text_->setFont(QApplication::font("QMessageBoxLabel"));
    text_->document()->setDocumentMargin(0);
    text_->setPlainText(text);
    text_->setAccessibleName(text);
    SizeText(available.width() / 2 - icon_width - 40, available.height() * 2 / 3);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setCenterButtons(true);
    if (kind == Kind::kError) {
      button_ = buttons->addButton(QDialogButtonBox::Ok);
    } else {
      // The information message's button says "OK" in every language.
      button_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    }
    button_->setObjectName(QStringLiteral("OK"));
    button_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text_, 1);
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(row);
    column->addWidget(buttons);
    button_->setFocus();

    adjustSize();
    move(available.center() - QPoint(width() / 2, height() / 2));
  }

 private:
  // The text's own width when it fits in max_width, else max_width with the
  // lines wrapped; the height of all lines, or max_height and a scroll bar.
  void SizeText(int max_width, int max_height) {
    // Measured on a document of its own: the view's document is laid out
    // to the view's current width, not to the text's.
    QTextDocument measure;
    measure.setDefaultFont(text_->font());
    measure.setDocumentMargin(0);
    QTextOption option = measure.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    measure.setDefaultTextOption(option);
    measure.setPlainText(text_->toPlainText());
    max_width = std::max(max_width, 120);
    const int natural = static_cast<int>(std::ceil(measure.idealWidth()));
    int width = std::min(natural, max_width);
    measure.setTextWidth(width);
    int height = static_cast<int>(std::ceil(measure.size().height()));
    if (height > max_height) {
      height = max_height;
      text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      width += text_->verticalScrollBar()->sizeHint().width();
    } else {
      text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // A pixel each way for the caret the view reserves.
    text_->setFixedSize(width + 2, height + 2);
  }

  QTextEdit* text_ = nullptr;
  QPushButton* button_ = nullptr;
};

// Shows one window modally, then gives the activation back to the window
// that had it: the message belongs to the application, not to a window, so
// Qt would not, and without a window manager nobody else does.
void Show(MessageWindow::Kind kind, std::u16string_view text) {
  const QPointer<QWidget> was_active = QApplication::activeWindow();
  {
    MessageWindow window(kind, ToQString(text));
    window.exec();
  }
  if (was_active != nullptr && was_active->isVisible()) {
    was_active->activateWindow();
    QApplication::setActiveWindow(was_active);
  }
}

}  // namespace

void ShowInformationMessage(std::u16string_view text) { Show(MessageWindow::Kind::kInformation, text); }

void ShowErrorBox(std::u16string_view text) { Show(MessageWindow::Kind::kError, text); }

}  // namespace app
