# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings for our own targets; Qt, GoogleTest and Benchmark headers come in as
# system headers, so their warnings stay theirs.
function(peskolin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         -Wconversion -Wno-sign-conversion)
  # GCC 12 at -O2 reports "literal" + std::string as an overlapping memcpy
  # inside libstdc++ (GCC bug 105329, fixed in 13); the warning is about the
  # library's code, not ours.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
