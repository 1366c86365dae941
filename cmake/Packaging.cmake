# SPDX-License-Identifier: GPL-3.0-or-later
# Installation layout.
#
# `cmake --install <build> [--prefix <dir>]` lays out the freedesktop tree:
#   bin/peskolin
#   share/applications/peskolin.desktop
#   share/metainfo/org.example.peskolin.metainfo.xml
#   share/icons/hicolor/{scalable,16x16,…,256x256}/apps/peskolin.{svg,png}
#   share/man/man1/peskolin.1.gz, share/man/ru/man1/peskolin.1.gz
# The Debian package is this same tree under /usr, laid out by debhelper
# (debian/rules), which adds the documentation Debian's policy asks for.
include(GNUInstallDirs)

if(NOT PESKOLIN_BUILD_GUI)
  message(STATUS "PESKOLIN_BUILD_GUI is OFF: nothing to install or package.")
  return()
endif()

if(TARGET peskolin)
  install(TARGETS peskolin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
else()
  message(WARNING "No peskolin target: the executable is not installed.")
endif()
add_subdirectory(${PROJECT_SOURCE_DIR}/data ${PROJECT_BINARY_DIR}/data)
add_subdirectory(${PROJECT_SOURCE_DIR}/man ${PROJECT_BINARY_DIR}/man)
