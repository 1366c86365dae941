// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "ui/form1.h"
#include "ui/input_gate.h"

namespace ui {

namespace {

// The factor between Qt's device-independent pixels and the screen's device
// pixels where the screen's pixels are the X server's; 1 elsewhere.
double ScreenScale(const QScreen* screen) {
  if (screen == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return 1.0;
  return screen->devicePixelRatio();
}

// A position from the screen's pixels back into Qt's: the inverse of
// ToScreenPixels, for the points a client asks about.
QPoint FromScreenPixels(const QPoint& point, const QWidget& widget) {
  const QScreen* screen = widget.screen();
  const double scale = ScreenScale(screen);
  if (scale == 1.0) return point;
  const QPoint origin = screen->geometry().topLeft();
  const auto logical = [scale](int device, int from) {
    return from + static_cast<int>(std::floor((device - from) / scale));
  };
  return {logical(point.x(), origin.x()), logical(point.y(), origin.y())};
}

// A caption as a screen reader says it: its mnemonic marks gone ("&&" keeps
// one).
QString WithoutMnemonics(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') text.remove(i, 1);
  }
  return text;
}

// The key that a caption's mnemonic mark gives (Alt and the marked letter),
// or nothing.
QString MnemonicKey(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      ++i;
      continue;
    }
    return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) + text[i + 1];
  }
  return {};
}

// The base of every widget's interface: Qt's plain widget interface (name,
// description, state, relations, focus action, children) with the boxes and
// the points in the screen's pixels, the topmost child at a point, and the
// input rule over every action. A kind of control that is where a click
// reaches it, not in its whole widget, gives that as LogicalRect.
class WindowWidget : public QAccessibleWidget {
 public:
  explicit WindowWidget(QWidget* widget, QAccessible::Role role = QAccessible::Client)
      : QAccessibleWidget(widget, role) {}
  // Deleted by the factory as well as by Qt's cache.
  ~WindowWidget() override = default;

  QRect rect() const final { return ToScreenPixels(LogicalRect(), *widget()); }

  // The last child is drawn last, over the ones before it (a raised widget
  // is moved to the end): the first from the end that shows at the point is
  // the one there.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = childCount() - 1; i >= 0; --i) {
      QAccessibleInterface* candidate = child(i);
      if (candidate != nullptr && candidate->rect().contains(x, y)) return candidate;
    }
    return nullptr;
  }

  QStringList actionNames() const override {
    return TakesInput(*widget()) ? QAccessibleWidget::actionNames() : QStringList();
  }
  void doAction(const QString& action) override {
    if (TakesInput(*widget())) QAccessibleWidget::doAction(action);
  }

 protected:
  virtual QRect LogicalRect() const { return QAccessibleWidget::rect(); }
  // A point a client asks about, in Qt's pixels.
  QPoint Logical(const QPoint& screen_point) const { return FromScreenPixels(screen_point, *widget()); }
  QRect OnScreen(const QRect& logical) const { return ToScreenPixels(logical, *widget()); }
};

