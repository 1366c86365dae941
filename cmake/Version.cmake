# SPDX-License-Identifier: GPL-3.0-or-later
# The project's version has one home, the newest entry of debian/changelog:
# the package is native (its source package is this tree, and its version the
# release's), so the package tools and the build read the same line.
# peskolin_changelog_version(<changelog> <version var> <date var>) reads it
# before project(), and the entry's date (YYYY-MM-DD); the build then writes
# them out for everything that shows them: the code's header
# (cmake/version.h.in) and, from their sources, the manual pages and the
# AppStream entry (man/, data/). Also run in script mode by the test of its
# readings (tests/configure/changelog_version.cmake).
function(peskolin_changelog_version changelog version_var date_var)
  file(STRINGS ${changelog} top LIMIT_COUNT 1 ENCODING UTF-8)
  # The release is the leading dotted numbers: a distribution's own rebuild
  # (2.0+nmu1, 2.0+b1) is still release 2.0.
  if(NOT top MATCHES "^peskolin \\(([0-9]+(\\.[0-9]+)*)[^)]*\\) ")
    message(FATAL_ERROR "debian/changelog: its first line, '${top}', does not start "
                        "'peskolin (<numbers separated by dots>) '")
  endif()
  set(${version_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
  # The entry's date, as the AppStream release's date: its trailer line, " -- name <address>  Tue, 22 Dec 2026 06:00:00 +0000".
  file(STRINGS ${changelog} trailer REGEX "^ -- " LIMIT_COUNT 1 ENCODING UTF-8)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  if(NOT trailer MATCHES ">  [A-Z][a-z][a-z], ([0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "debian/changelog: no date in its first trailer line, '${trailer}'")
  endif()
  set(year ${CMAKE_MATCH_3})
  list(FIND months ${CMAKE_MATCH_2} month)
  if(month LESS 0)
    message(FATAL_ERROR "debian/changelog: no month '${CMAKE_MATCH_2}' in '${trailer}'")
  endif()
  math(EXPR month "${month} + 1")
  string(LENGTH "${CMAKE_MATCH_1}" width)
  set(day ${CMAKE_MATCH_1})
  if(width EQUAL 1)
    set(day 0${day})
  endif()
  if(month LESS 10)
    set(month 0${month})
  endif()
  set(${date_var} ${year}-${month}-${day} PARENT_SCOPE)
endfunction()

# peskolin_version_header(<dir>): <dir>/peskolin_version.h for
# PROJECT_VERSION. Also run on its own, in script mode, by the test that
# builds the caption for other versions (tests/ui/caption_version.cmake).
function(peskolin_version_header dir)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.h.in ${dir}/peskolin_version.h @ONLY)
endfunction()
