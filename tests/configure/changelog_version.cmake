# SPDX-License-Identifier: GPL-3.0-or-later
# The version and release date the build reads from debian/changelog's newest
# entry (cmake/Version.cmake), for entries of the forms dch writes and a
# distribution's rebuilds; and a first line with no release number refused.
#
#   cmake -DSOURCE_DIR=<source> -DSCRATCH=<dir> -P changelog_version.cmake
include(${SOURCE_DIR}/cmake/Version.cmake)

# version in the first line|date in the trailer|version read|date read
set(cases
  "2.0|Tue, 22 Dec 2026 06:00:00 +0000|2.0|2026-12-22"
  "3.10.2|Mon, 01 Feb 2027 10:00:00 +0100|3.10.2|2027-02-01"
  "2.0+nmu1|Fri, 5 Mar 2027 10:00:00 +0000|2.0|2027-03-05"
  "2.1~rc1|Sun, 31 Oct 2027 23:59:59 -0700|2.1|2027-10-31")
set(failed FALSE)
file(MAKE_DIRECTORY ${SCRATCH})
set(changelog ${SCRATCH}/changelog)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 written)
  list(GET case 1 date)
  list(GET case 2 want_version)
  list(GET case 3 want_date)
  file(WRITE ${changelog} "peskolin (${written}) unstable; urgency=medium\n\n  * Тест.\n\n"
                          " -- ПЕСКОЛИН maintainers <m@example.org>  ${date}\n")
  peskolin_changelog_version(${changelog} version release_date)
  if(version STREQUAL want_version AND release_date STREQUAL want_date)
    message(STATUS "ok: (${written}), ${date}: version ${version}, released ${release_date}")
  else()
    message(STATUS "FAIL: (${written}), ${date}: version ${version}, released ${release_date};"
                   " wanted ${want_version}, ${want_date}")
    set(failed TRUE)
  endif()
endforeach()

# A first line whose version starts with no number stops configure, naming
# the file.
file(WRITE ${changelog} "peskolin (v2) unstable; urgency=medium\n\n"
                        " -- ПЕСКОЛИН maintainers <m@example.org>  Tue, 22 Dec 2026 06:00:00 +0000\n")
file(WRITE ${SCRATCH}/refused.cmake
  "include(${SOURCE_DIR}/cmake/Version.cmake)\n"
  "peskolin_changelog_version(${changelog} version release_date)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -P ${SCRATCH}/refused.cmake
                RESULT_VARIABLE status ERROR_VARIABLE output)
if(status EQUAL 0 OR NOT output MATCHES "debian/changelog: its first line")
  message(STATUS "FAIL: version (v2) not refused (status ${status}):\n${output}")
  set(failed TRUE)
else()
  message(STATUS "ok: version (v2) refused")
endif()
if(failed)
  message(FATAL_ERROR "the changelog's version or date is misread")
endif()