// A push button, a picture or a check box.
class Button final : public WindowWidget {
 public:
  explicit Button(QAbstractButton* button) : WindowWidget(button, QAccessible::Button) {
    addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)") : QStringLiteral("clicked()"));
  }

  QAccessible::Role role() const override {
    return Control().isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
  }

  QString text(QAccessible::Text t) const override {
    QString text;
    if (t == QAccessible::Name) {
      text = widget()->accessibleName();
      if (text.isEmpty()) text = WithoutMnemonics(Control().text());
    } else if (t == QAccessible::Accelerator) {
      const auto* push = qobject_cast<const QPushButton*>(&Control());
      if (push != nullptr && push->isDefault()) text = QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
      if (text.isEmpty()) text = MnemonicKey(Control().text());
    }
    return text.isEmpty() ? WindowWidget::text(t) : text;
  }

  QAccessible::State state() const override {
    QAccessible::State state = WindowWidget::state();
    const QAbstractButton& button = Control();
    state.checkable = button.isCheckable();
    state.checked = button.isChecked();
    state.pressed = button.isDown();
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) state.defaultButton = push->isDefault();
    return state;
  }

  QStringList actionNames() const override {
    if (!TakesInput(Control())) return {};
    QStringList names{Control().isCheckable() ? toggleAction() : pressAction()};
    return names << WindowWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (!TakesInput(Control())) return;
    if (action == pressAction()) {
      Control().animateClick();
    } else if (action == toggleAction()) {
      Control().toggle();
    } else {
      WindowWidget::doAction(action);
    }
  }

  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == pressAction()) return {Control().shortcut().toString()};
    return {};
  }

 protected:
  // A check box is where a click ticks it: its box and its caption.
  QRect LogicalRect() const override {
    const auto* box = qobject_cast<const QCheckBox*>(&Control());
    if (box == nullptr || !box->isVisible()) return WindowWidget::LogicalRect();
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    option.icon = box->icon();
    option.iconSize = box->iconSize();
    option.state |= box->isChecked() ? QStyle::State_On : QStyle::State_Off;
    const QRect click = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    return click.translated(box->mapToGlobal(QPoint(0, 0)));
  }

 private:
  QAbstractButton& Control() const { return *static_cast<QAbstractButton*>(widget()); }
};

// A text control's state: its text selectable, editable unless read-only.
QAccessible::State WithText(QAccessible::State state, bool read_only) {
  state.readOnly = read_only;
  state.editable = !read_only;
  state.selectableText = true;
  return state;
}

// The boundaries every text kind shares: the caret's offset (-2) as the
// offset it stands for.
class TextBoundaries : public QAccessibleTextInterface {
 public:
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return QAccessibleTextInterface::textBeforeOffset(At(offset), type, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return QAccessibleTextInterface::textAfterOffset(At(offset), type, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return QAccessibleTextInterface::textAtOffset(At(offset), type, start, end);
  }

 protected:
  int At(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

// An operand or result field.
class LineEdit final : public WindowWidget,
                       public TextBoundaries,
                       public QAccessibleEditableTextInterface {
 public:
  explicit LineEdit(QLineEdit* edit)
      : WindowWidget(edit, QAccessible::EditableText), repaints_(std::make_unique<Repaints>(caret_known_)) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
    edit->installEventFilter(repaints_.get());
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return WindowWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    const QString text = t == QAccessible::Value ? Edit().text() : QString();
    return text.isEmpty() ? WindowWidget::text(t) : text;
  }

  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      WindowWidget::setText(t, text);
      return;
    }
    if (!Writable()) return;
    QString checked = text;
    int position = 0;
    if (Edit().validator() != nullptr && Edit().validator()->validate(checked, position) != QValidator::Acceptable) {
      return;
    }
    Edit().setText(checked);
  }

  QAccessible::State state() const override { return WithText(WindowWidget::state(), Edit().isReadOnly()); }

  QStringList actionNames() const override {
    if (!TakesInput(Edit())) return {};
    return WindowWidget::actionNames();
  }

