# make test   installs missing packages, builds, runs every test (normal and sanitizer builds)
# make run    the same set-up, then starts Tavrik; ARGS="disk.d64" opens images
# make deps   installs missing packages only
# make package builds the Debian package build/tavrik_VERSION_ARCH.deb
# make fuzz   runs the engine fuzzer for FUZZ_SECONDS seconds (default 60)

FUZZ_SECONDS ?= 60
ARGS ?=

.PHONY: all deps build test test-default test-asan package run fuzz bench clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset default
	cmake --build --preset default

test: deps test-default test-asan

test-default:
	cmake --preset default
	cmake --build --preset default
	ctest --preset default

test-asan:
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

package: build
	cmake --build --preset default --target package

run: build
	@scripts/run-tavrik $(ARGS)

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	scripts/run-fuzz $(FUZZ_SECONDS)

bench: build
	bench/compare-peers

clean:
	rm -rf build build-asan build-fuzz
