// SPDX-License-Identifier: GPL-3.0-or-later
// The monkey test: tens of thousands of random clicks, key presses, pastes and
// input-method commits on the real calculator window, in random order, each
// checked as it lands.
//
// After every event:
//  - no exception got past the window's own dispatch to Qt's event delivery,
//    and every exception a handler raised was one of the calculator's own,
//    with a message it can give (a conversion error quoting the field's text
//    exactly, or one of the three arithmetic faults);
//  - no floating-point flag is left pending for the next operation;
//  - an event that changed an operand field left the result field empty;
//  - the eight controls of the engineering block share one visibility, the
//    tick of "инженерный ";
//  - the result field, unless the event typed into it, holds nothing or a
//    text the result formatting gives for some double;
//  - a pad button appended exactly its character to field A, and the key
//    filter let no other character than backspace, "+", "-" and the digits
//    into an operand field;
//  - a click on the cross closed the window, a press released outside it
//    did not.
//
// Each kind of event is one function and one line of kEventKinds, each
// invariant one function and one entry of kInvariants.
//
// Seeded and reproducible: PESKOLIN_MONKEY_SEED picks the seed (otherwise it
// is drawn and printed), PESKOLIN_MONKEY_STEPS the number of events. A
// failure prints the seed, the step and the last events.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/calculator.h"
#include "calc/decimal_separator.h"
#include "calc/errors.h"
#include "calc/fpu.h"
#include "calc/messages.h"
#include "calc/operand_conversion.h"
#include "calc/result_format.h"
#include "ui/form1.h"
#include "ui/form1_layout.h"
#include "ui/shell.h"

namespace {

// An exception that reached Qt's delivery instead of the window's dispatch.
QString g_escaped;

class MonkeyApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      g_escaped = QString::fromUtf8(e.what());
    } catch (...) {
      g_escaped = QStringLiteral("(not a std::exception)");
    }
    calc::ResetFloatingPointEnvironment();
    return false;
  }
};

// The shell, recording instead of showing: the message windows are modal
// and would stop the monkey. Dispatch does what the real shell does first
// (reset the environment) and keeps what the error box would have shown.
class RecordingShell final : public ui::Shell {
 public:
  struct Record {
    bool error = false;        // error box, else information message
    bool ours = true;          // a calc::Exception
    std::u16string text;
  };
  std::vector<Record> records;

  void Dispatch(const std::function<void()>& handler) override {
    try {
      handler();
    } catch (const calc::Exception& e) {
      calc::ResetFloatingPointEnvironment();
      records.push_back({true, true, e.Message()});
    } catch (const std::exception& e) {
      calc::ResetFloatingPointEnvironment();
      records.push_back({true, false, QString::fromUtf8(e.what()).toStdU16String()});
    } catch (...) {
      calc::ResetFloatingPointEnvironment();
      records.push_back({true, false, u"(not a std::exception)"});
    }
  }
  void ShowInformation(std::u16string_view text) override {
    records.push_back({false, true, std::u16string(text)});
  }
};

// Reproducible on every platform: splitmix64, not a library distribution.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }
  bool Chance(std::uint32_t percent) { return Below(100) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) { return items[Below(static_cast<std::uint32_t>(items.size()))]; }

 private:
  std::uint64_t state_;
};

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  return std::strtoull(value, nullptr, 0);
}

// QTest warns about every click on a control that does not take mouse
// presses (the labels, the client area), which the monkey clicks on purpose,
// and the font machinery about scripts the installed fonts lack.
QtMessageHandler g_previous_handler = nullptr;
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && (message.contains(QLatin1String("not accepted by receiving widget")) ||
                               message.contains(QLatin1String("OpenType support missing"))))
    return;
  g_previous_handler(type, context, message);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr std::uint64_t kDefaultSteps = 10000;  // the instrumented build is slower
#else
constexpr std::uint64_t kDefaultSteps = 40000;
#endif