  // QAccessibleTextInterface: reading, the caret and the selection.
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0) return;
    *start = Edit().selectionStart();
    *end = *start + static_cast<int>(Edit().selectedText().size());
  }
  int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index == 0) Edit().deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) Edit().setSelection(start, end - start);
  }
  int cursorPosition() const override { return Edit().cursorPosition(); }
  void setCursorPosition(int position) override { Edit().setCursorPosition(position); }
  QString text(int start, int end) const override {
    if (start > end) return {};
    return Edit().text().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(Edit().text().size()); }

  // From the caret's place, the one position the line edit tells of, and the
  // text laid out once in the field's font: a whole field's boxes, as a
  // screen reader's range extents ask for them, take one layout, not one a
  // character.
  QRect characterRect(int offset) const override {
    const QLineEdit& edit = Edit();
    const QString shown = edit.text();
    if (offset < 0 || offset >= shown.size()) return {};
    LayOut(shown, edit.font());
    const qreal from = CaretX(offset);
    const qreal x = CaretMiddle() + from - CaretX(edit.cursorPosition());
    const int width = static_cast<int>(std::lround(CaretX(offset + 1) - from));
    const QRect box(static_cast<int>(std::lround(x)), edit.textMargins().top(), width,
                    QFontMetrics(edit.font()).height());
    return OnScreen(box.translated(edit.mapToGlobal(QPoint(0, 0))));
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Edit().cursorPositionAt(Edit().mapFromGlobal(Logical(point)));
  }
  void scrollToSubstring(int start, int end) override {
    Edit().setCursorPosition(end);
    Edit().setCursorPosition(start);
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;  // a line edit has no text attributes
    return {};
  }

  // QAccessibleEditableTextInterface: each a no-op when the field takes no
  // text now.
  void deleteText(int start, int end) override {
    if (Writable()) Edit().setText(Edit().text().remove(start, end - start));
  }
  void insertText(int offset, const QString& text) override {
    if (Writable()) Edit().setText(Edit().text().insert(offset, text));
  }
  void replaceText(int start, int end, const QString& text) override {
    if (Writable()) Edit().setText(Edit().text().replace(start, end - start, text));
  }

 private:
  QLineEdit& Edit() const { return *static_cast<QLineEdit*>(widget()); }
  bool Writable() const { return !Edit().isReadOnly() && TakesInput(Edit()); }

  // The field's one line of text, laid out again only when the text or the
  // font has changed (the same text shares its data: no comparison of the
  // characters while it stays).
  void LayOut(const QString& text, const QFont& font) const {
    const bool same_text = text.constData() == laid_out_text_.constData() && text.size() == laid_out_text_.size();
    if (layout_ != nullptr && same_text && font == layout_->font()) return;
    laid_out_text_ = text;
    layout_ = std::make_unique<QTextLayout>(text, font);
    QTextOption option = layout_->textOption();
    option.setTextDirection(Edit().layoutDirection());
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout_->setTextOption(option);
    layout_->beginLayout();
    layout_->createLine();
    layout_->endLayout();
    // Where each character has a glyph of its own, left to right (digits,
    // signs, letters: what the fields hold), the glyphs' places are the
    // caret's places, read once; otherwise the line is asked each time,
    // which sums the advances before the place.
    caret_x_.clear();
    if (layout_->textOption().textDirection() != Qt::LeftToRight) return;
    for (const QGlyphRun& run : layout_->glyphRuns()) {
      for (const QPointF& place : run.positions()) caret_x_.push_back(place.x());
    }
    if (caret_x_.size() != static_cast<std::size_t>(text.size())) {
      caret_x_.clear();
      return;
    }
    std::sort(caret_x_.begin(), caret_x_.end());
    caret_x_.push_back(layout_->lineAt(0).cursorToX(static_cast<int>(text.size())));
  }

  // Where the caret stands in the field. Its rectangle is wider than the
  // caret (Qt pads it for repainting): its middle is where the caret stands.
  // The line edit measures the text up to the caret for it; asked again only
  // once the text, the caret, the field's size or its text's place in it
  // may have moved it: the line edit scrolls its text as it paints it.
  int CaretMiddle() const {
    const QLineEdit& edit = Edit();
    const CaretKey key{laid_out_text_.constData(), laid_out_text_.size(), edit.cursorPosition(), edit.size(),
                       edit.textMargins(), edit.alignment()};
    if (!caret_known_ || caret_key_ != key) {
      caret_middle_ = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
      caret_key_ = key;
      caret_known_ = true;
    }
    return caret_middle_;
  }

  // Forgets the caret's place whenever the field is painted.
  class Repaints final : public QObject {
   public:
    explicit Repaints(bool& known) : known_(known) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) known_ = false;
      return false;
    }

   private:
    bool& known_;
  };

  // Where the caret stands before the character at `position`, in the
  // layout's coordinates.
  qreal CaretX(int position) const {
    if (!caret_x_.empty()) return caret_x_[static_cast<std::size_t>(position)];
    return layout_->lineAt(0).cursorToX(position);
  }

  mutable QString laid_out_text_;
  mutable std::unique_ptr<QTextLayout> layout_;
  mutable std::vector<qreal> caret_x_;
  struct CaretKey {
    const QChar* text;
    qsizetype size;
    int position;
    QSize field;
    QMargins margins;
    Qt::Alignment alignment;
    bool operator==(const CaretKey&) const = default;
  };
  mutable CaretKey caret_key_{};
  mutable bool caret_known_ = false;
  mutable int caret_middle_ = 0;
  std::unique_ptr<Repaints> repaints_;
};

