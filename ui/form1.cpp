// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QSvgRenderer>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "ui/form1_layout.h"
#include "ui/key_filter.h"

// The artwork is compiled into this static library; its initialiser must be
// named at global scope.
static void InitPeskolinResources() { Q_INIT_RESOURCE(peskolin); }

namespace ui {

namespace {

QString ToQString(std::u16string_view text) {
  return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

QString ToQString(std::string_view latin1) {
  return QLatin1String(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

// The eleven operation buttons: which operation each one asks for.
struct OperationButton {
  const char* name;
  calc::Operation code;
};
constexpr std::array<OperationButton, 11> kOperationButtons{{
    {"Button12", calc::Operation::kAdd},
    {"Button13", calc::Operation::kSubtract},
    {"Button14", calc::Operation::kMultiply},
    {"Button15", calc::Operation::kDivide},
    {"Button17", calc::Operation::kSine},
    {"Button18", calc::Operation::kCosine},
    {"Button19", calc::Operation::kTangent},
    {"Button20", calc::Operation::kCotangent},
    {"Button21", calc::Operation::kSquareRoot},
    {"Button23", calc::Operation::kSquare},
    {"Button1", calc::Operation::kPower},
}};

// The digit pad and the comma button: the character each appends to field A.
struct PadButton {
  const char* name;
  char16_t character;
};
constexpr std::array<PadButton, 11> kPadButtons{{
    {"Button2", u'0'}, {"Button3", u'1'}, {"Button4", u'2'}, {"Button5", u'3'},
    {"Button6", u'4'}, {"Button7", u'5'}, {"Button8", u'6'}, {"Button9", u'7'},
    {"Button10", u'8'}, {"Button11", u'9'},
    {"Button25", u','},  // always a comma, whatever the decimal separator
}};

constexpr std::u16string_view kAboutMessage =
    u"ПЕСКОЛИН v2.0 — калькулятор с 80-битной арифметикой; "
    u"разработка: команда ПЕСКОЛИН, интерфейс на Qt.";

// Tooltips appear after the pointer has rested kHintPauseMs on an edit.
class HintTimingStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return kHintPauseMs;
    return QProxyStyle::styleHint(hint, option, widget, data);
  }
};

// The main window is a scroll area (so that it scrolls when made small), and
// Qt gives scroll areas the accessible role of a filler; screen readers
// announce a window's title only for a window or frame, so Form1 is
// presented as a window.
QAccessibleInterface* Form1Accessible(const QString&, QObject* object) {
  if (object == nullptr || !object->isWidgetType() || object->objectName() != QLatin1String("Form1")) {
    return nullptr;
  }
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

QPixmap RenderSvg(QSvgRenderer& renderer, int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  renderer.render(&painter, QRectF(0, 0, side, side));
  return pixmap;
}

}  // namespace

QIcon ApplicationIcon() {
  InitPeskolinResources();
  QSvgRenderer renderer(QStringLiteral(":/icons/peskolin.svg"));
  QIcon icon;
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(RenderSvg(renderer, side));
  return icon;
}

// Shows the busy cursor for the rest of an operation once a long a^b has
// asked to keep the window painted, and takes it down however the operation
// ends.
class TForm1::BusyCursorGuard {
 public:
  explicit BusyCursorGuard(TForm1& form) : form_(form) {}
  ~BusyCursorGuard() {
    if (form_.busy_) {
      qApp->removeEventFilter(&form_);
      QGuiApplication::restoreOverrideCursor();
    }
    form_.busy_ = false;
  }
  BusyCursorGuard(const BusyCursorGuard&) = delete;
  BusyCursorGuard& operator=(const BusyCursorGuard&) = delete;

 private:
  TForm1& form_;
};

TForm1::TForm1(calc::CalculatorState& state, Shell& shell, QWidget* parent)
    : QScrollArea(parent), state_(state), shell_(shell) {
  InitPeskolinResources();
  static const bool accessible_factory_installed = (QAccessible::installFactory(&Form1Accessible), true);
  (void)accessible_factory_installed;
  setObjectName(QStringLiteral("Form1"));
  // Caption only: no system menu, no minimise, maximise or close button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(ToQString(kForm1Caption));
  setWindowIconText(QStringLiteral("ПЕСКОЛИН"));
  setWindowIcon(ApplicationIcon());
  // No accessible name of its own: a screen reader then names the window by
  // its caption, as it is shown in the title bar.

  // The window font, scaled from 96 dpi to the screen's logical dpi; HiDPI
  // screens are served by Qt's device pixel ratio on top of that.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
  QFont window_font(ToQString(kWindowFontFamily));
  window_font.setPixelSize(std::max(1, static_cast<int>(std::lround(kWindowFontPixels * dpi / 96.0))));
  setFont(window_font);
  // The font actually obtained decides the layout scale: if "0" is not 13
  // pixels high in it, positions, sizes and own fonts follow its height.
  const int text_height = QFontMetrics(font()).height();
  scale_ = text_height == kDesignTextHeight ? 1.0 : static_cast<double>(text_height) / kDesignTextHeight;

  // The button face colour behind the controls, as in a dialog.
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);

  client_ = new QWidget;
  client_->setObjectName(QStringLiteral("ClientArea"));
  client_->setAutoFillBackground(true);
  BuildControls();
  setWidget(client_);  // from here on the scroll area owns it
  ConnectHandlers();

  move(kForm1Left, kForm1Top);
  resize(kForm1ClientWidth, kForm1ClientHeight);
  Edit1->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() = default;

template <typename T>
T* TForm1::Control(const char* name) const {
  T* control = client_->findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
  Q_ASSERT_X(control != nullptr, "TForm1", name);
  return control;
}

void TForm1::BuildControls() {
  const auto scaled = [this](int pixels) { return static_cast<int>(std::lround(pixels * scale_)); };
  hint_style_ = new HintTimingStyle;
  hint_style_->setParent(this);

  QFont edit_font = font();
  edit_font.setPixelSize(scaled(kEditFontPixels));
  QFont bold_font = font();
  bold_font.setPixelSize(scaled(kWindowFontPixels));
  bold_font.setBold(true);

  std::vector<std::pair<int, QWidget*>> tab_order;
  QSize extent;
  for (const ControlLayout& layout : kForm1Controls) {
    const QString caption = ToQString(layout.caption);
    QWidget* control = nullptr;
    switch (layout.kind) {
      case ControlKind::kLabel: {
        auto* label = new QLabel(caption, client_);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        control = label;
        break;
      }
      case ControlKind::kPicture:
        control = new PictureButton(caption, client_);
        break;
      case ControlKind::kEdit: {
        auto* edit = new QLineEdit(client_);
        // No length limit: a paste is never cut short, and the pad can always
        // append (QLineEdit would stop at 32767 characters).
        edit->setMaxLength(std::numeric_limits<int>::max());
        edit->setFont(edit_font);
        edit->setToolTip(ToQString(layout.hint));
        edit->setStyle(hint_style_);
        edit->installEventFilter(this);
        control = edit;
        break;
      }
      case ControlKind::kButton: {
        auto* button = new QPushButton(caption, client_);
        button->setAutoDefault(false);  // no button is the default one
        button->installEventFilter(this);
        if (layout.name == "Button25") button->setFont(bold_font);
        control = button;
        break;
      }
      case ControlKind::kCheckBox:
        control = new QCheckBox(caption, client_);
        break;
    }
    control->setObjectName(ToQString(layout.name));
    control->setAccessibleName(ToQString(layout.accessible_name));
    QRect geometry(scaled(layout.left), scaled(layout.top), scaled(layout.width), scaled(layout.height));
    if (layout.kind == ControlKind::kLabel) {
      // Labels size themselves to their caption in the font obtained, which
      // is wider than the one the stored widths were measured in.
      const QFontMetrics metrics(control->font());
      geometry.setSize({metrics.horizontalAdvance(caption), metrics.height()});
    }
    control->setGeometry(geometry);
    extent = extent.expandedTo(QSize(geometry.right() + 1, geometry.bottom() + 1));
    if (layout.tab == kNoTab) {
      control->setFocusPolicy(Qt::NoFocus);
    } else {
      tab_order.emplace_back(layout.tab, control);
    }
    if (layout.hidden) control->hide();
  }
  // Scroll bars appear once the client area is smaller than the controls.
  client_->setMinimumSize(extent);

  std::sort(tab_order.begin(), tab_order.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < tab_order.size(); ++i) {
    QWidget::setTabOrder(tab_order[i - 1].second, tab_order[i].second);
  }

  Edit1 = Control<QLineEdit>("Edit1");
  Edit2 = Control<QLineEdit>("Edit2");
  Edit3 = Control<QLineEdit>("Edit3");
  CheckBox1 = Control<QCheckBox>("CheckBox1");
  CheckBox2 = Control<QCheckBox>("CheckBox2");
  Image1 = Control<PictureButton>("Image1");
  Image2 = Control<PictureButton>("Image2");
  CheckBox2->setChecked(true);  // degrees, although hidden at start
  // A screen reader hears each label with its field.
  Control<QLabel>("Label1")->setBuddy(Edit1);
  Control<QLabel>("Label2")->setBuddy(Edit2);
  Control<QLabel>("Label3")->setBuddy(Edit3);
}

void TForm1::ConnectHandlers() {
  // Every handler started by a signal goes through the shell, so that no
  // exception ever unwinds through Qt's signal emission.
  const auto dispatch = [this](auto handler) {
    return [this, handler] { shell_.Dispatch(handler); };
  };
  for (const OperationButton& button : kOperationButtons) {
    connect(Control<QPushButton>(button.name), &QPushButton::clicked, this,
            dispatch([this, button] { OperationClick(button.code); }));
  }
  for (const PadButton& button : kPadButtons) {
    connect(Control<QPushButton>(button.name), &QPushButton::clicked, this,
            dispatch([this, button] { PadClick(button.character); }));
  }
  connect(Control<QPushButton>("Button22"), &QPushButton::clicked, this,
          dispatch([this] { Button22Click(); }));
  // clicked, not toggled: it comes after a click or Space has flipped the tick.
  connect(CheckBox1, &QCheckBox::clicked, this, dispatch([this] { CheckBox1Click(); }));
  connect(Image1, &PictureButton::clicked, this, dispatch([this] { Image1Click(); }));
  connect(Image2, &PictureButton::clicked, this, dispatch([this] { Image2Click(); }));
  // The change handlers run inside whatever changed the text (typing, a
  // paste, or a handler setting it), like any code that sets it.
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(); });
}

// --- The window interface of Calculate -------------------------------------

std::u16string TForm1::FieldAText() const { return Edit1->text().toStdU16String(); }
std::u16string TForm1::FieldBText() const { return Edit2->text().toStdU16String(); }
bool TForm1::DegreesTicked() const { return CheckBox2->isChecked(); }

// Setting a text from code changes nothing when it is equal; otherwise the
// field's change handler runs once, before this returns.
void TForm1::SetResultText(std::u16string_view text) {
  const QString value = ToQString(text);
  if (Edit3->text() != value) Edit3->setText(value);
}

void TForm1::SetFieldBText(std::u16string_view text) {
  const QString value = ToQString(text);
  if (Edit2->text() != value) Edit2->setText(value);
}

void TForm1::ShowInformation(std::u16string_view text) { shell_.ShowInformation(text); }

bool TForm1::ContinueLongOperation(double /*done*/) {
  if (!busy_) {
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    qApp->installEventFilter(this);  // drops user input until the guard ends
    busy_ = true;
  }
  // Every event is processed, so the window paints and a close request from
  // the window system arrives (Qt counts it as user input, so excluding user
  // input here would hold it back until the loop had run to its end); the
  // application-wide filter drops keystrokes and clicks meanwhile.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !close_requested_;
}

namespace {
// Input a busy window does not take: the keyboard, the mouse, touch, drops.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}
}  // namespace

// --- Events ------------------------------------------------------------------

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (busy_ && IsUserInput(event->type())) return true;
  if (auto* field = qobject_cast<QLineEdit*>(watched)) {
    if (event->type() == QEvent::ToolTip) {
      // Shown just below the pointer, gone after kHintHideMs.
      const auto* help = static_cast<QHelpEvent*>(event);
      QToolTip::showText(help->globalPos(), field->toolTip(), field, QRect(), kHintHideMs);
      return true;
    }
    if (field == Edit1 || field == Edit2) {
      if (event->type() == QEvent::KeyPress) return OperandKeyPress(field, static_cast<QKeyEvent*>(event));
      if (event->type() == QEvent::InputMethod) {
        return OperandInputMethod(field, static_cast<QInputMethodEvent*>(event));
      }
    }
    return false;
  }
  if (auto* button = qobject_cast<QPushButton*>(watched)) {
    // With no default button, Enter clicks the focused button, as Space does.
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        button->click();
        return true;
      }
    }
  }
  return false;
}

