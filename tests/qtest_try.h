// SPDX-License-Identifier: GPL-3.0-or-later
// QtTest's waiting checks (QTRY_VERIFY, QTRY_COMPARE, ...) under our warning
// flags. Qt 6.8's versions of them keep their std::chrono timeout in an int
// (qtestcase.h), which -Wconversion reports at each use, in the file of the
// use; Qt 6.4's take an int. PESKOLIN_QTRY(QTRY_VERIFY(...)) silences that
// one warning for that one check and nothing else; our timeouts are a few
// seconds, far inside an int.
#pragma once

#include <QtTest>

#define PESKOLIN_QTRY(...)                              \
  do {                                                  \
    _Pragma("GCC diagnostic push")                      \
    _Pragma("GCC diagnostic ignored \"-Wconversion\"") \
    __VA_ARGS__;                                        \
    _Pragma("GCC diagnostic pop")                       \
  } while (false)