const std::vector<QString> kAwkwardTexts = {
    QStringLiteral("<b>x</b>"), QStringLiteral("<script>alert(1)</script>"),
    QStringLiteral("&amp;&lt;&#0;"), QStringLiteral("%s%n%d%x%p%%"),
    QStringLiteral("%s%s%s%s%s%s%s%s%s%s%n%n%n"), QStringLiteral("%1 %2 {0} ${x}"),
    QStringLiteral("\\0\\n\\x00"), QStringLiteral("' OR '1'='1"),
    QStringLiteral("1e5000"), QStringLiteral("-,"), QStringLiteral(","),
    QStringLiteral("1,5E2"), QStringLiteral(" 7 "), QStringLiteral("2147483648"),
    QStringLiteral("-2147483648"), QStringLiteral("1E4999"), QStringLiteral("1E-4999"),
    QStringLiteral("NaN"), QStringLiteral("INF"), QStringLiteral("0x1p3"),
    QString::fromUtf16(u"\u202E1\u202D2"), QString::fromUtf16(u"\uFEFF1"),
    QString::fromUtf16(u"\u00A01"), QString::fromUtf16(u"١٢٣"),
};

QString RandomUnicode(Random& r, int length) {
  QString s;
  for (int i = 0; i < length; ++i) {
    switch (r.Below(8)) {
      case 0: s += QChar(static_cast<char16_t>(r.Below(0x20))); break;             // controls, NUL
      case 1: s += QChar(static_cast<char16_t>(0x20 + r.Below(0x5F))); break;      // ASCII
      case 2: s += QChar(static_cast<char16_t>(0x400 + r.Below(0x100))); break;    // Cyrillic
      case 3: s += QChar(static_cast<char16_t>(0xD800 + r.Below(0x800))); break;   // lone surrogate
      case 4: {                                                                    // astral pair
        const char32_t c = 0x10000 + r.Below(0x100000);
        s += QString::fromUcs4(&c, 1);
        break;
      }
      case 5: s += QChar(static_cast<char16_t>(0x4E00 + r.Below(0x5000))); break;  // CJK
      case 6: s += QChar(static_cast<char16_t>(r.Below(0x10000))); break;          // any unit
      default: s += QChar(static_cast<char16_t>(u"0123456789,.eE+- "[r.Below(17)])); break;
    }
  }
  return s;
}

QString NumberLike(Random& r) {
  static const char16_t kAlphabet[] = u"0123456789012345678901234567890,,,.eE++-- ";
  QString s;
  const int length = 1 + static_cast<int>(r.Below(r.Chance(10) ? 60 : 12));
  for (int i = 0; i < length; ++i) s += QChar(kAlphabet[r.Below(sizeof kAlphabet / 2 - 1)]);
  return s;
}

QString PlausibleNumber(Random& r) {
  QString s;
  if (r.Chance(30)) s += r.Chance(50) ? u'-' : u'+';
  const int digits = static_cast<int>(r.Below(10));
  for (int i = 0; i < digits; ++i) s += QChar(static_cast<char16_t>(u'0' + r.Below(10)));
  if (r.Chance(50)) {
    s += QChar(calc::DecimalSeparator());
    const int fraction = static_cast<int>(r.Below(8));
    for (int i = 0; i < fraction; ++i) s += QChar(static_cast<char16_t>(u'0' + r.Below(10)));
  }
  if (s.isEmpty() || s == u"-" || s == u"+") s += u'1';
  if (r.Chance(15)) s += QStringLiteral("E%1").arg(static_cast<int>(r.Below(700)) - 350);
  return s;
}

QString LongText(Random& r) {
  const int length = 300 + static_cast<int>(r.Below(r.Chance(10) ? 40000 : 6000));
  switch (r.Below(4)) {
    case 0: return QString(length, u'9');
    case 1: return QStringLiteral("1") + QString(length, u'0');
    case 2: return QStringLiteral("0,") + QString(length, u'0') + u'1';
    default: return RandomUnicode(r, length);
  }
}

// Half the texts are numbers the calculator takes, so that operations run
// and results get shown between the awkward ones.
QString RandomText(Random& r) {
  switch (r.Below(10)) {
    case 0: return r.Pick(kAwkwardTexts);
    case 1: return RandomUnicode(r, 1 + static_cast<int>(r.Below(40)));
    case 2: return NumberLike(r);
    case 3: return r.Chance(20) ? LongText(r) : NumberLike(r);
    case 4: return QString();
    default: return PlausibleNumber(r);
  }
}

