// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible_screen_pixels.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <utility>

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

// Another factory's interface for one widget (Qt's own, mostly), passed
// through but for the boxes it gives, which it gives in screen pixels.
//
// Qt's cache files the wrapped interface under the widget as the factory
// below asks for it, then this one under the same widget. Every later
// question for the widget gets the one filed last (Qt 6.4 replaces the
// entry; from 6.6 on the cache keeps both and answers with the newer), so
// the bus sees only this one; the wrapped one is deleted with it.
class ScreenPixelsInterface final : public QAccessibleInterface, public QAccessibleTextInterface {
 public:
  ScreenPixelsInterface(QAccessibleInterface& wrapped, QWidget& widget)
      : wrapped_(&wrapped), wrapped_id_(QAccessible::uniqueId(&wrapped)), widget_(&widget) {}

  ~ScreenPixelsInterface() override {
    // From Qt 6.6 on the cache deletes every interface of a widget with it,
    // before only the last one; either way the wrapped one goes exactly once.
    if (QAccessible::accessibleInterface(wrapped_id_) == wrapped_) {
      QAccessible::deleteAccessibleInterface(wrapped_id_);
    }
  }

  bool isValid() const override {
    return !widget_.isNull() && QAccessible::accessibleInterface(wrapped_id_) == wrapped_ && wrapped_->isValid();
  }
  // Its own pointer: Qt's cache asks for the object while deleting
  // interfaces, when the wrapped one may be gone already.
  QObject* object() const override { return widget_.data(); }
  QWindow* window() const override { return wrapped_->window(); }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override {
    return wrapped_->relations(match);
  }
  QAccessibleInterface* focusChild() const override { return wrapped_->focusChild(); }
  // The point comes in screen pixels, as the children's boxes are.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      QAccessibleInterface* candidate = child(i);
      if (candidate != nullptr && candidate->isValid() && candidate->rect().contains(x, y)) return candidate;
    }
    return nullptr;
  }
  QAccessibleInterface* parent() const override { return wrapped_->parent(); }
  QAccessibleInterface* child(int index) const override { return wrapped_->child(index); }
  int childCount() const override { return wrapped_->childCount(); }
  int indexOfChild(const QAccessibleInterface* child) const override { return wrapped_->indexOfChild(child); }
  QString text(QAccessible::Text which) const override { return wrapped_->text(which); }
  void setText(QAccessible::Text which, const QString& text) override { wrapped_->setText(which, text); }
  QRect rect() const override { return OnScreen(wrapped_->rect()); }
  QAccessible::Role role() const override { return wrapped_->role(); }
  QAccessible::State state() const override { return wrapped_->state(); }
  QColor foregroundColor() const override { return wrapped_->foregroundColor(); }
  QColor backgroundColor() const override { return wrapped_->backgroundColor(); }
  void virtual_hook(int id, void* data) override { wrapped_->virtual_hook(id, data); }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) {
      return Text() != nullptr ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }
    return wrapped_->interface_cast(type);
  }

  // The text, as the wrapped interface has it; its character boxes in screen
  // pixels like the widget's.
  void selection(int index, int* start, int* end) const override { Text()->selection(index, start, end); }
  int selectionCount() const override { return Text()->selectionCount(); }
  void addSelection(int start, int end) override { Text()->addSelection(start, end); }
  void removeSelection(int index) override { Text()->removeSelection(index); }
  void setSelection(int index, int start, int end) override { Text()->setSelection(index, start, end); }
  int cursorPosition() const override { return Text()->cursorPosition(); }
  void setCursorPosition(int position) override { Text()->setCursorPosition(position); }
  QString text(int start, int end) const override { return Text()->text(start, end); }
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                           int* end) const override {
    return Text()->textBeforeOffset(offset, boundary, start, end);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                          int* end) const override {
    return Text()->textAfterOffset(offset, boundary, start, end);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
    return Text()->textAtOffset(offset, boundary, start, end);
  }
  int characterCount() const override { return Text()->characterCount(); }
  QRect characterRect(int offset) const override { return OnScreen(Text()->characterRect(offset)); }
  int offsetAtPoint(const QPoint& point) const override {
    return Text()->offsetAtPoint(QtGivesItsOwnPixels() ? FromScreenPixels(point, *widget_) : point);
  }
  void scrollToSubstring(int start, int end) override { Text()->scrollToSubstring(start, end); }
  QString attributes(int offset, int* start, int* end) const override {
    return Text()->attributes(offset, start, end);
  }

 private:
  QAccessibleTextInterface* Text() const { return wrapped_->textInterface(); }

  // Whether Qt's interfaces give this widget's boxes in Qt's own
  // device-independent pixels, as Qt 6.4 and 6.8 do; asked of Qt's plain
  // widget interface, whose box is the whole widget (a check box's own gives
  // only its indicator and text). A Qt that maps its boxes to the screen
  // itself gives another size under a scale, and nothing is scaled twice.
  bool QtGivesItsOwnPixels() const {
    struct QtsPlainInterface final : QAccessibleWidget {
      using QAccessibleWidget::QAccessibleWidget;
    };
    return !widget_.isNull() && QtsPlainInterface(widget_.data()).rect().size() == widget_->size();
  }

  QRect OnScreen(const QRect& box) const { return QtGivesItsOwnPixels() ? ToScreenPixels(box, *widget_) : box; }

  QAccessibleInterface* wrapped_;
  QAccessible::Id wrapped_id_;
  QPointer<QWidget> widget_;
};

// The widget whose interface the other factories are being asked for, by the
// factory below: it stays out of that question, and only that one (an
// interface built meanwhile for another widget is wrapped as usual).
QObject* asking_others_for = nullptr;

QAccessibleInterface* InScreenPixels(const QString&, QObject* object) {
  if (object == nullptr || !object->isWidgetType() || object == asking_others_for) return nullptr;
  QObject* const outer = std::exchange(asking_others_for, object);
  QAccessibleInterface* const theirs = QAccessible::queryAccessibleInterface(object);
  asking_others_for = outer;
  if (theirs == nullptr) return nullptr;
  return new ScreenPixelsInterface(*theirs, *static_cast<QWidget*>(object));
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

void ReportScreenPixelsOnAccessibilityBus() { QAccessible::installFactory(&InScreenPixels); }

}  // namespace ui
