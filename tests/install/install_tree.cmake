# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh prefix and compares the files found there
# with the expected list both ways: nothing missing and nothing extra.
#
#   cmake -DBUILD_DIR=<build> -DPREFIX=<dir> -DEXPECTED=<list> -P install_tree.cmake
foreach(var BUILD_DIR PREFIX EXPECTED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install_tree.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
file(STRINGS ${EXPECTED} expected REGEX "^[^#]")
list(SORT found)
list(SORT expected)

set(missing ${expected})
list(REMOVE_ITEM missing ${found})
set(extra ${found})
list(REMOVE_ITEM extra ${expected})
if(missing OR extra)
  list(JOIN missing "\n  " missing)
  list(JOIN extra "\n  " extra)
  message(FATAL_ERROR "The installed tree differs from ${EXPECTED}\n"
                      "missing:\n  ${missing}\nnot expected:\n  ${extra}")
endif()
list(LENGTH found count)
message(STATUS "${count} files installed, as expected")
