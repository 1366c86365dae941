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

# A flag that lets the compiler reassociate, drop NaNs, infinities or signed
# zeros, assume that no floating-point flag is ever looked at, or link the
# start-up code that flushes subnormals to zero changes digits or faults, so it
# is refused by name. Everything else distributions build with (LTO, -O3,
# -march, frame pointers, fortification, stack protection, CET, library
# assertions) is fine: the x87 code declares all it does.
function(peskolin_refuse_relaxed_math)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  foreach(variable IN ITEMS CMAKE_CXX_FLAGS CMAKE_CXX_FLAGS_${config} CMAKE_EXE_LINKER_FLAGS
                            CMAKE_SHARED_LINKER_FLAGS CMAKE_EXE_LINKER_FLAGS_${config})
    separate_arguments(flags UNIX_COMMAND "${${variable}}")
    foreach(flag IN LISTS flags)
      if(flag MATCHES "^-(Ofast|ffast-math|funsafe-math-optimizations|fassociative-math|freciprocal-math|ffinite-math-only|fno-honor-(nans|infinities)|fno-signed-zeros|fno-trapping-math|fapprox-func|ffp-model=(fast|aggressive))$")
        # Indented, so that CMake prints the line as it is, unwrapped.
        message(FATAL_ERROR "  ПЕСКОЛИН must not be built with ${flag} (found in ${variable}): it changes the digits or the faults of the arithmetic.")
      endif()
    endforeach()
  endforeach()
endfunction()
peskolin_refuse_relaxed_math()
