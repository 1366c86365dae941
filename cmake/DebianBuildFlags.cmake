# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's compiler and linker flags, as the package build gets them from
# debhelper (debian/rules), for a build outside dpkg-buildpackage: the flags
# check's debian-package set (preset package) runs the engine's tests on
# them. The optimisation level, the hardening (stack protector, fortified
# calls, format checks, read-only relocations bound at start-up) and the path
# mapping that keeps the checkout's location out of the binary.
# dpkg-buildflags decides them, as it does for every package Debian builds;
# hardening=+all, as debian/rules asks, adds the immediate binding it leaves
# off by default. GCC on Debian builds position-independent executables by
# default.
#
# The flags are read once per configure into CMAKE_CXX_FLAGS and the linker
# flags, ahead of anything the targets add. Use build type None, so no
# CMAKE_CXX_FLAGS_<CONFIG> overrides Debian's -O2.
find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(peskolin_dpkg_buildflag out flag)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${flag}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}   # its -ffile-prefix-map names the cwd
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

peskolin_dpkg_buildflag(deb_cppflags CPPFLAGS)
peskolin_dpkg_buildflag(deb_cxxflags CXXFLAGS)
peskolin_dpkg_buildflag(deb_ldflags LDFLAGS)

# Generated sources (moc, rcc) live in the build folder; map it too, after the
# checkout's mapping so that it wins for a build folder inside the checkout.
# moc's output names each header by its path under an include directory
# ("app/shell.h") rather than by a path relative to the build folder, so the
# debug information, and with it the build ID, does not depend on where the
# build folder is.
set(CMAKE_AUTOMOC_PATH_PREFIX ON)
set(flags "${deb_cppflags} ${deb_cxxflags} -ffile-prefix-map=${PROJECT_BINARY_DIR}=build")
string(STRIP "${CMAKE_CXX_FLAGS} ${flags}" CMAKE_CXX_FLAGS)
string(STRIP "${CMAKE_EXE_LINKER_FLAGS} ${deb_ldflags}" CMAKE_EXE_LINKER_FLAGS)
message(STATUS "Debian build flags: ${CMAKE_CXX_FLAGS} | ${CMAKE_EXE_LINKER_FLAGS}")
