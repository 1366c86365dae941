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
//    into an operand field.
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
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "calc/calculator.h"
#include "calc/decimal_separator.h"
#include "calc/errors.h"
#include "calc/fpu.h"
#include "calc/operand_conversion.h"
#include "calc/result_format.h"
#include "ui/form1.h"
#include "ui/picture_button.h"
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

// Whether some double formats to exactly this text.
bool FormattableResult(const QString& text) {
  std::u16string t = text.toStdU16String();
  double value;
  try {
    value = calc::StoreToDouble(calc::OperandToNumber(t));
  } catch (const calc::Exception&) {
    return false;
  }
  if (!std::isfinite(value)) return false;
  for (const double candidate :
       {value, std::nextafter(value, HUGE_VAL), std::nextafter(value, -HUGE_VAL)}) {
    if (calc::FormatResult(candidate) == t) return true;
  }
  return false;
}

bool IsConversionMessage(const std::u16string& message, const QString& field) {
  const std::u16string quoted = u"'" + field.toStdU16String() + u"'";
  return message == quoted + u" is not a valid floating point value" ||
         message == quoted + u" is not a valid integer value";
}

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

  const auto find = [&window](const char* name) {
    QWidget* w = window.findChild<QWidget*>(QLatin1String(name));
    if (w == nullptr) qFatal("no control %s", name);
    return w;
  };
  auto* edit1 = static_cast<QLineEdit*>(find("Edit1"));
  auto* edit2 = static_cast<QLineEdit*>(find("Edit2"));
  auto* edit3 = static_cast<QLineEdit*>(find("Edit3"));
  auto* engineering_box = static_cast<QCheckBox*>(find("CheckBox1"));
  std::vector<QWidget*> block;
  for (const char* name : {"Button17", "Button18", "Button19", "Button20", "Button21", "Button23",
                           "Button1", "CheckBox2"})
    block.push_back(find(name));
  std::vector<std::pair<QWidget*, char16_t>> pad;
  for (int i = 0; i <= 9; ++i)
    pad.emplace_back(find(QStringLiteral("Button%1").arg(i + 2).toLatin1().constData()),
                     static_cast<char16_t>(u'0' + i));
  pad.emplace_back(find("Button25"), u',');
  std::vector<QWidget*> clickable;  // everything but the cross, which closes
  for (const char* name : {"Button1", "Button2", "Button3", "Button4", "Button5", "Button6",
                           "Button7", "Button8", "Button9", "Button10", "Button11", "Button12",
                           "Button13", "Button14", "Button15", "Button17", "Button18",
                           "Button19", "Button20", "Button21", "Button22", "Button23",
                           "Button25", "CheckBox1", "CheckBox2", "Edit1", "Edit2", "Edit3",
                           "Image1", "Label1", "Label2", "Label3"})
    clickable.push_back(find(name));
  auto* cross = find("Image2");

  struct Key {
    Qt::Key key;
    const char16_t* text;
    Qt::KeyboardModifiers modifiers;
  };
  const std::vector<Key> keys = {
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

  struct MonkeyFailure {
    QString message;
  };
  std::deque<QString> history;
  std::uint64_t step = 0;
  const auto fail = [&](const QString& what) {
    QString last;
    for (const QString& h : history) last += QStringLiteral("\n    ") + h;
    const QString message =
        QStringLiteral("%1\n  seed %2, step %3 (rerun: PESKOLIN_MONKEY_SEED=%2 PESKOLIN_MONKEY_STEPS=%4)"
                       "\n  A=\"%5\" B=\"%6\" result=\"%7\"\n  last events:%8")
            .arg(what)
            .arg(seed)
            .arg(step)
            .arg(step + 1)
            .arg(edit1->text().left(120), edit2->text().left(120), edit3->text().left(120), last);
    throw MonkeyFailure{message};
  };

  std::uint64_t errors = 0, pastes = 0, results = 0;
  try {
  for (step = 0; step < steps; ++step) {
    if (!window.isVisible()) {
      window.show();
      window.activateWindow();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    if (r.Below(5000) == 0) calc::SetDecimalSeparator(r.Chance(50) ? u'.' : u',');

    const QString a_before = edit1->text(), b_before = edit2->text(), result_before = edit3->text();
    const std::size_t records_before = shell.records.size();
    QWidget* focus = QApplication::focusWidget();
    QString event;
    bool into_result = false;      // the event may type into the result field
    bool pad_press = false;        // the event was a click on a pad button
    char16_t pad_character = 0;
    bool filtered_text = false;    // typed characters only, no editing key
    QString typed;

    const std::uint32_t kind = r.Below(100);
    if (kind < 40) {  // a click on a control
      QWidget* target = r.Pick(clickable);
      if (!target->isVisible()) continue;
      event = QStringLiteral("click %1").arg(target->objectName());
      for (const auto& [button, character] : pad)
        if (button == target) pad_press = true, pad_character = character;
      into_result = target == edit3;
      QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
    } else if (kind < 45) {  // a click anywhere in the window
      const QPoint at(static_cast<int>(r.Below(static_cast<std::uint32_t>(window.width()))),
                      static_cast<int>(r.Below(static_cast<std::uint32_t>(window.height()))));
      QWidget* target = window.childAt(at);
      if (target == nullptr || target == cross) continue;
      event = QStringLiteral("click at %1,%2 (%3)").arg(at.x()).arg(at.y()).arg(target->objectName());
      for (const auto& [button, character] : pad)
        if (button == target) pad_press = true, pad_character = character;
      into_result = target == edit3;
      QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, at));
    } else if (kind < 75) {  // a key to the focused control
      QWidget* target = focus != nullptr ? focus : edit1;
      const Key& k = r.Pick(keys);
      event = QStringLiteral("key %1 text %2 to %3")
                  .arg(k.key, 0, 16)
                  .arg(QString::fromUtf16(k.text).toUtf8().toHex())
                  .arg(target->objectName());
      into_result = target == edit3;
      // Everything with one character of text goes through the filter, the
      // control characters of Enter, Esc and Ctrl+C/V/X/Z/A included; Tab,
      // Backspace and Delete are keys of their own.
      filtered_text = k.key != Qt::Key_Tab && k.key != Qt::Key_Backspace && k.key != Qt::Key_Delete &&
                      QString::fromUtf16(k.text).size() == 1;
      typed = QString::fromUtf16(k.text);
      QTest::sendKeyEvent(QTest::Click, target, k.key, QString::fromUtf16(k.text), k.modifiers);
    } else if (kind < 82) {  // a random character typed
      QWidget* target = focus != nullptr ? focus : edit1;
      const QString text = RandomUnicode(r, 1);
      event = QStringLiteral("type %1 to %2").arg(QString::number(text.at(0).unicode(), 16), target->objectName());
      into_result = target == edit3;
      filtered_text = true;
      typed = text;
      QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text, Qt::NoModifier);
    } else if (kind < 95) {  // a paste
      auto* field = r.Pick(std::vector<QLineEdit*>{edit1, edit2, edit3});
      const QString text = RandomText(r);
      QGuiApplication::clipboard()->setText(text);
      event = QStringLiteral("paste %1 units into %2: %3")
                  .arg(text.size())
                  .arg(field->objectName(), text.left(40));
      into_result = field == edit3;
      ++pastes;
      field->setFocus(Qt::MouseFocusReason);
      if (r.Chance(50)) field->selectAll();
      if (r.Chance(50)) {
        field->paste();  // the context menu's Paste
      } else {
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_Insert, QString(), Qt::ShiftModifier);
      }
    } else if (kind < 99) {  // text committed by an input method
      QWidget* target = focus != nullptr ? focus : edit1;
      QInputMethodEvent im;
      const QString text = RandomText(r).left(64);
      im.setCommitString(text);
      event = QStringLiteral("input method commit %1 to %2").arg(text.left(40), target->objectName());
      into_result = target == edit3;
      QCoreApplication::sendEvent(target, &im);
    } else {  // the cross: pressed and released outside, or clicked
      if (r.Chance(50)) {
        event = QStringLiteral("press on the cross, release outside");
        QTest::mousePress(cross, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(cross, QPoint(-40, 60));
        QTest::mouseRelease(cross, Qt::LeftButton, {}, QPoint(-40, 60));
        if (!window.isVisible()) fail(QStringLiteral("a press on the cross released outside closed the window"));
      } else {
        event = QStringLiteral("click the cross");
        QTest::mouseClick(cross, Qt::LeftButton, {}, QPoint(5, 5));
        if (window.isVisible()) fail(QStringLiteral("the cross did not close the window"));
      }
    }
    history.push_back(QStringLiteral("%1: %2").arg(step).arg(event));
    if (history.size() > 12) history.pop_front();

    // --- The checks -------------------------------------------------------
    if (!g_escaped.isNull()) fail(QStringLiteral("an exception reached Qt's event delivery: ") + g_escaped);
    if (calc::PendingFault() != calc::Fault::kNone) fail(QStringLiteral("a floating-point flag was left pending"));

    for (std::size_t i = records_before; i < shell.records.size(); ++i) {
      const RecordingShell::Record& rec = shell.records[i];
      const QString text = QString::fromStdU16String(rec.text);
      if (!rec.ours) fail(QStringLiteral("a foreign exception left a handler: ") + text);
      if (rec.error) {
        ++errors;
        const bool known = rec.text == calc::kInvalidOpMessage || rec.text == calc::kZeroDivideMessage ||
                           rec.text == calc::kOverflowMessage || IsConversionMessage(rec.text, a_before) ||
                           IsConversionMessage(rec.text, b_before);
        if (!known) fail(QStringLiteral("an error no handler can give: ") + text.left(200));
      } else {
        const bool known = rec.text == calc::kMissingOperandMessage ||
                           rec.text == calc::kDivisionByZeroMessage || event.contains(u"Image1");
        if (!known) fail(QStringLiteral("an information message no handler can give: ") + text.left(200));
      }
    }

    const bool operand_changed = edit1->text() != a_before || edit2->text() != b_before;
    if (operand_changed && !edit3->text().isEmpty())
      fail(QStringLiteral("an operand changed but the result field kept \"%1\"").arg(edit3->text().left(80)));

    const bool shown = engineering_box->isChecked();
    for (QWidget* w : block)
      if (w->isVisibleTo(&window) != shown)
        fail(QStringLiteral("%1 is %2 while \"инженерный \" is %3")
                 .arg(w->objectName(), w->isVisibleTo(&window) ? "shown" : "hidden",
                      shown ? "ticked" : "unticked"));

    if (!into_result && edit3->text() != result_before && !edit3->text().isEmpty()) {
      ++results;
      if (!FormattableResult(edit3->text()))
        fail(QStringLiteral("the result field holds \"%1\", which no double formats to").arg(edit3->text().left(80)));
    }

    if (pad_press && edit1->text() != a_before + QChar(pad_character))
      fail(QStringLiteral("a pad button did not append its character to field A (%1 units before, "
                          "%2 after, the field's maximum length %3)")
               .arg(a_before.size())
               .arg(edit1->text().size())
               .arg(edit1->maxLength()));

    if (filtered_text && (focus == edit1 || focus == edit2)) {
      auto* field = focus == edit1 ? edit1 : edit2;
      const QString before = focus == edit1 ? a_before : b_before;
      bool allowed = true;
      for (QChar c : typed)
        allowed = allowed && (c == u'\b' || c == u'+' || c == u'-' || (c >= u'0' && c <= u'9'));
      if (!allowed && field->text() != before)
        fail(QStringLiteral("the key filter let \"%1\" change %2").arg(typed, field->objectName()));
    }
  }
  } catch (const MonkeyFailure& failure) {
    QFAIL(qPrintable(failure.message));
  }
  qInfo("monkey: %llu events, %llu pastes, %llu results shown, %llu messages (%llu error boxes)",
        static_cast<unsigned long long>(steps), static_cast<unsigned long long>(pastes),
        static_cast<unsigned long long>(results),
        static_cast<unsigned long long>(shell.records.size()), static_cast<unsigned long long>(errors));
}

int main(int argc, char* argv[]) {
  calc::ResetFloatingPointEnvironment();
  MonkeyApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("peskolin"));
  MonkeyTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "monkey_test.moc"
