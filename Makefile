# The two commands:  make run  (build and start Orbits)  and  make test  (build and pass every test).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build build-asan setup clean

setup:
	@scripts/setup

build: setup
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build -j $(JOBS)

build-asan: setup
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORBITS_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)

run: build
	build/bin/orbits

test: build build-asan
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS) -LE e2e

clean:
	rm -rf build build-asan

# make fuzz: installs clang if missing, builds the libFuzzer targets of
# tests/fuzz with it and runs each for FUZZ_SECONDS (default 60).
FUZZ_SECONDS ?= 60
.PHONY: fuzz
fuzz:
	JOBS=$(JOBS) scripts/fuzz $(FUZZ_SECONDS)
