# SPDX-License-Identifier: GPL-3.0-or-later
# The window caption and the about text follow the project's version: for
# each version below, the version header is written as the build writes it
# (cmake/Version.cmake) in a scratch folder, and ui/texts.h is compiled
# against it with the caption that version must give. The caption's exact
# text is pinned here, once: every other test and script reads it from the
# product.
#
#   cmake -DSOURCE_DIR=<source> -DSCRATCH=<dir> -DCXX=<compiler> -P caption_version.cmake
include(${SOURCE_DIR}/cmake/Version.cmake)

# version|caption, the caption as the window's title bar shows it.
set(cases
  "2.0|ПЕСКОЛИН v2.0"
  "9.8.7|ПЕСКОЛИН v9.8.7")

set(failed FALSE)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 PROJECT_VERSION)
  list(GET case 1 caption)
  set(dir ${SCRATCH}/${PROJECT_VERSION})
  file(REMOVE_RECURSE ${dir})
  peskolin_version_header(${dir})
  file(WRITE ${dir}/caption.cpp
    "#include \"ui/texts.h\"\n"
    "static_assert(ui::kForm1Caption == u\"${caption}\", \"the caption\");\n"
    "static_assert(ui::kAboutMessage.starts_with(u\"${caption} \"), \"the about text\");\n")
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only -I${dir} -I${SOURCE_DIR} ${dir}/caption.cpp
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(status EQUAL 0)
    message(STATUS "ok: version ${PROJECT_VERSION} gives the caption \"${caption}\"")
  else()
    message(STATUS "FAIL: version ${PROJECT_VERSION} does not give the caption \"${caption}\":\n${output}")
    set(failed TRUE)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the caption does not follow the project's version")
endif()
