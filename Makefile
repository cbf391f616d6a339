# The two commands:  make run  (build and start Orbits)  and  make test  (build and pass every test).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build build-asan build-arm64 test-arm64 setup clean

setup:
	@scripts/setup

build: setup
	@cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build -j $(JOBS)

build-asan: setup
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORBITS_SANITIZE=ON >/dev/null
	@cmake --build build-asan -j $(JOBS)

# The 64-bit ARM cross build; its tests run under QEMU's user-mode emulator and
# compare its outputs with those of build/.
build-arm64: build
	@scripts/setup-arm64
	@cmake -S . -B build-arm64 -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	  -DORBITS_NATIVE_BUILD=$(CURDIR)/build >/dev/null
	@cmake --build build-arm64 -j $(JOBS)

# Every unit test on the NEON kernels, then again on the scalar ones (the
# comparisons with build/ run once: they run both kernels themselves).
test-arm64: build-arm64
	cd build-arm64 && ctest --output-on-failure -j $(JOBS) -LE e2e
	cd build-arm64 && ORBITS_KERNELS=scalar ctest --output-on-failure -j $(JOBS) -LE e2e -E CrossBuild

run: build
	build/bin/orbits

test: build build-asan
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS) -LE e2e
	$(MAKE) --no-print-directory test-arm64

clean:
	rm -rf build build-asan build-arm64
