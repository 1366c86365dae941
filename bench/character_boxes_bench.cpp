// SPDX-License-Identifier: GPL-3.0-or-later
// Every character box of a long field, as a screen reader's range extents
// ask for them (one characterRect an offset), through the window's own
// line-edit interface beside Qt's own for the same kind of field: a
// 16,000-character field (the fields take any length), its text new before
// each round, so that each round lays it out again. The offscreen platform,
// in the window's field font.
//
//   CharacterBoxes/Qt      Qt's QAccessibleLineEdit
//   CharacterBoxes/Window  ui::WindowAccessible's, in the screen's pixels
#include <benchmark/benchmark.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QLineEdit>

#include <cstdlib>
#include <memory>

#include "ui/window_accessibility.h"

namespace {

constexpr int kCharacters = 16000;

// The one application of the process, made for the first benchmark that
// needs one.
void NeedApplication() {
  static std::unique_ptr<QApplication> application = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "peskolin-bench";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
  }();
}

QString Digits() {
  QString digits;
  digits.reserve(kCharacters);
  for (int i = 0; i < kCharacters; ++i) digits += QChar(u'0' + i % 10);
  return digits;
}

// A shown field of the window's width holding the digits, and its
// interface: Qt's own, or (window_interface set) the window's.
void CharacterBoxes(benchmark::State& state, bool window_interface) {
  NeedApplication();
  QLineEdit field;
  QFont font = field.font();
  font.setPixelSize(16);
  field.setFont(font);
  field.setGeometry(100, 100, 209, 32);
  field.show();
  QAccessibleInterface* accessible = nullptr;
  if (window_interface) {
    accessible = ui::WindowAccessible(QString(), &field);
    QAccessible::registerAccessibleInterface(accessible);
  } else {
    accessible = QAccessible::queryAccessibleInterface(&field);
  }
  QAccessibleTextInterface* text = accessible->textInterface();
  const QString digits = Digits();
  long long width = 0;
  for (auto _ : state) {
    state.PauseTiming();
    field.setText(QString(digits.constData(), digits.size()));  // new data: laid out again
    state.ResumeTiming();
    for (int offset = 0; offset < kCharacters; ++offset) width += text->characterRect(offset).width();
    benchmark::DoNotOptimize(width);
  }
  state.counters["boxes"] = kCharacters;
  QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible));
}

void QtsOwn(benchmark::State& state) { CharacterBoxes(state, false); }
void WindowsOwn(benchmark::State& state) { CharacterBoxes(state, true); }

}  // namespace

BENCHMARK(QtsOwn)->Name("CharacterBoxes/Qt")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WindowsOwn)->Name("CharacterBoxes/Window")->Unit(benchmark::kMillisecond)->MinTime(2.0);