// A label or the progress bar: something shown, not changed; a picture's
// description is its tooltip.
class Display : public WindowWidget, public QAccessibleImageInterface {
 public:
  using WindowWidget::WindowWidget;

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ImageInterface) return static_cast<QAccessibleImageInterface*>(this);
    return WindowWidget::interface_cast(t);
  }

  QAccessible::State state() const override {
    QAccessible::State state = WindowWidget::state();
    state.readOnly = true;
    return state;
  }

  QString imageDescription() const override { return widget()->toolTip(); }
  QSize imageSize() const override { return {}; }
  QPoint imagePosition() const override { return rect().topLeft(); }
};

// A label: its text, and the field it names (its buddy); the error box's
// icon is a picture, a tooltip a tooltip.
class Label final : public Display {
 public:
  explicit Label(QLabel* label) : Display(label, RoleOf(*label)) {}

  QAccessible::Role role() const override {
    if (!Text().pixmap().isNull()) return QAccessible::Graphic;
    return Display::role();
  }

  QString text(QAccessible::Text t) const override {
    QString text;
    if (t == QAccessible::Name) {
      text = widget()->accessibleName();
      if (text.isEmpty()) {
        const QLabel& label = Text();
        text = label.text();
        if (label.textFormat() == Qt::RichText || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
          QTextDocument document;
          document.setHtml(text);
          text = document.toPlainText();
        }
        if (label.buddy() != nullptr) text = WithoutMnemonics(text);
      }
    }
    return text.isEmpty() ? Display::text(t) : text;
  }

  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    auto relations = Display::relations(match);
    if ((match & QAccessible::Labelled) != 0 && Text().buddy() != nullptr) {
      if (QAccessibleInterface* buddy = QAccessible::queryAccessibleInterface(Text().buddy())) {
        relations.append({buddy, QAccessible::Labelled});
      }
    }
    return relations;
  }

  QSize imageSize() const override { return Text().pixmap().size(); }

 private:
  static QAccessible::Role RoleOf(const QLabel& label) {
    return label.inherits("QTipLabel") ? QAccessible::ToolTip : QAccessible::StaticText;
  }
  const QLabel& Text() const { return *static_cast<const QLabel*>(widget()); }
};

// A control with a value in a range, told as its value text too: `Base` is
// the kind's interface, `Range` its widget (the value, minimum and maximum
// of QProgressBar and QScrollBar alike).
template <typename Base, typename Range>
class Ranged : public Base, public QAccessibleValueInterface {
 public:
  Ranged(Range* range, QAccessible::Role role) : Base(range, role) {
    this->addControllingSignal(QStringLiteral("valueChanged(int)"));
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return Base::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return QString::number(Control().value());
    return Base::text(t);
  }

  QVariant currentValue() const override { return Control().value(); }
  QVariant maximumValue() const override { return Control().maximum(); }
  QVariant minimumValue() const override { return Control().minimum(); }

 protected:
  Range& Control() const { return *static_cast<Range*>(this->widget()); }
};

// The progress of a long a^b: its value among its steps.
class ProgressBar final : public Ranged<Display, QProgressBar> {
 public:
  explicit ProgressBar(QProgressBar* bar) : Ranged(bar, QAccessible::ProgressBar) {}

