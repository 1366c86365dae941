// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/gated_accessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QValidator>

#include "ui/input_gate.h"
#include "ui/qt_text.h"
#include "ui/form1_layout.h"

namespace ui {

namespace {

// A caption's text as a screen reader says it: its mnemonic marks gone.
QString WithoutMnemonics(QString text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') text.remove(i, 1);  // "&&" keeps one
  }
  return text;
}

// A push button, a picture or a check box.
class GatedButton final : public QAccessibleWidget {
 public:
  explicit GatedButton(QAbstractButton* button) : QAccessibleWidget(button) {
    addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)") : QStringLiteral("clicked()"));
  }

  QAccessible::Role role() const override {
    return Button().isCheckable() ? QAccessible::CheckBox : QAccessible::Button;
  }

  QString text(QAccessible::Text t) const override {
    QString text;
    if (t == QAccessible::Name) {
      text = widget()->accessibleName();
      if (text.isEmpty()) text = WithoutMnemonics(Button().text());
    }
    return text.isEmpty() ? QAccessibleWidget::text(t) : text;
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const QAbstractButton& button = Button();
    state.checkable = button.isCheckable();
    state.checked = button.isChecked();
    state.pressed = button.isDown();
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) state.defaultButton = push->isDefault();
    return state;
  }

  // A check box is where a click ticks it: its box and its caption.
  QRect rect() const override {
    const auto* box = qobject_cast<const QCheckBox*>(&Button());
    if (box == nullptr || !box->isVisible()) return QAccessibleWidget::rect();
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    option.icon = box->icon();
    option.iconSize = box->iconSize();
    option.state |= box->isChecked() ? QStyle::State_On : QStyle::State_Off;
    const QRect click = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    return click.translated(box->mapToGlobal(QPoint(0, 0)));
  }

  QStringList actionNames() const override {
    if (!TakesInput(Button())) return {};
    QStringList names{Button().isCheckable() ? toggleAction() : pressAction()};
    return names << QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (!TakesInput(Button())) return;
    if (action == pressAction()) {
      Button().animateClick();
    } else if (action == toggleAction()) {
      Button().toggle();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

  QStringList keyBindingsForAction(const QString& action) const override {
    if (action == pressAction()) return {Button().shortcut().toString()};
    return {};
  }

 private:
  QAbstractButton& Button() const { return *static_cast<QAbstractButton*>(widget()); }
};

// An operand or result field.
class GatedLineEdit final : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
 public:
  explicit GatedLineEdit(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    const QString text = t == QAccessible::Value ? Edit().text() : QString();
    return text.isEmpty() ? QAccessibleWidget::text(t) : text;
  }

  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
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

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = Edit().isReadOnly();
    state.editable = !Edit().isReadOnly();
    state.selectableText = true;
    return state;
  }

  QStringList actionNames() const override {
    if (!TakesInput(Edit())) return {};
    return QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (TakesInput(Edit())) QAccessibleWidget::doAction(action);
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
  // From the caret's place, the one position the line edit tells of.
  QRect characterRect(int offset) const override {
    const QString character = text(offset, offset + 1);
    if (character.isEmpty()) return {};
    const QLineEdit& edit = Edit();
    const QFontMetrics metrics(edit.font());
    const QString shown = edit.text();
    // The caret's rectangle is wider than the caret (Qt pads it for
    // repainting): its middle is where the caret stands.
    const QRect caret = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                  metrics.horizontalAdvance(shown.left(edit.cursorPosition()));
    const QRect box(x, edit.textMargins().top(), metrics.horizontalAdvance(character), metrics.height());
    return box.translated(edit.mapToGlobal(QPoint(0, 0)));
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Edit().cursorPositionAt(Edit().mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int end) override {
    Edit().setCursorPosition(end);
    Edit().setCursorPosition(start);
  }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;  // a line edit has no text attributes
    return {};
  }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return QAccessibleTextInterface::textBeforeOffset(offset == -2 ? cursorPosition() : offset, type, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return QAccessibleTextInterface::textAfterOffset(offset == -2 ? cursorPosition() : offset, type, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
    return QAccessibleTextInterface::textAtOffset(offset == -2 ? cursorPosition() : offset, type, start, end);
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
};

}  // namespace

QAccessibleInterface* GatedControlAccessible(const QString&, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  if (widget->window()->objectName() != ToQString(kForm1Name)) return nullptr;
  if (auto* button = qobject_cast<QAbstractButton*>(object)) return new GatedButton(button);
  if (auto* edit = qobject_cast<QLineEdit*>(object)) return new GatedLineEdit(edit);
  return nullptr;
}

}  // namespace ui
