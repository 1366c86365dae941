# SPDX-License-Identifier: GPL-3.0-or-later
# The engine computes in the x87 80-bit extended format through `long double`
# and inline x87 assembly; refuse to configure anywhere else, with a clear word.
if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  message(FATAL_ERROR
    "ПЕСКОЛИН needs an x86-64 target: its arithmetic is the x87 80-bit "
    "extended format (found processor '${CMAKE_SYSTEM_PROCESSOR}').")
endif()

include(CheckCXXSourceCompiles)
check_cxx_source_compiles([=[
  #include <cfloat>
  static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384, "x87 extended");
  int main() { return 0; }
]=] PESKOLIN_LONG_DOUBLE_IS_X87)
if(NOT PESKOLIN_LONG_DOUBLE_IS_X87)
  message(FATAL_ERROR
    "ПЕСКОЛИН needs 'long double' to be the x87 80-bit extended format "
    "(64-bit significand); this compiler's is not. Do not build with "
    "-mlong-double-64 or -mlong-double-128.")
endif()

# Every operation must round exactly where the source says: no contraction
# into fused multiply-adds, and never any fast-math relaxation.
add_compile_options(-ffp-contract=off -fno-fast-math)
if(CMAKE_CXX_FLAGS MATCHES "fast-math|Ofast")
  message(FATAL_ERROR "ПЕСКОЛИН must not be built with fast-math.")
endif()
