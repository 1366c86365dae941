// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "ui/artwork.h"
#include "ui/form1_layout.h"
#include "ui/form1_style.h"
#include "ui/input_gate.h"
#include "ui/key_filter.h"
#include "ui/picture_button.h"
#include "ui/qt_text.h"
#include "ui/result_announcement.h"
#include "ui/result_display.h"
#include "ui/texts.h"
#include "ui/window_font.h"
#include "ui/window_placement.h"
#include "ui/x11_window_functions.h"

namespace ui {

TForm1::TForm1(calc::CalculatorState& state, Shell& shell, QWidget* parent)
    : QScrollArea(parent), state_(state), shell_(shell) {
  setObjectName(ToQString(kForm1Name));
  // Caption only: no system menu, no minimise, maximise or close button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  KeepCalculatorWindowFunctions(*this);
  setWindowTitle(ToQString(kForm1Caption));
  setWindowIconText(ToQString(kApplicationTitle));
  setWindowIcon(ApplicationIcon());
  // No accessible name of its own: a screen reader then names the window by
  // its caption, as it is shown in the title bar.

  // The window font, scaled from 96 dpi to the screen's logical dpi; HiDPI
  // screens are served by Qt's device pixel ratio on top of that.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
  setFont(WindowFont(std::max(1, static_cast<int>(std::lround(kWindowFontPixels * dpi / 96.0)))));
  // The font actually obtained decides the layout scale: if "0" is taller
  // than 13 pixels in it, positions, sizes and own fonts follow its height.
  // A shorter font (Liberation Sans: 12) keeps the stored layout, whose
  // controls then have room to spare, rather than shrinking the window and
  // every control with it.
  const int text_height = QFontMetrics(font()).height();
  scale_ = text_height <= kDesignTextHeight ? 1.0 : static_cast<double>(text_height) / kDesignTextHeight;

  // The button face colour behind the controls, as in a dialog.
  QPalette face = palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  setPalette(face);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);

  // A child of the viewport from the start, so that every control is built
  // and measured in the window font rather than the application's.
  client_ = new QWidget(viewport());
  client_->setObjectName(QStringLiteral("ClientArea"));
  client_->setAutoFillBackground(true);
  BuildControls();
  setWidget(client_);
  ConnectHandlers();

  // The stored client size, scaled with the controls (so that all of them
  // show at start, whatever font was obtained), and never smaller than
  // they are; placed on the screen by that real size.
  move(kForm1Left, kForm1Top);
  resize(QSize(Scaled(kForm1ClientWidth), Scaled(kForm1ClientHeight)).expandedTo(client_->minimumSize()));
  KeepOnScreen(*this);
  field_a_->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() = default;

template <typename T>
T* TForm1::Control(const char* name) const {
  T* control = client_->findChild<T*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
  Q_ASSERT_X(control != nullptr, "TForm1", name);
  return control;
}

void TForm1::BuildControls() {
  style_ = new Form1Style;
  style_->setParent(this);
  std::vector<std::pair<int, QWidget*>> tab_order;
  for (const ControlLayout& layout : kForm1Controls) {
    QWidget* control = NewControl(layout);
    if (layout.font != kWindowFont) control->setFont(OwnFont(layout.font));
    control->setObjectName(ToQString(layout.name));
    control->setAccessibleName(ToQString(layout.accessible_name));
    if (layout.tab == kNoTab) {
      control->setFocusPolicy(Qt::NoFocus);
    } else {
      tab_order.emplace_back(layout.tab, control);
    }
    if (HiddenAtStart(layout)) control->hide();
  }
  PlaceControls();

  std::sort(tab_order.begin(), tab_order.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 1; i < tab_order.size(); ++i) {
    QWidget::setTabOrder(tab_order[i - 1].second, tab_order[i].second);
  }

  field_a_ = Control<QLineEdit>(NameOf(kFieldA));
  field_b_ = Control<QLineEdit>(NameOf(kFieldB));
  result_field_ = Control<QLineEdit>(NameOf(kResultField));
  result_display_ = new ResultDisplay(*result_field_);
  long_operation_ = std::make_unique<LongOperation>(*client_, *Control<QWidget>(NameOf(kClosesWindow)));
  long_operation_->SetProgressHost(*result_field_);
  engineering_box_ = Control<QCheckBox>(NameOf(kEngineeringBox));
  degrees_box_ = Control<QCheckBox>(NameOf(kDegreesBox));
  degrees_box_->setChecked(true);  // degrees, although hidden at start
  // A screen reader hears each label with its field.
  Control<QLabel>(NameOf(kFieldALabel))->setBuddy(field_a_);
  Control<QLabel>(NameOf(kFieldBLabel))->setBuddy(field_b_);
  Control<QLabel>(NameOf(kResultLabel))->setBuddy(result_field_);
}

// Each control at its stored place, scaled; labels and check boxes as wide
// as their captions need in the font and style they have now.
void TForm1::PlaceControls() {
  QSize extent;
  for (const ControlLayout& layout : kForm1Controls) {
    auto* control = Control<QWidget>(layout.name.data());
    QRect geometry(Scaled(layout.left), Scaled(layout.top), Scaled(layout.width), Scaled(layout.height));
    if (layout.kind == ControlKind::kLabel) {
      // Labels size themselves to their caption in the font obtained, which
      // is wider than the one the stored widths were measured in.
      const QFontMetrics metrics(control->font());
      geometry.setSize({metrics.horizontalAdvance(ToQString(layout.caption)), metrics.height()});
    }
    control->setGeometry(geometry);
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
      // A style's larger indicator would cut the caption short.
      geometry.setWidth(WidthForCaption(*box));
      control->setGeometry(geometry);
    }
    extent = extent.expandedTo(QSize(geometry.right() + 1, geometry.bottom() + 1));
  }
  // Scroll bars appear once the client area is smaller than the controls.
  client_->setMinimumSize(extent);
}

