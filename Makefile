# SPDX-License-Identifier: GPL-3.0-or-later
# The two everyday commands: `make run` and `make test`. Both install missing
# Debian packages first (see tools/install-deps.sh), then configure and build:
# `make run` what building and running need, `make test` the test tools too.
# `make check` is the quick loop while changing the code: the engine and
# window tests alone, with nothing but the build packages.
PRESET ?= dev
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)
# The package lists tools/install-deps.sh installs; a target's own value
# holds for everything it depends on, so apt runs once per command.
DEPS ?= build
# What `make build` builds (everything, or the named targets), and which
# tests `make test` runs: every one, or those whose label matches LABELS
# (labels: tests/CMakeLists.txt).
TARGETS ?= all
LABELS ?=
# The sub-makes (CMake's own, the steps' make calls) print no "Entering
# directory" lines: GNU make turns them on by itself below the top level.
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build run check test bench sanitize fuzz flags package clean debian13-check

all: build

deps:
	@tools/install-deps.sh $(DEPS)

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target $(TARGETS)

# Only the program and what it needs: no tests, no benchmarks.
run: TARGETS = peskolin
run: build
	$(BUILD_DIR)/app/peskolin

test: DEPS += test package
test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) $(if $(LABELS),-L '^($(LABELS))$$')

# The engine and window tests (no display, no test tools), after building
# only what they run.
check:
	@$(MAKE) build TARGETS='tests-engine tests-window'
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) -L '^(engine|window)$$'

bench:
	@$(MAKE) build PRESET=release
	build/release/bench/peskolin-bench

# The engine, window and desktop (X server) tests built with
# AddressSanitizer and UndefinedBehaviorSanitizer (preset asan), and only
# what they run: the package and memcheck tests check nothing the
# sanitizers add to. The monkey test takes fewer steps in that build.
# Then the tests of the worker thread, the window's long-operation and
# input tests, with ThreadSanitizer (preset tsan); their program is
# ui-tests, with every window test class.
TSAN_TESTS := ui-long-operation-test ui-input-gate-test
# halt_on_error: a report fails the test; the build-time renderers run
# under TSan too, hence the suppressions for the build as well.
TSAN_SETTINGS := halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitize/tsan.supp
sanitize:
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
	  $(MAKE) test PRESET=asan DEPS='build test' \
	    TARGETS='tests-engine tests-window tests-desktop' LABELS='engine|window|desktop'
	@$(MAKE) configure PRESET=tsan DEPS="build test"
	@TSAN_OPTIONS=$(TSAN_SETTINGS) cmake --build build/tsan -j $(JOBS) --target ui-tests
	TSAN_OPTIONS=$(TSAN_SETTINGS) ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -R '^($(subst $(eval) ,|,$(TSAN_TESTS)))$$'

# libFuzzer targets (clang) for the operand conversions, the result
# formatting and a^b's fast steps, FUZZ_SECONDS per target, JOBS at once.
FUZZ_SECONDS ?= 60
fuzz: DEPS += fuzz
fuzz: deps
	@JOBS=$(JOBS) fuzz/run.sh $(FUZZ_SECONDS)

# The engine, its tests and the conformance table under every compiler and
# every distribution's package flags (tools/flags-check.sh), and the window
# tests once more on the package's flags with LTO; FLAGS_JOBS jobs in all.
FLAGS_JOBS ?= $(JOBS)
flags: DEPS += fuzz flags
flags: deps
	@FLAGS_JOBS=$(FLAGS_JOBS) tools/flags-check.sh

# The Debian package: build/package/peskolin_<version>_amd64.deb (and its
# -dbgsym package, .buildinfo, .changes and build log), to install with
# `sudo apt install ./build/package/peskolin_*.deb`. dpkg-buildpackage builds
# it from a clean copy of the tree (packaging/build-package.sh); the same
# tree and tools give the same bytes, so a second call builds nothing.
package: DEPS = package
package: deps
	@JOBS=$(JOBS) packaging/build-package.sh build/package

# `make test`, `make package` and an install of the package in a fresh
# Debian 13 chroot made from this machine's package mirror, and autopkgtest
# on the installed packages of both releases, with and without recommends
# (root only; tools/debian13-check.sh).
debian13-check: DEPS = ci
debian13-check: deps
	@tools/debian13-check.sh

clean:
	rm -rf build
