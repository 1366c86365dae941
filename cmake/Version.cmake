# SPDX-License-Identifier: GPL-3.0-or-later
# The project's version has one home, the newest entry of debian/changelog:
# the package is native (its source package is this tree, and its version the
# release's), so the package tools and the build read the same line.
# peskolin_changelog_version(<var>) reads it before project(); the build then
# writes it out for everything that shows it: the code's header
# (cmake/version.h.in) and, from their sources, the manual pages and the
# AppStream entry (man/, data/).
function(peskolin_changelog_version var)
  set(changelog ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../debian/changelog)
  file(STRINGS ${changelog} top LIMIT_COUNT 1)
  # The release is the leading dotted numbers: a distribution's own rebuild
  # (2.0+nmu1, 2.0+b1) is still release 2.0.
  if(NOT top MATCHES "^peskolin \\(([0-9]+(\\.[0-9]+)*)[^)]*\\) ")
    message(FATAL_ERROR "debian/changelog: its first line, '${top}', does not start "
                        "'peskolin (<numbers separated by dots>) '")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
endfunction()

# peskolin_version_header(<dir>): <dir>/peskolin_version.h for
# PROJECT_VERSION. Also run on its own, in script mode, by the test that
# builds the caption for other versions (tests/ui/caption_version.cmake).
function(peskolin_version_header dir)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.h.in ${dir}/peskolin_version.h @ONLY)
endfunction()
