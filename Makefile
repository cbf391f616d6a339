# The two commands are scripts/run and scripts/test, which need no make; these
# targets call them for those who have it.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
export JOBS

.PHONY: run test build build-asan build-arm64 test-arm64 setup clean

setup:
	@scripts/setup

build:
	@scripts/build build

build-asan:
	@scripts/build build-asan

build-arm64:
	@scripts/build build-arm64

test-arm64:
	@scripts/test-arm64

run:
	@scripts/run

test:
	@scripts/test

# build/orbits_<version>_amd64.deb; build-arm64/orbits_<version>_arm64.deb
.PHONY: package package-arm64
package: build
	@cmake --build build --target package

package-arm64: build-arm64
	@cmake --build build-arm64 --target package

# The page: build-web/site/ (scripts/build-web), served on 127.0.0.1
# (scripts/run-web), tested under Node and in headless Chromium (scripts/test-web).
.PHONY: web run-web test-web
web:
	@scripts/build-web

run-web:
	@scripts/run-web

test-web:
	@scripts/test-web

clean:
	rm -rf build build-asan build-arm64 build-fuzz build-web

# make fuzz: installs clang if missing, builds the libFuzzer targets of
# tests/fuzz with it and runs each for FUZZ_SECONDS (default 60).
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz:
	JOBS=$(JOBS) scripts/fuzz $(FUZZ_SECONDS)