  // Any value between is one; screen readers take the step for the digits
  // they say, and a hundredth of the range says whole per cents.
  QVariant minimumStepSize() const override { return (Control().maximum() - Control().minimum()) / 100.0; }
  void setCurrentValue(const QVariant&) override {}  // shown, not set
};

// A scroll bar of the window or of a message's text view.
class ScrollBar final : public Ranged<WindowWidget, QScrollBar> {
 public:
  explicit ScrollBar(QScrollBar* bar) : Ranged(bar, QAccessible::ScrollBar) {}

  QVariant minimumStepSize() const override { return Control().singleStep(); }
  void setCurrentValue(const QVariant& value) override {
    if (TakesInput(Control())) Control().setValue(value.toInt());
  }
};

// A message's text view: read-only, several lines, read and selected as
// text; its lines are the lines it shows.
class TextView final : public WindowWidget,
                       public TextBoundaries,
                       public QAccessibleEditableTextInterface {
 public:
  explicit TextView(QTextEdit* view) : WindowWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return WindowWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return View().toPlainText();
    return WindowWidget::text(t);
  }
  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      WindowWidget::setText(t, text);
    } else if (Writable()) {
      View().setPlainText(text);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = WithText(WindowWidget::state(), View().isReadOnly());
    state.multiLine = true;
    return state;
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    const QTextCursor cursor = View().textCursor();
    if (index != 0 || !cursor.hasSelection()) return;
    *start = cursor.selectionStart();
    *end = cursor.selectionEnd();
  }
  int selectionCount() const override { return View().textCursor().hasSelection() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int index) override {
    if (index != 0) return;
    QTextCursor cursor = View().textCursor();
    cursor.clearSelection();
    View().setTextCursor(cursor);
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    QTextCursor cursor = View().textCursor();
    cursor.setPosition(Clamped(start));
    cursor.setPosition(Clamped(end), QTextCursor::KeepAnchor);
    View().setTextCursor(cursor);
  }
  int cursorPosition() const override { return View().textCursor().position(); }
  void setCursorPosition(int position) override {
    QTextCursor cursor = View().textCursor();
    cursor.setPosition(Clamped(position));
    View().setTextCursor(cursor);
  }
  QString text(int start, int end) const override {
    if (start > end) return {};
    return View().toPlainText().mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(View().toPlainText().size()); }

  // From the line the character is laid out in.
  QRect characterRect(int offset) const override {
    if (offset < 0 || offset >= characterCount()) return {};
    const QTextBlock block = View().document()->findBlock(offset);
    const QTextLayout* layout = block.layout();
    const int in_block = offset - block.position();
    const QTextLine line = layout != nullptr ? layout->lineForTextPosition(in_block) : QTextLine();
    if (!line.isValid()) return {};
    const qreal from = line.cursorToX(in_block);
    const qreal to = line.cursorToX(in_block + 1);
    QRectF box(std::min(from, to), line.y(), std::abs(to - from), line.height());
    box.translate(layout->position() - ScrolledBy());
    const QWidget& viewport = *View().viewport();
    return OnScreen(box.toAlignedRect().translated(viewport.mapToGlobal(QPoint(0, 0))));
  }
  int offsetAtPoint(const QPoint& point) const override {
    const QPoint in_view = View().viewport()->mapFromGlobal(Logical(point));
    if (!View().viewport()->rect().contains(in_view)) return -1;
    return View().cursorForPosition(in_view).position();
  }
  void scrollToSubstring(int start, int end) override {
    setCursorPosition(end);
    View().ensureCursorVisible();
    setCursorPosition(start);
    View().ensureCursorVisible();
  }
  // The character format's font and the paragraph's alignment, the parts a
  // message's plain text has, over the run of text that shares them.
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    if (offset < 0 || offset >= characterCount()) return {};
    const QTextBlock block = View().document()->findBlock(offset);
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
      const QTextFragment piece = fragment.fragment();
      if (offset < piece.position() || offset >= piece.position() + piece.length()) continue;
      *start = piece.position();
      *end = piece.position() + piece.length();
      return Attributes(piece.charFormat(), block.blockFormat());
    }
    return {};
  }

  // Lines as the view shows them, wrapped; words and the rest as text.
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    if (type != QAccessible::LineBoundary) return TextBoundaries::textAtOffset(offset, type, start, end);
    return Line(At(offset), start, end);
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    if (type != QAccessible::LineBoundary) return TextBoundaries::textBeforeOffset(offset, type, start, end);
    int line_start = 0;
    int line_end = 0;
    Line(At(offset), &line_start, &line_end);
    if (line_start <= 0) {
      *start = *end = -1;
      return {};
    }
    return Line(line_start - 1, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    if (type != QAccessible::LineBoundary) return TextBoundaries::textAfterOffset(offset, type, start, end);
    int line_start = 0;
    int line_end = 0;
    Line(At(offset), &line_start, &line_end);
    if (line_end >= characterCount()) {
      *start = *end = -1;
      return {};
    }
    return Line(line_end, start, end);
  }

  void deleteText(int start, int end) override { Replace(start, end, {}); }
  void insertText(int offset, const QString& text) override { Replace(offset, offset, text); }
  void replaceText(int start, int end, const QString& text) override { Replace(start, end, text); }

 private:
  QTextEdit& View() const { return *static_cast<QTextEdit*>(widget()); }
  bool Writable() const { return !View().isReadOnly() && TakesInput(View()); }
  int Clamped(int position) const { return std::clamp(position, 0, characterCount()); }
  QPointF ScrolledBy() const {
    return {static_cast<qreal>(View().horizontalScrollBar()->value()),
            static_cast<qreal>(View().verticalScrollBar()->value())};
  }

  void Replace(int start, int end, const QString& text) {
    if (!Writable()) return;
    QTextCursor cursor(View().document());
    cursor.setPosition(Clamped(start));
    cursor.setPosition(Clamped(end), QTextCursor::KeepAnchor);
    cursor.insertText(text);
  }

  // The shown line that holds `offset`, with its trailing space.
  QString Line(int offset, int* start, int* end) const {
    *start = *end = -1;
    const int count = characterCount();
    if (offset < 0 || offset > count) return {};
    const QTextBlock block = View().document()->findBlock(std::min(offset, std::max(count - 1, 0)));
    const QTextLayout* layout = block.layout();
    if (layout == nullptr) return {};
    const QTextLine line = layout->lineForTextPosition(std::min(offset, count) - block.position());
    if (!line.isValid()) return {};
    *start = block.position() + line.textStart();
    *end = std::min(*start + line.textLength(), count);
    // A paragraph's last line ends with its line break.
    if (line.lineNumber() == layout->lineCount() - 1 && *end < count) ++*end;
    return text(*start, *end);
  }

  static QString Attributes(const QTextCharFormat& format, const QTextBlockFormat& paragraph) {
    const QFont font = format.font();
    QString attributes = QStringLiteral("font-family:\"%1\";").arg(font.family());
    if (font.pointSize() > 0) attributes += QStringLiteral("font-size:%1pt;").arg(font.pointSize());
    attributes += QStringLiteral("font-weight:%1;")
                      .arg(font.weight() == QFont::Normal ? QStringLiteral("normal")
                           : font.weight() == QFont::Bold ? QStringLiteral("bold")
                                                          : QString::number(font.weight()));
    attributes += QStringLiteral("font-style:%1;")
                      .arg(font.style() == QFont::StyleItalic    ? QStringLiteral("italic")
                           : font.style() == QFont::StyleOblique ? QStringLiteral("oblique")
                                                                 : QStringLiteral("normal"));
    const auto vertical = format.verticalAlignment();
    attributes += QStringLiteral("text-position:%1;")
                      .arg(vertical == QTextCharFormat::AlignSuperScript ? QStringLiteral("super")
                           : vertical == QTextCharFormat::AlignSubScript ? QStringLiteral("sub")
                                                                         : QStringLiteral("baseline"));
    const Qt::Alignment alignment = paragraph.alignment();
    attributes += QStringLiteral("text-align:%1;")
                      .arg((alignment & Qt::AlignJustify) != 0   ? QStringLiteral("justify")
                           : (alignment & Qt::AlignHCenter) != 0 ? QStringLiteral("center")
                           : (alignment & Qt::AlignRight) != 0   ? QStringLiteral("right")
                                                                 : QStringLiteral("left"));
    return attributes;
  }
};

