// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader (or a queued call) can ask of the window's controls,
// for the tests that check when the window takes no input: each kind of
// request, the controls of each kind to make it of, what the window shows
// that no refused request may change, and how its controls present
// themselves (enabled or not, with which actions).
#pragma once

#include <QAccessible>
#include <QCheckBox>
#include <QStringList>

#include <span>

#include "ui_test_support.h"

namespace peskolin_test::requests {

// What no refused request may change.
inline QString Picture(const Form& form) {
  QStringList parts;
  for (const char* name : {"Edit1", "Edit2", "Edit3"}) {
    parts << QStringLiteral("%1 \"%2\"").arg(QLatin1String(name), form.Edit(name)->text());
  }
  parts << QStringLiteral("Edit3 at %1 px").arg(form.Edit("Edit3")->font().pixelSize());
  for (const char* name : {"CheckBox1", "CheckBox2"}) {
    const bool ticked = form.Find<QCheckBox>(name)->isChecked();
    parts << QStringLiteral("%1 %2").arg(QLatin1String(name), ticked ? "ticked" : "not");
  }
  parts << QStringLiteral("block %1").arg(form.Find("Button1")->isVisible() ? "shown" : "hidden");
  return parts.join(QStringLiteral(", "));
}

inline QAccessibleInterface* Accessible(QWidget& control) { return QAccessible::queryAccessibleInterface(&control); }

inline QStringList ActionNames(QWidget& control) {
  QAccessibleActionInterface* actions = Accessible(control)->actionInterface();
  return actions != nullptr ? actions->actionNames() : QStringList();
}

// One kind of request, made whether or not the control offers it.
using Request = void (*)(QWidget& control);

inline void Press(QWidget& control) {
  if (auto* actions = Accessible(control)->actionInterface()) actions->doAction(QAccessibleActionInterface::pressAction());
}
inline void Toggle(QWidget& control) {
  if (auto* actions = Accessible(control)->actionInterface()) actions->doAction(QAccessibleActionInterface::toggleAction());
}
inline void SetValueText(QWidget& control) { Accessible(control)->setText(QAccessible::Value, QStringLiteral("7")); }
inline void EditText(QWidget& control) {
  QAccessibleInterface* accessible = Accessible(control);
  QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
  if (editable == nullptr) return;
  editable->replaceText(0, accessible->textInterface()->characterCount(), QStringLiteral("8"));
  editable->insertText(0, QStringLiteral("9"));
  editable->deleteText(0, 1);
}
inline void QueuedClick(QWidget& control) {
  if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
  }
}

struct RequestKind {
  const char* name;
  Request send;
};
// What a screen reader asks for over the accessibility bus, then also what
// code may call (a click queued by a timer, which a disabled button ignores).
inline constexpr RequestKind kRequests[] = {
    {"press", Press},          {"toggle", Toggle},           {"set-text", SetValueText},
    {"editable text", EditText}, {"queued click", QueuedClick},
};
inline constexpr std::span<const RequestKind> kAccessibilityRequests{kRequests, 4};

// Each kind of control.
inline constexpr const char* kTargets[] = {"Button12", "Button3", "Button22", "CheckBox1", "CheckBox2",
                                    "Edit1",    "Edit2",   "Edit3",    "Image1"};

// Every request on every target; what changed the window, by request.
inline QStringList SendEveryRequest(const Form& form, const QString& held,
                                    std::span<const RequestKind> requests = kRequests) {
  QStringList changed;
  for (const char* target : kTargets) {
    for (const RequestKind& request : requests) {
      request.send(*form.Find(target));
      const QString now = Picture(form);
      if (now != held) changed << QStringLiteral("%1 on %2: %3").arg(QLatin1String(request.name), target, now);
    }
  }
  return changed;
}

// The window's controls as a screen reader finds them: each one's name with
// "disabled" or "enabled" and the actions it offers.
inline QStringList AccessibleStates(const Form& form) {
  QStringList states;
  for (QWidget* control : form.Find("ClientArea")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QAccessibleInterface* accessible = Accessible(*control);
    if (accessible == nullptr || accessible->role() == QAccessible::ProgressBar) continue;
    states << QStringLiteral("%1 %2 [%3]")
                  .arg(control->objectName(), accessible->state().disabled ? "disabled" : "enabled",
                       ActionNames(*control).join(u','));
  }
  return states;
}

}  // namespace peskolin_test::requests