void TForm1::closeEvent(QCloseEvent* event) {
  // No question is asked; a long a^b in progress sees this and stops.
  close_requested_ = true;
  event->accept();
}

// --- Handlers ------------------------------------------------------------------

void TForm1::OperationClick(calc::Operation code) {
  state_.OperationCode = static_cast<std::int32_t>(code);
  state_.UnaryMode = calc::Describe(code).unary;
  close_requested_ = false;
  const BusyCursorGuard busy_cursor(*this);
  calc::Calculate(state_, *this);
}

// The pad writes to the end of field A's whole text, wherever the focus,
// the caret or the selection are.
void TForm1::PadClick(char16_t character) { Edit1->setText(Edit1->text() + QChar(character)); }

// Edit1KeyPress and Edit2KeyPress: returns true when the key is swallowed.
bool TForm1::OperandKeyPress(QLineEdit* field, QKeyEvent* event) {
  if (!TypesCharacters(event->key(), event->text())) return false;
  const QString kept = FilterOperandText(event->text());
  if (kept == event->text()) return false;
  if (!kept.isEmpty()) {
    // Part of a multi-character text gets through, as if typed alone.
    QKeyEvent through(QEvent::KeyPress, event->key(), event->modifiers(), kept,
                      event->isAutoRepeat(), static_cast<quint16>(kept.size()));
    QCoreApplication::sendEvent(field, &through);
  }
  return true;
}

// Text committed by an input method passes the same filter as typed text.
bool TForm1::OperandInputMethod(QLineEdit* field, QInputMethodEvent* event) {
  QString kept = FilterOperandText(event->commitString());
  kept.remove(QChar(u'\b'));
  if (kept == event->commitString()) return false;
  QInputMethodEvent through(event->preeditString(), event->attributes());
  through.setCommitString(kept, event->replacementStart(), event->replacementLength());
  QCoreApplication::sendEvent(field, &through);
  return true;
}

void TForm1::Edit1Change() { Edit3->setText(QString()); }
void TForm1::Edit2Change() { Edit3->setText(QString()); }

// Reset: the operand fields only; the result goes blank through their change
// handlers, so it stays when both were empty already.
void TForm1::Button22Click() {
  Edit1->setText(QString());
  Edit2->setText(QString());
}

void TForm1::CheckBox1Click() {
  const bool engineering = CheckBox1->isChecked();
  for (const std::string_view name : kEngineeringBlock) Control<QWidget>(name.data())->setVisible(engineering);
}

void TForm1::Image1Click() { ShowInformation(kAboutMessage); }

void TForm1::Image2Click() { close(); }

}  // namespace ui