// The error box: an alert whose value is its message.
class AlertMessage final : public WindowWidget {
 public:
  explicit AlertMessage(QMessageBox* box) : WindowWidget(box, QAccessible::AlertMessage) {}

  QString text(QAccessible::Text t) const override {
    const auto& box = *static_cast<const QMessageBox*>(widget());
    QString text;
    if (t == QAccessible::Name) {
      text = WindowWidget::text(t);
      if (text.isEmpty()) text = box.text();
      return text;
    }
    if (t == QAccessible::Value) return box.text();
    if (t == QAccessible::Help) return box.informativeText();
    return WindowWidget::text(t);
  }
};

// A pop-up menu: its items are its actions.
class Menu final : public WindowWidget {
 public:
  explicit Menu(QMenu* menu) : WindowWidget(menu, QAccessible::PopupMenu) {}

  int childCount() const override { return static_cast<int>(Items().actions().size()); }
  QAccessibleInterface* child(int index) const override {
    const QList<QAction*> actions = Items().actions();
    if (index < 0 || index >= actions.size()) return nullptr;
    return QAccessible::queryAccessibleInterface(actions.at(index));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    return static_cast<int>(Items().actions().indexOf(qobject_cast<QAction*>(child->object())));
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAction* action = Items().actionAt(Items().mapFromGlobal(Logical({x, y})));
    if (action == nullptr || action->isSeparator()) return nullptr;
    return QAccessible::queryAccessibleInterface(action);
  }
  QString text(QAccessible::Text t) const override {
    const QString text = WindowWidget::text(t);
    return text.isEmpty() && t == QAccessible::Name ? Items().windowTitle() : text;
  }

