# SPDX-License-Identifier: GPL-3.0-or-later
# The project's version, written out for everything that shows it: the code's
# header (cmake/version.h.in) and, from their sources, the manual pages and
# the AppStream entry (man/, data/). The Debian package takes its version
# from debian/changelog; its build (debian/rules) names the upstream part in
# PESKOLIN_PACKAGE_VERSION, and configure stops when it is not this one.
if(DEFINED PESKOLIN_PACKAGE_VERSION AND NOT PESKOLIN_PACKAGE_VERSION STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "debian/changelog is at version ${PESKOLIN_PACKAGE_VERSION}, the project "
                      "at ${PROJECT_VERSION}: add a changelog entry for ${PROJECT_VERSION}")
endif()

# peskolin_version_header(<dir>): <dir>/peskolin_version.h for
# PROJECT_VERSION. Also run on its own, in script mode, by the test that
# builds the caption for other versions (tests/ui/caption_version.cmake).
function(peskolin_version_header dir)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.h.in ${dir}/peskolin_version.h @ONLY)
endfunction()
