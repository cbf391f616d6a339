# The two commands are scripts/run and scripts/test, which need no make; these
# targets call them for those who have it.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
export JOBS

.PHONY: run test build build-asan setup clean

setup:
	@scripts/setup

build:
	@scripts/build build

build-asan:
	@scripts/build build-asan

run:
	@scripts/run

test:
	@scripts/test

# build/orbits_<version>_amd64.deb
.PHONY: package
package: build
	@cmake --build build --target package

clean:
	rm -rf build build-asan
