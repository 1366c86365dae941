# SPDX-License-Identifier: GPL-3.0-or-later
# The two everyday commands: `make run` and `make test`. Both install missing
# Debian packages first (see tools/install-deps.sh), then configure and build:
# `make run` what building and running need, `make test` the test tools too.
PRESET ?= dev
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)
# The package lists tools/install-deps.sh installs; a target's own value
# holds for everything it depends on, so apt runs once per command.
DEPS ?= build

.PHONY: all deps configure build run test bench sanitize fuzz flags package clean debian13-check

all: build

deps:
	@tools/install-deps.sh $(DEPS)

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/peskolin

test: DEPS += test package
test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench:
	@$(MAKE) --no-print-directory build PRESET=release
	build/release/bench/peskolin-bench

# The engine and window tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer (preset asan); the monkey test takes fewer
# steps in that build. Then the tests of the worker thread, the window's
# long-operation and input tests, with ThreadSanitizer (preset tsan).
TSAN_TESTS := ui-long-operation-test ui-input-gate-test
# halt_on_error: a report fails the test; the build-time renderers run
# under TSan too, hence the suppressions for the build as well.
TSAN_SETTINGS := halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitize/tsan.supp
sanitize:
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
	  $(MAKE) --no-print-directory test PRESET=asan
	@$(MAKE) --no-print-directory configure PRESET=tsan DEPS="build test"
	@TSAN_OPTIONS=$(TSAN_SETTINGS) cmake --build build/tsan -j $(JOBS) --target $(TSAN_TESTS)
	TSAN_OPTIONS=$(TSAN_SETTINGS) ctest --test-dir build/tsan --output-on-failure -j $(JOBS) -R '^($(subst $(eval) ,|,$(TSAN_TESTS)))$$'


# libFuzzer targets (clang) for the operand conversions and the result
# formatting, FUZZ_SECONDS per target.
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

# The Debian package: build/package/peskolin_*.deb, to install with
# `sudo apt install ./build/package/peskolin_*.deb`. Preset package builds
# only what the package holds, with Debian's build flags; the files, and
# the resources rcc embeds, carry the last commit's time, so the same commit
# gives the same bytes.
package: export SOURCE_DATE_EPOCH := $(shell packaging/source-date-epoch.sh .)
package: DEPS += package
package: deps
	@$(MAKE) --no-print-directory build PRESET=package
	@cmake --build build/package --target deb

# `make test`, `make package` and an install of the package in a fresh
# Debian 13 chroot made from this machine's package mirror (root only).
debian13-check: DEPS = ci
debian13-check: deps
	@tools/debian13-check.sh

clean:
	rm -rf build