 private:
  QMenu& Items() const { return *static_cast<QMenu*>(widget()); }
};

// One item of a pop-up menu (an action, not a widget): where the menu shows
// it, what it says, and its press.
class MenuItem final : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  MenuItem(QMenu* menu, QAction* action) : menu_(menu), action_(action) {}

  bool isValid() const override { return !menu_.isNull() && !action_.isNull(); }
  QObject* object() const override { return action_.data(); }
  QWindow* window() const override { return menu_->window()->windowHandle(); }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(menu_.data()); }
  int childCount() const override { return action_->menu() != nullptr ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 && action_->menu() != nullptr ? QAccessible::queryAccessibleInterface(action_->menu())
                                                     : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child != nullptr && child->object() == action_->menu() ? 0 : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    QAccessibleInterface* submenu = child(0);
    return submenu != nullptr && submenu->rect().contains(x, y) ? submenu : nullptr;
  }
  QRect rect() const override {
    const QRect in_menu = menu_->actionGeometry(action_);
    return ToScreenPixels(in_menu.translated(menu_->mapToGlobal(QPoint(0, 0))), *menu_);
  }
  QAccessible::Role role() const override {
    return action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = !menu_->isVisible() || !action_->isVisible();
    state.focused = menu_->activeAction() == action_;
    state.hotTracked = menu_->style()->styleHint(QStyle::SH_Menu_MouseTracking) != 0;
    state.disabled = action_->isSeparator() || !action_->isEnabled();
    state.checked = action_->isChecked();
    return state;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return WithoutMnemonics(action_->text());
    if (t == QAccessible::Accelerator) {
      const QKeySequence key = action_->shortcut();
      return key.isEmpty() ? MnemonicKey(action_->text()) : key.toString();
    }
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override {
    if (action_->isSeparator() || !TakesInput(*menu_)) return {};
    return {action_->menu() != nullptr ? showMenuAction() : pressAction()};
  }
  void doAction(const QString& name) override {
    if (!action_->isEnabled() || !TakesInput(*menu_)) return;
    if (name == pressAction()) {
      action_->trigger();
    } else if (name == showMenuAction()) {
      menu_->setActiveAction(action_);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<QMenu> menu_;
  QPointer<QAction> action_;
};

// The menu an action is an item of, if any.
QMenu* MenuOf(const QAction& action) {
  if (auto* menu = qobject_cast<QMenu*>(action.parent()); menu != nullptr && menu->actions().contains(&action)) {
    return menu;
  }
  for (QObject* holder : action.associatedObjects()) {
    if (auto* menu = qobject_cast<QMenu*>(holder)) return menu;
  }
  return nullptr;
}

}  // namespace

QRect ToScreenPixels(const QRect& rect, const QWidget& widget) {
  const QScreen* screen = widget.screen();
  const double scale = ScreenScale(screen);
  if (rect.isEmpty() || scale == 1.0) return rect;
  // Qt keeps each screen's top left corner where the X server has it and
  // scales from there; each edge goes to the device pixel nearest to it.
  const QPoint origin = screen->geometry().topLeft();
  const auto device = [scale](int logical, int from) {
    return from + static_cast<int>(std::lround((logical - from) * scale));
  };
  const int left = device(rect.x(), origin.x());
  const int top = device(rect.y(), origin.y());
  return {left, top, device(rect.x() + rect.width(), origin.x()) - left,
          device(rect.y() + rect.height(), origin.y()) - top};
}

namespace {

WindowWidget* InterfaceFor(QWidget* widget) {
  // The calculator window is a scroll area (so that it scrolls when made
  // small), which Qt presents as a filler; screen readers announce a
  // window's title only for a window or a frame.
  if (qobject_cast<TForm1*>(widget) != nullptr) return new WindowWidget(widget, QAccessible::Window);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return new Button(button);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return new LineEdit(edit);
  if (auto* label = qobject_cast<QLabel*>(widget)) return new Label(label);
  if (auto* bar = qobject_cast<QProgressBar*>(widget)) return new ProgressBar(bar);
  if (auto* bar = qobject_cast<QScrollBar*>(widget)) return new ScrollBar(bar);
  if (auto* view = qobject_cast<QTextEdit*>(widget)) return new TextView(view);
  if (auto* menu = qobject_cast<QMenu*>(widget)) return new Menu(menu);
  if (auto* box = qobject_cast<QMessageBox*>(widget)) return new AlertMessage(box);
  if (qobject_cast<QDialog*>(widget) != nullptr) return new WindowWidget(widget, QAccessible::Dialog);
  if (qobject_cast<QDialogButtonBox*>(widget) != nullptr) return new WindowWidget(widget, QAccessible::Grouping);
  // A bare frame draws a border; any other widget holds others (a viewport,
  // the client area, a scroll bar's place).
  const bool bare_frame = widget->metaObject() == &QFrame::staticMetaObject;
  return new WindowWidget(widget, bare_frame ? QAccessible::Border : QAccessible::Client);
}

}  // namespace

QAccessibleInterface* WindowAccessible(const QString&, QObject* object) {
  if (object == nullptr) return nullptr;
  if (auto* action = qobject_cast<QAction*>(object)) {
    QMenu* menu = MenuOf(*action);
    return menu != nullptr ? new MenuItem(menu, action) : nullptr;
  }
  if (!object->isWidgetType()) return nullptr;
  WindowWidget* made = InterfaceFor(static_cast<QWidget*>(object));
  // A widget being destroyed still sends events (it hides itself), after its
  // interface is gone from the cache; one made now would outlive it there.
  // Qt's widget interface knows a widget in its destructor.
  if (!made->isValid()) {
    delete made;
    return nullptr;
  }
  return made;
}

}  // namespace ui