// Whether some double formats to exactly this text, with the separator the
// window shows results with.
bool FormattableResult(const QString& text) {
  std::u16string t = text.toStdU16String();
  const char16_t separator = calc::DecimalSeparator();
  double value;
  try {
    value = calc::StoreToDouble(calc::OperandToNumber(t, separator));
  } catch (const calc::Exception&) {
    return false;
  }
  if (!std::isfinite(value)) return false;
  for (const double candidate :
       {value, std::nextafter(value, HUGE_VAL), std::nextafter(value, -HUGE_VAL)}) {
    if (calc::FormatResult(candidate, separator) == t) return true;
  }
  return false;
}

// A conversion error quoting the field's text, for an operand or for the
// count of a^b.
bool IsConversionMessage(const std::u16string& message, const QString& field) {
  const std::u16string quoted = calc::kOperandQuote + field.toStdU16String() + calc::kOperandQuote;
  for (const std::u16string_view reason : {calc::kNotAFloatReason, calc::kNotAnIntegerReason})
    if (message == quoted + std::u16string(reason)) return true;
  return false;
}

template <typename T = QWidget>
T* Find(const ui::TForm1& window, std::string_view name) {
  T* found = window.findChild<T*>(QLatin1String(name.data(), static_cast<qsizetype>(name.size())));
  if (found == nullptr) qFatal("no control %.*s of the expected type", static_cast<int>(name.size()), name.data());
  return found;
}

// The window's controls as the monkey reaches them: by their object names in
// the stored layout, those with a role by the layout's names for them.
struct Controls {
  QLineEdit* field_a;
  QLineEdit* field_b;
  QLineEdit* result;
  QCheckBox* engineering_box;
  QWidget* about;  // the question mark: its message may say anything
  QWidget* cross;  // closes the window
  std::vector<QWidget*> block;      // what the engineering box shows and hides
  std::vector<QWidget*> clickable;  // every control but the cross
  // The digit pad and the comma: the buttons captioned with the one character
  // they append to field A.
  std::vector<std::pair<QWidget*, char16_t>> pad;

  explicit Controls(const ui::TForm1& window)
      : field_a(Find<QLineEdit>(window, ui::NameOf(ui::kFieldA))),
        field_b(Find<QLineEdit>(window, ui::NameOf(ui::kFieldB))),
        result(Find<QLineEdit>(window, ui::NameOf(ui::kResultField))),
        engineering_box(Find<QCheckBox>(window, ui::NameOf(ui::kEngineeringBox))),
        about(Find(window, ui::NameOf(ui::kShowsAbout))),
        cross(Find(window, ui::NameOf(ui::kClosesWindow))) {
    for (const std::string_view name : ui::kEngineeringBlock) block.push_back(Find(window, name));
    for (const ui::ControlLayout& layout : ui::kForm1Controls) {
      QWidget* control = Find(window, layout.name);
      if (control != cross) clickable.push_back(control);
      if (layout.does.handler == ui::kAppendsCaption) pad.emplace_back(control, layout.caption[0]);
    }
  }

  char16_t PadCharacter(const QWidget* control) const {
    for (const auto& [button, character] : pad)
      if (button == control) return character;
    return 0;
  }
};

// ---------------------------------------------------------------------------
// Making one event. Each kind of event is one function and one line of
// kEventKinds; it sends the event and says what the checks need to know.

struct Event {
  QString description;          // for the report; empty: nothing was sent
  QWidget* target = nullptr;    // the control it went to
  bool into_result = false;     // it may have typed into the result field
  char16_t pad_character = 0;   // it clicked a pad button, which appends this
  std::optional<QString> typed;  // characters only, no editing key: the key
                                 // filter sees them
  std::optional<bool> open_after;  // the window must be open (or closed) after
};

// What an event starts from.
struct Scene {
  ui::TForm1& window;
  const Controls& controls;
  QWidget* focus;  // the focused control, if any
  QWidget* KeyTarget() const { return focus != nullptr ? focus : controls.field_a; }
};

