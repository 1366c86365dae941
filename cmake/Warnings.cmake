# SPDX-License-Identifier: GPL-3.0-or-later
# Warnings for our own targets; Qt, GoogleTest and Benchmark headers come in as
# system headers, so their warnings stay theirs.
function(peskolin_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
                         -Wconversion -Wno-sign-conversion)
endfunction()
