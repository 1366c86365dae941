# SPDX-License-Identifier: GPL-3.0-or-later
# The project's version, written out for everything that shows it: the code's
# header (cmake/version.h.in) and, from their sources, the manual pages and
# the AppStream entry (man/, data/). The Debian package takes its version
# from packaging/debian/changelog, which packaging/build-deb.sh checks
# against this one.

# peskolin_version_header(<dir>): <dir>/peskolin_version.h for
# PROJECT_VERSION. Also run on its own, in script mode, by the test that
# builds the caption for other versions (tests/ui/caption_version.cmake).
function(peskolin_version_header dir)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/version.h.in ${dir}/peskolin_version.h @ONLY)
endfunction()
