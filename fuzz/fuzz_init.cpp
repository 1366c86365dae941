// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by every fuzz target: the engine's 80-bit environment, once.
#include "calc/fpu.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  calc::ResetFloatingPointEnvironment();
  return 0;
}