Event Aimed(const Scene& scene, QWidget* target, QString description) {
  Event event;
  event.description = std::move(description);
  event.target = target;
  event.into_result = target == scene.controls.result;
  return event;
}

Event Clicked(const Scene& scene, QWidget* target, QString description) {
  Event event = Aimed(scene, target, std::move(description));
  event.pad_character = scene.controls.PadCharacter(target);
  return event;
}

Event ClickControl(Random& r, const Scene& scene) {
  QWidget* target = r.Pick(scene.controls.clickable);
  if (!target->isVisible()) return {};
  Event event = Clicked(scene, target, QStringLiteral("click %1").arg(target->objectName()));
  QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
  return event;
}

Event ClickAnywhere(Random& r, const Scene& scene) {
  const QPoint at(static_cast<int>(r.Below(static_cast<std::uint32_t>(scene.window.width()))),
                  static_cast<int>(r.Below(static_cast<std::uint32_t>(scene.window.height()))));
  QWidget* target = scene.window.childAt(at);
  if (target == nullptr || target == scene.controls.cross) return {};
  Event event = Clicked(scene, target,
                        QStringLiteral("click at %1,%2 (%3)").arg(at.x()).arg(at.y()).arg(target->objectName()));
  QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&scene.window, at));
  return event;
}

struct Key {
  Qt::Key key;
  const char16_t* text;
  Qt::KeyboardModifiers modifiers;
};
const std::vector<Key> kKeys = {
    {Qt::Key_0, u"0", {}}, {Qt::Key_5, u"5", {}}, {Qt::Key_9, u"9", {}},
    {Qt::Key_Plus, u"+", {}}, {Qt::Key_Minus, u"-", {}}, {Qt::Key_Comma, u",", {}},
    {Qt::Key_Period, u".", {}}, {Qt::Key_E, u"e", {}}, {Qt::Key_E, u"E", Qt::ShiftModifier},
    {Qt::Key_Space, u" ", {}}, {Qt::Key_Return, u"\r", {}}, {Qt::Key_Enter, u"\r", Qt::KeypadModifier},
    {Qt::Key_Escape, u"\x1b", {}}, {Qt::Key_Tab, u"\t", {}}, {Qt::Key_Backtab, u"", Qt::ShiftModifier},
    {Qt::Key_Backspace, u"\b", {}}, {Qt::Key_Delete, u"\x7f", {}}, {Qt::Key_Left, u"", {}},
    {Qt::Key_Right, u"", {}}, {Qt::Key_Home, u"", {}}, {Qt::Key_End, u"", {}},
    {Qt::Key_A, u"\x01", Qt::ControlModifier}, {Qt::Key_C, u"\x03", Qt::ControlModifier},
    {Qt::Key_V, u"\x16", Qt::ControlModifier}, {Qt::Key_X, u"\x18", Qt::ControlModifier},
    {Qt::Key_Z, u"\x1a", Qt::ControlModifier}, {Qt::Key_Insert, u"", Qt::ShiftModifier},
    {Qt::Key_A, u"a", {}}, {Qt::Key_Percent, u"%", Qt::ShiftModifier},
};

Event PressKey(Random& r, const Scene& scene) {
  QWidget* target = scene.KeyTarget();
  const Key& k = r.Pick(kKeys);
  const QString text = QString::fromUtf16(k.text);
  Event event = Aimed(scene, target,
                      QStringLiteral("key %1 text %2 to %3")
                          .arg(k.key, 0, 16)
                          .arg(QString::fromLatin1(text.toUtf8().toHex()), target->objectName()));
  // Everything with one character of text goes through the filter, the
  // control characters of Enter, Esc and Ctrl+C/V/X/Z/A included; Tab,
  // Backspace and Delete are keys of their own.
  if (k.key != Qt::Key_Tab && k.key != Qt::Key_Backspace && k.key != Qt::Key_Delete && text.size() == 1)
    event.typed = text;
  QTest::sendKeyEvent(QTest::Click, target, k.key, text, k.modifiers);
  return event;
}

Event TypeCharacter(Random& r, const Scene& scene) {
  QWidget* target = scene.KeyTarget();
  const QString text = RandomUnicode(r, 1);
  Event event = Aimed(scene, target,
                      QStringLiteral("type %1 to %2").arg(QString::number(text.at(0).unicode(), 16), target->objectName()));
  event.typed = text;
  QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text, Qt::NoModifier);
  return event;
}