// The application's style changed while the window is open: the controls
// get a proxy on the new one (the old proxy's base is the old style), and
// what was measured in the old one is measured again: the check boxes'
// widths and the result's fit. Button captions are placed as they are drawn.
void TForm1::FollowApplicationStyle() {
  std::unique_ptr<QStyle> previous(style_);
  style_ = new Form1Style;
  style_->setParent(this);
  // Whichever controls NewControl gave the old proxy, and those alone.
  for (QWidget* control : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->style() == previous.get()) control->setStyle(style_);
  }
  previous.reset();
  PlaceControls();
  result_display_->Refit();
}

int TForm1::Scaled(int pixels) const { return static_cast<int>(std::lround(pixels * scale_)); }

QFont TForm1::OwnFont(ControlFont kind) const {
  QFont own = font();
  switch (kind) {
    case kWindowFont: break;
    case kBoldFont:
      own.setPixelSize(Scaled(kWindowFontPixels));
      own.setBold(true);
      break;
    case kEditFont: own.setPixelSize(Scaled(kEditFontPixels)); break;
  }
  return own;
}

// One control of its kind, with the kind's own settings.
QWidget* TForm1::NewControl(const ControlLayout& layout) {
  const QString caption = ToQString(layout.caption);
  switch (layout.kind) {
    case kLabel: {
      auto* label = new QLabel(caption, client_);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case kPicture:
      return new PictureButton(caption, client_);
    case kEdit: {
      auto* edit = new QLineEdit(client_);
      // No length limit: a paste is never cut short, and the pad can always
      // append (QLineEdit would stop at 32767 characters).
      edit->setMaxLength(std::numeric_limits<int>::max());
      edit->setToolTip(ToQString(layout.hint));
      edit->setStyle(style_);
      edit->installEventFilter(this);
      return edit;
    }
    case kButton: {
      auto* button = new QPushButton(caption, client_);
      button->setStyle(style_);
      button->setAutoDefault(false);  // no button is the default one
      button->installEventFilter(this);
      return button;
    }
    case kCheckBox: {
      auto* box = new QCheckBox(caption, client_);
      box->setStyle(style_);
      return box;
    }
  }
  Q_UNREACHABLE();
}

void TForm1::ConnectHandlers() {
  // Every handler started by a signal goes through the shell, so that no
  // exception ever unwinds through Qt's signal emission. A click runs only
  // when its button takes input: a screen reader's press completes a tenth
  // of a second after it was asked for, when an operation may have started
  // or a message opened meanwhile.
  const auto dispatch = [this](auto handler) {
    return [this, handler] {
      const auto* control = qobject_cast<const QWidget*>(sender());
      if (control == nullptr || TakesInput(*control)) shell_.Dispatch(handler);
    };
  };
  const auto dispatch_always = [this](auto handler) {
    return [this, handler] { shell_.Dispatch(handler); };
  };
  // Each clickable row's handler. A check box's runs on every flip of its
  // tick, once the tick is flipped: a click or Space, and also a screen
  // reader's toggle action, which flips it without a click.
  for (const ControlLayout& layout : kForm1Controls) {
    if (layout.does.handler == kNoHandler) continue;
    auto* control = Control<QAbstractButton>(layout.name.data());
    if (layout.kind == kCheckBox) {
      connect(control, &QAbstractButton::toggled, this, dispatch_always(ClickHandler(layout)));
    } else {
      connect(control, &QAbstractButton::clicked, this, dispatch(ClickHandler(layout)));
    }
  }
  // The change handler runs inside whatever changed the text (typing, a
  // paste, or a handler setting it), like any code that sets it.
  for (QLineEdit* operand : {field_a_, field_b_}) {
    connect(operand, &QLineEdit::textChanged, this, [this] { OperandChanged(); });
  }
}

std::function<void()> TForm1::ClickHandler(const ControlLayout& layout) {
  switch (layout.does.handler) {
    case kNoHandler: break;
    case kStartsOperation: return [this, code = layout.does.operation] { OperationClick(code); };
    case kAppendsCaption: return [this, character = layout.caption.front()] { PadClick(character); };
    case kResetsOperands: return [this] { ResetClick(); };
    case kSwitchesEngineering: return [this] { EngineeringClick(); };
    case kShowsAbout: return [this] { AboutClick(); };
    case kClosesWindow: return [this] { CloseClick(); };
  }
  return {};
}

// --- The window interface of Calculate -------------------------------------

std::u16string TForm1::FieldAText() const { return field_a_->text().toStdU16String(); }
std::u16string TForm1::FieldBText() const { return field_b_->text().toStdU16String(); }
bool TForm1::DegreesTicked() const { return degrees_box_->isChecked(); }

// The result is shown whole, from its first character (result_display.h).
// Setting a text from code changes nothing when it is equal; otherwise the
// field's change handler runs once, before this returns. A screen reader
// says it, the same result again included (result_announcement.h).
void TForm1::SetResultText(std::u16string_view text) {
  const QString result = ToQString(text);
  result_display_->Show(result);
  AnnounceResult(*result_field_, result);
}

void TForm1::SetFieldBText(std::u16string_view text) {
  const QString value = ToQString(text);
  if (field_b_->text() != value) field_b_->setText(value);
}

void TForm1::ShowInformation(std::u16string_view text) { shell_.ShowInformation(text); }

// --- Events ------------------------------------------------------------------

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (auto* field = qobject_cast<QLineEdit*>(watched)) {
    if (event->type() == QEvent::ToolTip) {
      // Shown just below the pointer, gone after kHintHideMs.
      const auto* help = static_cast<QHelpEvent*>(event);
      QToolTip::showText(help->globalPos(), field->toolTip(), field, QRect(), kHintHideMs);
      return true;
    }
    if (field == field_a_ || field == field_b_) {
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

void TForm1::changeEvent(QEvent* event) {
  QScrollArea::changeEvent(event);
  // The window itself keeps the application's style, and hears of its change.
  if (event->type() == QEvent::StyleChange && result_display_ != nullptr) FollowApplicationStyle();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // No question is asked; a long a^b in progress sees this and stops.
  long_operation_->Cancel();
  event->accept();
}

// --- Handlers ------------------------------------------------------------------

void TForm1::OperationClick(calc::Operation code) {
  state_.OperationCode = static_cast<std::int32_t>(code);
  state_.UnaryMode = calc::IsUnary(code);
  if (code != calc::Operation::kPower) {
    calc::CalculateInWindow(state_, *this);
    return;
  }
  // Up to two thousand million steps: on the worker, the window kept alive.
  long_operation_->Start(
      [state = state_, request = calc::ReadRequest(state_, *this)](calc::Progress& progress) noexcept {
        return calc::Calculate(state, request, &progress);
      },
      // Closed meanwhile, the close's cancel has made the outcome a cancelled
      // one, which shows nothing.
      [this](const calc::Outcome& outcome) {
        shell_.Dispatch([this, &outcome] { calc::ApplyOutcome(outcome, state_, *this); });
      });
}

// The pad writes to the end of field A's whole text, wherever the focus,
// the caret or the selection are.
void TForm1::PadClick(char16_t character) { field_a_->setText(field_a_->text() + QChar(character)); }

// The key filter of both operand fields: returns true when the key is
// swallowed.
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

// Any change of an operand blanks the result.
void TForm1::OperandChanged() { result_field_->setText(QString()); }

// Reset: the operand fields only; the result goes blank through their change
// handlers, so it stays when both were empty already.
void TForm1::ResetClick() {
  field_a_->setText(QString());
  field_b_->setText(QString());
}

void TForm1::EngineeringClick() {
  const bool engineering = engineering_box_->isChecked();
  for (const std::string_view name : kEngineeringBlock) Control<QWidget>(name.data())->setVisible(engineering);
}

void TForm1::AboutClick() { ShowInformation(kAboutMessage); }

void TForm1::CloseClick() { close(); }

}  // namespace ui
