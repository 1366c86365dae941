// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/result_announcement.h"

#include <QAccessible>
#include <QApplication>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QAccessibleAnnouncementEvent>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariantList>
#include <QVariantMap>
#endif

namespace ui {

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
namespace {

// The connection Qt's AT-SPI bridge opens to the accessibility bus, by the
// name it gives it, and the path it gives each object there: signals sent
// on it come from the objects a screen reader knows.
constexpr char kBridgeConnection[] = "a11y";
constexpr char kObjectPathPrefix[] = "/org/a11y/atspi/accessible/";

// AT-SPI's object:property-change:accessible-description from `object`.
void SendDescriptionChange(const QDBusConnection& bus, QAccessibleInterface& object, const QString& description) {
  QDBusMessage signal = QDBusMessage::createSignal(
      QLatin1String(kObjectPathPrefix) + QString::number(QAccessible::uniqueId(&object)),
      QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
  signal.setArguments({QStringLiteral("accessible-description"), 0, 0,
                       QVariant::fromValue(QDBusVariant(description)), QVariantMap()});
  bus.send(signal);
}

}  // namespace
#endif

void AnnounceResult([[maybe_unused]] QWidget& result_field, const QString& text) {
  if (!QAccessible::isActive() || text.isEmpty()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  QAccessibleAnnouncementEvent announcement(&result_field, text);
  announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
  QAccessible::updateAccessibility(&announcement);
#else
  const QDBusConnection bus(QString::fromLatin1(kBridgeConnection));
  QWidget* focus = QApplication::focusWidget();
  QAccessibleInterface* focused = focus != nullptr ? QAccessible::queryAccessibleInterface(focus) : nullptr;
  if (!bus.isConnected() || focused == nullptr || !focused->text(QAccessible::Description).isEmpty()) return;
  SendDescriptionChange(bus, *focused, text);
  SendDescriptionChange(bus, *focused, QString());
#endif
}

}  // namespace ui
