# SPDX-License-Identifier: GPL-3.0-or-later
# Installation layout and the Debian package.
#
# `cmake --install <build> [--prefix <dir>]` lays out the freedesktop tree:
#   bin/peskolin
#   share/applications/peskolin.desktop
#   share/metainfo/org.example.peskolin.metainfo.xml
#   share/icons/hicolor/{scalable,16x16,…,256x256}/apps/peskolin.{svg,png}
#   share/man/man1/peskolin.1.gz, share/man/ru/man1/peskolin.1.gz
#   share/doc/peskolin/{copyright,changelog.Debian.gz}
# and the `deb` target (`make package` at the top, from the package preset)
# turns the same tree under /usr into peskolin_<version>-<revision>_amd64.deb
# with packaging/build-deb.sh.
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

# Debian's documentation of every package: the licence in DEP-5 form, the
# changelog compressed without a name or time stamp (gzip -9n), and the
# package's lintian overrides, each with its reason.
set(packaging ${PROJECT_SOURCE_DIR}/packaging)
set(changelog_gz ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9nc ${packaging}/debian/changelog > ${changelog_gz}
  DEPENDS ${packaging}/debian/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(peskolin-changelog ALL DEPENDS ${changelog_gz})
install(FILES ${packaging}/debian/copyright ${changelog_gz}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/peskolin)
install(FILES ${packaging}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME peskolin)

# The package from what the tree has built: build it first (`make package`
# does both). Its control texts are packaging/debian/control and changelog.
# Only a tree built with Debian's flags makes one, so that no package goes out
# unhardened.
if(PESKOLIN_DEBIAN_BUILDFLAGS)
  add_custom_target(deb
    COMMAND ${packaging}/build-deb.sh ${PROJECT_BINARY_DIR} ${PROJECT_BINARY_DIR}
            ${PROJECT_VERSION}
    COMMENT "Building the Debian package from the installed tree"
    VERBATIM)
endif()
