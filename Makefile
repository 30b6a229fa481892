# SPDX-License-Identifier: MIT
# The two set-up commands of the README: `make run` and `make test`. Each installs only
# the Debian packages its need asks for (scripts/install-deps).
BUILD ?= build
ASAN_BUILD ?= build-asan
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
JOBS ?= $(shell nproc)
BENCH_BUILD ?= build-bench
DEB_BUILD ?= build-deb
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
SANITIZE := -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
CONFIGURE = cmake -S . -G "$(GENERATOR)"

.PHONY: all build build-tests asan-build run install test test-asan bench bench-build bench-strict fuzz deb clean

all: build

# A first `make run` leaves the tests out; a tree that has them keeps them.
build:
	@bash scripts/install-deps run
	$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DORVALIS_BUILD_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS)

build-tests:
	@bash scripts/install-deps test
	$(CONFIGURE) -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALIS_BUILD_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

asan-build:
	@bash scripts/install-deps test
	$(CONFIGURE) -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="$(SANITIZE)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)"
	cmake --build $(ASAN_BUILD) -j $(JOBS)

run: build
	$(BUILD)/viewer/orvalis

# Both programs with their list, manual pages, completions, icon and .desktop file under
# PREFIX; bin/ holds links to them.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Every test, then the whole suite again under AddressSanitizer and UBSan.
test: build-tests
	cd $(BUILD) && bash $(CURDIR)/scripts/run-ctest $(JOBS)
	$(MAKE) test-asan

test-asan: asan-build
	cd $(ASAN_BUILD) && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  bash $(CURDIR)/scripts/run-ctest $(JOBS)

bench-build:
	@bash scripts/install-deps bench
	$(CONFIGURE) -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DORVALIS_BUILD_TESTS=OFF -DORVALIS_BUILD_BENCH=ON
	cmake --build $(BENCH_BUILD) -j $(JOBS)

# Each figure beside its floor, with its ratio and target, then those missed; fails only
# when a benchmark cannot run. bench-strict fails on a missed target too.
bench: bench-build
	bash bench/run-benchmarks $(BENCH_BUILD)

bench-strict: bench-build
	bash bench/run-benchmarks $(BENCH_BUILD) --strict

# Each fuzz target for FUZZ_SECONDS (clang, libFuzzer, ASan, UBSan); any crash fails.
fuzz: build
	@bash scripts/install-deps fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_BUILD=$(CURDIR)/$(FUZZ_BUILD) FUZZ_SAMPLES=$(CURDIR)/$(BUILD)/samples \
	  bash fuzz/run-fuzzers

# The Debian package, built and tested by dh in a copy of the tree, so that the build and
# the .deb with its companions stay in $(DEB_BUILD); then lintian checks it.
deb:
	@bash scripts/install-deps deb
	rm -rf $(DEB_BUILD) && mkdir -p $(DEB_BUILD)/orvalis
	tar -c --exclude='./build*' --exclude=./.git --exclude='./obj-*' . | tar -x -C $(DEB_BUILD)/orvalis
	cd $(DEB_BUILD)/orvalis && dpkg-buildpackage -us -uc -b -j$(JOBS)
	lintian --fail-on error $(DEB_BUILD)/orvalis_*.changes

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(DEB_BUILD)
