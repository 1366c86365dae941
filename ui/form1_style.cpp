// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form1_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "ui/form1_layout.h"

namespace ui {

namespace {

// The face of a button inside a classic bevel: a caption that needs more
// than the style's contents rectangle may use the whole width but these
// pixels at each side.
constexpr int kBevel = 2;

// The rectangle a button's caption is drawn in: the style's contents
// rectangle, or, where the caption is wider, as much of the face as it
// needs about the same centre.
QRect CaptionRect(const QRect& contents, const QStyleOption& option, const QWidget* widget) {
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option);
  if (button == nullptr || button->text.isEmpty() || widget == nullptr) return contents;
  const int needed = option.fontMetrics.horizontalAdvance(button->text.trimmed());
  if (needed <= contents.width()) return contents;
  const QRect face = widget->rect().adjusted(kBevel, 0, -kBevel, 0);
  const int width = std::min(needed, face.width());
  QRect wider(0, contents.top(), width, contents.height());
  wider.moveCenter(QPoint(face.center().x(), contents.center().y()));
  return wider;
}

// Whether two colours are told apart at a glance: their grey levels differ
// by at least this much (Breeze's flat field on its face: 3).
constexpr int kVisibleGreyStep = 24;
bool Distinct(const QColor& a, const QColor& b) {
  return std::abs(qGray(a.rgb()) - qGray(b.rgb())) >= kVisibleGreyStep;
}

// Whether the style's own field shows its edge against the window: on each
// side, one of its outer three pixels stands apart from the window colour
// (a frame, or a fill of other brightness), looked at on a picture of the
// field alone over that colour.
bool EdgeShows(const QStyle& style, const QStyleOption& option, const QWidget* widget) {
  const QSize size = option.rect.size();
  if (size.width() < 8 || size.height() < 8) return true;
  const QColor window = option.palette.color(QPalette::Window);
  QImage picture(size, QImage::Format_ARGB32_Premultiplied);
  picture.fill(window);
  {
    QPainter painter(&picture);
    QStyleOptionFrame at_origin;
    if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&option)) {
      at_origin = *frame;
    } else {
      at_origin.QStyleOption::operator=(option);
    }
    at_origin.rect = QRect(QPoint(0, 0), size);
    style.drawPrimitive(QStyle::PE_PanelLineEdit, &at_origin, &painter, widget);
  }
  const int w = size.width(), h = size.height();
  const auto side_shows = [&](auto pixel_at_depth) {
    for (int depth = 0; depth < 3; ++depth) {
      if (Distinct(pixel_at_depth(depth), window)) return true;
    }
    return false;
  };
  return side_shows([&](int d) { return picture.pixelColor(d, h / 2); }) &&
         side_shows([&](int d) { return picture.pixelColor(w - 1 - d, h / 2); }) &&
         side_shows([&](int d) { return picture.pixelColor(w / 2, d); }) &&
         side_shows([&](int d) { return picture.pixelColor(w / 2, h - 1 - d); });
}

// Between the window's colour and its text's, far enough from both to be
// seen in light and dark schemes alike.
QColor OwnFrameColour(const QPalette& palette) {
  const QColor window = palette.color(QPalette::Window);
  const QColor text = palette.color(QPalette::WindowText);
  const auto mix = [](int a, int b) { return (a * 6 + b * 4) / 10; };
  return QColor(mix(window.red(), text.red()), mix(window.green(), text.green()), mix(window.blue(), text.blue()));
}

// A new instance of the style the application has, by the name the style
// factory made it under: Breeze whether it came from QT_STYLE_OVERRIDE,
// from KDE's platform theme or from QApplication::setStyle. A proxy made
// without a base would make its own instead, from QT_STYLE_OVERRIDE or the
// platform's default, and keep it when the application's style changes.
// Null for a style the factory does not know by its name (one the
// application made itself): QProxyStyle then makes its own.
QStyle* ApplicationStyleInstance() {
  const QStyle* application = QApplication::style();
  const QString name = application != nullptr ? application->name() : QString();
  return name.isEmpty() ? nullptr : QStyleFactory::create(name);
}

}  // namespace

Form1Style::Form1Style() : QProxyStyle(ApplicationStyleInstance()) {}

int Form1Style::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* data) const {
  if (hint == SH_ToolTip_WakeUpDelay) return kHintPauseMs;
  return QProxyStyle::styleHint(hint, option, widget, data);
}

void Form1Style::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  QProxyStyle::drawPrimitive(element, option, painter, widget);
  if (element != PE_PanelLineEdit || EdgeShowsRemembered(*option, widget)) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  painter->setPen(QPen(OwnFrameColour(option->palette), 1));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
  painter->restore();
}

void Form1Style::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
  if (element == CE_PushButtonLabel) {
    if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
      QStyleOptionButton wider = *button;
      wider.rect = CaptionRect(option->rect, *option, widget);
      QProxyStyle::drawControl(element, &wider, painter, widget);
      return;
    }
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

QRect Form1Style::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
  const QRect rect = QProxyStyle::subElementRect(element, option, widget);
  return element == SE_PushButtonContents ? CaptionRect(rect, *option, widget) : rect;
}

bool Form1Style::EdgeShowsRemembered(const QStyleOption& option, const QWidget* widget) const {
  const FieldLook look{option.rect.width(), option.rect.height(), option.palette.cacheKey(),
                       static_cast<int>(option.state & (State_Enabled | State_HasFocus | State_MouseOver |
                                                        State_ReadOnly))};
  if (const auto found = edge_shows_.find(look); found != edge_shows_.end()) return found->second;
  const bool shows = EdgeShows(*baseStyle(), option, widget);
  edge_shows_.emplace(look, shows);
  return shows;
}

int WidthForCaption(const QCheckBox& box) {
  QStyleOptionButton option;
  option.initFrom(&box);
  option.text = box.text();
  const QRect contents = box.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &box);
  const int needed = box.fontMetrics().horizontalAdvance(box.text().trimmed());
  return box.width() + std::max(0, needed - contents.width());
}

}  // namespace ui