Event Paste(Random& r, const Scene& scene) {
  const Controls& c = scene.controls;
  QLineEdit* field = r.Pick(std::vector<QLineEdit*>{c.field_a, c.field_b, c.result});
  const QString text = RandomText(r);
  QGuiApplication::clipboard()->setText(text);
  Event event = Aimed(scene, field,
                      QStringLiteral("paste %1 units into %2: %3").arg(text.size()).arg(field->objectName(), text.left(40)));
  field->setFocus(Qt::MouseFocusReason);
  if (r.Chance(50)) field->selectAll();
  if (r.Chance(50)) {
    field->paste();  // the context menu's Paste
  } else {
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_Insert, QString(), Qt::ShiftModifier);
  }
  return event;
}

Event CommitInputMethod(Random& r, const Scene& scene) {
  QWidget* target = scene.KeyTarget();
  const QString text = RandomText(r).left(64);
  Event event = Aimed(scene, target, QStringLiteral("input method commit %1 to %2").arg(text.left(40), target->objectName()));
  QInputMethodEvent im;
  im.setCommitString(text);
  QCoreApplication::sendEvent(target, &im);
  return event;
}

// The cross: pressed and released outside (the window stays), or clicked
// (it closes).
Event PressCross(Random& r, const Scene& scene) {
  QWidget* cross = scene.controls.cross;
  if (r.Chance(50)) {
    Event event = Aimed(scene, cross, QStringLiteral("press on the cross, release outside"));
    event.open_after = true;
    QTest::mousePress(cross, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(cross, QPoint(-40, 60));
    QTest::mouseRelease(cross, Qt::LeftButton, {}, QPoint(-40, 60));
    return event;
  }
  Event event = Aimed(scene, cross, QStringLiteral("click the cross"));
  event.open_after = false;
  QTest::mouseClick(cross, Qt::LeftButton, {}, QPoint(5, 5));
  return event;
}

struct EventKind {
  const char* name;
  std::uint32_t weight;  // how often, against the other kinds' weights
  Event (*make)(Random&, const Scene&);
};
constexpr EventKind kEventKinds[] = {
    {"clicks on a control", 40, ClickControl},
    {"clicks anywhere", 5, ClickAnywhere},
    {"keys", 30, PressKey},
    {"random characters", 7, TypeCharacter},
    {"pastes", 13, Paste},
    {"input method commits", 4, CommitInputMethod},
    {"at the cross", 1, PressCross},
};

std::size_t PickKind(Random& r) {
  constexpr std::uint32_t kTotal = [] {
    std::uint32_t total = 0;
    for (const EventKind& kind : kEventKinds) total += kind.weight;
    return total;
  }();
  std::uint32_t draw = r.Below(kTotal);
  std::size_t i = 0;
  while (draw >= kEventKinds[i].weight) draw -= kEventKinds[i++].weight;
  return i;
}

// ---------------------------------------------------------------------------
// The invariants, checked after every event. Each says what is wrong, or
// nothing.

struct Before {
  QString a, b, result;
  std::size_t records;
  QWidget* focus;
};

struct After {
  const ui::TForm1& window;
  const Controls& controls;
  const RecordingShell& shell;
  const Before& before;
  const Event& event;
};

using Invariant = std::optional<QString> (*)(const After&);

std::optional<QString> NothingEscaped(const After&) {
  if (g_escaped.isNull()) return std::nullopt;
  return QStringLiteral("an exception reached Qt's event delivery: ") + g_escaped;
}

std::optional<QString> NoFlagPending(const After&) {
  if (calc::PendingFault() == calc::Fault::kNone) return std::nullopt;
  return QStringLiteral("a floating-point flag was left pending");
}

std::optional<QString> OnlyKnownMessages(const After& after) {
  for (std::size_t i = after.before.records; i < after.shell.records.size(); ++i) {
    const RecordingShell::Record& rec = after.shell.records[i];
    const QString text = QString::fromStdU16String(rec.text);
    if (!rec.ours) return QStringLiteral("a foreign exception left a handler: ") + text;
    if (rec.error) {
      const bool known = rec.text == calc::kInvalidOpMessage || rec.text == calc::kZeroDivideMessage ||
                         rec.text == calc::kOverflowMessage || IsConversionMessage(rec.text, after.before.a) ||
                         IsConversionMessage(rec.text, after.before.b);
      if (!known) return QStringLiteral("an error no handler can give: ") + text.left(200);
    } else {
      const bool known = rec.text == calc::kMissingOperandMessage ||
                         rec.text == calc::kDivisionByZeroMessage || after.event.target == after.controls.about;
      if (!known) return QStringLiteral("an information message no handler can give: ") + text.left(200);
    }
  }
  return std::nullopt;
}

std::optional<QString> OperandChangeEmptiesResult(const After& after) {
  const Controls& c = after.controls;
  const bool operand_changed = c.field_a->text() != after.before.a || c.field_b->text() != after.before.b;
  if (!operand_changed || c.result->text().isEmpty()) return std::nullopt;
  return QStringLiteral("an operand changed but the result field kept \"%1\"").arg(c.result->text().left(80));
}

std::optional<QString> BlockFollowsTick(const After& after) {
  const bool shown = after.controls.engineering_box->isChecked();
  for (QWidget* w : after.controls.block)
    if (w->isVisibleTo(&after.window) != shown)
      return QStringLiteral("%1 is %2 while \"инженерный \" is %3")
          .arg(w->objectName(), w->isVisibleTo(&after.window) ? "shown" : "hidden", shown ? "ticked" : "unticked");
  return std::nullopt;
}

// A new text in the result field that the event did not type there.
bool NewResultShown(const After& after) {
  const QString now = after.controls.result->text();
  return !after.event.into_result && now != after.before.result && !now.isEmpty();
}

std::optional<QString> ResultIsFormatted(const After& after) {
  if (!NewResultShown(after) || FormattableResult(after.controls.result->text())) return std::nullopt;
  return QStringLiteral("the result field holds \"%1\", which no double formats to")
      .arg(after.controls.result->text().left(80));
}

std::optional<QString> PadAppends(const After& after) {
  const QLineEdit* field_a = after.controls.field_a;
  if (after.event.pad_character == 0 || field_a->text() == after.before.a + QChar(after.event.pad_character))
    return std::nullopt;
  return QStringLiteral("a pad button did not append its character to field A (%1 units before, "
                        "%2 after, the field's maximum length %3)")
      .arg(after.before.a.size())
      .arg(field_a->text().size())
      .arg(field_a->maxLength());
}

// The key filter lets no other character than backspace, "+", "-" and the
// digits into an operand field.
std::optional<QString> FilterHoldsBack(const After& after) {
  const Controls& c = after.controls;
  if (!after.event.typed || (after.before.focus != c.field_a && after.before.focus != c.field_b))
    return std::nullopt;
  const QLineEdit* field = after.before.focus == c.field_a ? c.field_a : c.field_b;
  const QString& before = field == c.field_a ? after.before.a : after.before.b;
  bool allowed = true;
  for (const QChar ch : *after.event.typed)
    allowed = allowed && (ch == u'\b' || ch == u'+' || ch == u'-' || (ch >= u'0' && ch <= u'9'));
  if (allowed || field->text() == before) return std::nullopt;
  return QStringLiteral("the key filter let \"%1\" change %2").arg(*after.event.typed, field->objectName());
}

std::optional<QString> CrossClosesOnClickOnly(const After& after) {
  const std::optional<bool> open = after.event.open_after;
  if (!open || after.window.isVisible() == *open) return std::nullopt;
  return *open ? QStringLiteral("a press on the cross released outside closed the window")
               : QStringLiteral("the cross did not close the window");
}

constexpr Invariant kInvariants[] = {
    NothingEscaped,    NoFlagPending, OnlyKnownMessages, OperandChangeEmptiesResult, BlockFollowsTick,
    ResultIsFormatted, PadAppends,    FilterHoldsBack,   CrossClosesOnClickOnly,
};

}  // namespace

class MonkeyTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void randomEvents();
};

void MonkeyTest::randomEvents() {
  const std::uint64_t seed = EnvNumber("PESKOLIN_MONKEY_SEED", std::random_device{}() * 0x100000001ULL ^
                                                                   std::random_device{}());
  const std::uint64_t steps = EnvNumber("PESKOLIN_MONKEY_STEPS", kDefaultSteps);
  qInfo("monkey: seed %llu, %llu steps (rerun: PESKOLIN_MONKEY_SEED=%llu)",
        static_cast<unsigned long long>(seed), static_cast<unsigned long long>(steps),
        static_cast<unsigned long long>(seed));
  Random r(seed);
  // Installed here, in front of the test logger's own handler.
  g_previous_handler = qInstallMessageHandler(QuietHandler);
  struct RestoreHandler {
    ~RestoreHandler() { qInstallMessageHandler(g_previous_handler); }
  } restore_handler;

  calc::SetDecimalSeparator(u',');
  calc::CalculatorState state;
  RecordingShell shell;
  ui::TForm1 window(state, shell);
  window.show();
  window.activateWindow();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const Controls controls(window);
  QCOMPARE(controls.pad.size(), std::size_t{11});  // ten digits and the comma

  std::deque<QString> history;
  std::array<std::uint64_t, std::size(kEventKinds)> made{};
  std::uint64_t results = 0;
  for (std::uint64_t step = 0; step < steps; ++step) {
    if (!window.isVisible()) {
      window.show();
      window.activateWindow();
      QVERIFY2(QTest::qWaitForWindowExposed(&window),
               qPrintable(QStringLiteral("the window did not show again\n  seed %1, step %2 (rerun: "
                                         "PESKOLIN_MONKEY_SEED=%1 PESKOLIN_MONKEY_STEPS=%3)")
                              .arg(seed)
                              .arg(step)
                              .arg(step + 1)));
    }
    if (r.Below(5000) == 0) calc::SetDecimalSeparator(r.Chance(50) ? u'.' : u',');

    const Before before{controls.field_a->text(), controls.field_b->text(), controls.result->text(),
                        shell.records.size(), QApplication::focusWidget()};
    const std::size_t kind = PickKind(r);
    const Event event = kEventKinds[kind].make(r, Scene{window, controls, before.focus});
    if (event.description.isEmpty()) continue;
    ++made[kind];
    history.push_back(QStringLiteral("%1: %2").arg(step).arg(event.description));
    if (history.size() > 12) history.pop_front();

    const After after{window, controls, shell, before, event};
    for (const Invariant invariant : kInvariants) {
      if (const std::optional<QString> broken = invariant(after)) {
        QString last;
        for (const QString& h : history) last += QStringLiteral("\n    ") + h;
        QFAIL(qPrintable(
            QStringLiteral("%1\n  seed %2, step %3 (rerun: PESKOLIN_MONKEY_SEED=%2 PESKOLIN_MONKEY_STEPS=%4)"
                           "\n  A=\"%5\" B=\"%6\" result=\"%7\"\n  last events:%8")
                .arg(*broken)
                .arg(seed)
                .arg(step)
                .arg(step + 1)
                .arg(controls.field_a->text().left(120), controls.field_b->text().left(120),
                     controls.result->text().left(120), last)));
      }
    }
    if (NewResultShown(after)) ++results;
  }

  QString kinds;
  for (std::size_t i = 0; i < made.size(); ++i)
    kinds += QStringLiteral("%1%2 %3").arg(i == 0 ? "" : ", ").arg(made[i]).arg(kEventKinds[i].name);
  const auto errors = std::count_if(shell.records.begin(), shell.records.end(),
                                    [](const RecordingShell::Record& rec) { return rec.error; });
  qInfo("monkey: %llu steps: %s; %llu results shown, %llu messages (%lld error boxes)",
        static_cast<unsigned long long>(steps), qPrintable(kinds), static_cast<unsigned long long>(results),
        static_cast<unsigned long long>(shell.records.size()), static_cast<long long>(errors));
}

int main(int argc, char* argv[]) {
  calc::ResetFloatingPointEnvironment();
  MonkeyApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("peskolin"));
  MonkeyTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "monkey_test.moc"
