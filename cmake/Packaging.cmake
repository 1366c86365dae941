# Installation layout and the Debian package.
#
# `cmake --install <build> [--prefix <dir>]` lays out the freedesktop tree:
#   bin/peskolin
#   share/applications/peskolin.desktop
#   share/metainfo/org.example.peskolin.metainfo.xml
#   share/icons/hicolor/{scalable,16x16,…,256x256}/apps/peskolin.{svg,png}
# and `cpack` (or `make package` at the top) turns the same tree under /usr
# into peskolin_<version>-<release>_amd64.deb.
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

set(PESKOLIN_PACKAGE_MAINTAINER
    "ПЕСКОЛИН maintainers <maintainers@users.noreply.c-seed-a60b274b.example>"
    CACHE STRING "Maintainer field of the Debian package")
set(PESKOLIN_PACKAGE_RELEASE 1 CACHE STRING
    "Debian revision of the package, raised when only the packaging changes")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME peskolin)
set(CPACK_PACKAGE_VENDOR "The ПЕСКОЛИН developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "desktop calculator with 80-bit arithmetic and a Russian interface")
# One string, its lines kept as the control file's continuation lines (a
# list would reach the control file with its semicolons).
set(CPACK_PACKAGE_DESCRIPTION "ПЕСКОЛИН is a small desktop calculator with a Russian interface: two
operand fields, a result field, a digit pad, the four arithmetic operations
and an engineering block (sine, cosine, tangent, cotangent, square root,
square and integer power). Every operation computes in x87 80-bit extended
precision, rounds to a double and shows 18 significant digits, so binary
rounding stays visible.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PESKOLIN_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PESKOLIN_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://peskolin.example.org/)
# dpkg-shlibdeps finds the Qt and C++ libraries the executable links; QtSvg
# is not among them, since the artwork is rendered at build time. A Qt
# plug-in loaded only at run time would have to be named here by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own Russian texts (standard buttons, the context menu of the fields),
# loaded at start when present; without them those stay in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)

# `make package_source`: the tracked tree, without builds or version control.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\.git/" "/build/" "/Testing/")

include(CPack)
