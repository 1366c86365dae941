# The two everyday commands: `make run` and `make test`. Both install missing
# Debian packages first (see tools/install-deps.sh), then configure and build.
PRESET ?= dev
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench asan clean

all: build

deps:
	@tools/install-deps.sh

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/peskolin

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

bench:
	@$(MAKE) --no-print-directory build PRESET=release
	build/release/bench/peskolin-bench

asan:
	@$(MAKE) --no-print-directory test PRESET=asan

clean:
	rm -rf build
