# make test   installs missing packages, builds, runs every test (normal and sanitizer builds)
# make run    the same set-up, then starts Tavrik; ARGS="disk.d64" opens images
# make deps   installs missing packages only
# make package builds the Debian package build/tavrik_VERSION_ARCH.deb
# make fuzz   a short run of every fuzz target, FUZZ_SECONDS seconds in all (default 60)
# make fuzz-campaign SECONDS=N   every fuzz target on both cores, N seconds in all (default 3600)

FUZZ_SECONDS ?= 60
SECONDS ?= 3600
ARGS ?=

.PHONY: all deps build test test-default test-asan package run fuzz fuzz-build fuzz-campaign bench clean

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

fuzz-build: deps
	cmake --preset fuzz
	cmake --build --preset fuzz

fuzz: fuzz-build
	scripts/fuzz-campaign $(FUZZ_SECONDS)

fuzz-campaign: fuzz-build
	scripts/fuzz-campaign $(SECONDS)

bench: build
	bench/compare-peers

clean:
	rm -rf build build-asan build-fuzz
