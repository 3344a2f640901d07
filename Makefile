# Thin wrapper around CMake: the build lives in build/.
#   make run      the program and the simulator only: what they need, built, started
#   make build    everything (program, tests, benchmarks) and what the tests need
#   make test     that, warnings as errors, then every test and a short fuzz run
#   make install  cmake --install under PREFIX (default /usr/local), DESTDIR honoured
#   make package  the Debian package build/qt77-config_<version>_<arch>.deb
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
DESTDIR ?=
# make test fuzzes briefly; make fuzz runs long (0: until interrupted).
TEST_FUZZ_SECONDS ?= 10
FUZZ_SECONDS ?= 600
CMAKE_CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all setup setup-test program build run test test-sanitize bench demo demo-test fuzz \
	install package format clean

all: build

setup:
	@./scripts/setup.sh run

setup-test:
	@./scripts/setup.sh test

# A build folder that the program's targets create starts without the tests
# (no GoogleTest, no libvterm needed); make build and make test turn them on
# and they stay on.
$(BUILD)/CMakeCache.txt:
	$(CMAKE_CONFIGURE) -DBUILD_TESTING=OFF

program: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target qt77-config qt77-sim

build: setup-test
	$(CMAKE_CONFIGURE) -DBUILD_TESTING=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: program
	./$(BUILD)/qt77-config $(ARGS)

test: setup-test
	@echo "== build: the program, the tests and the benchmarks in $(BUILD)/, warnings as errors"
	$(CMAKE_CONFIGURE) -DBUILD_TESTING=ON -DQT77_WERROR=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	@echo "== tests: unit, screen, end-to-end, man pages, completion, set-up, package (ctest in $(BUILD)/)"
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@echo "== fuzz: every fuzz target, $(TEST_FUZZ_SECONDS) s in all (make fuzz runs them for longer)"
	@JOBS=$(JOBS) FUZZ_SECONDS=$(TEST_FUZZ_SECONDS) ./scripts/fuzz.sh

test-sanitize: setup-test
	@JOBS=$(JOBS) ./scripts/sanitize.sh

bench: build
	@for b in $(BUILD)/qt77-*-bench; do [ -x "$$b" ] && "$$b"; done; true
	@./scripts/fuzz.sh --figures

demo: program
	./scripts/demo.sh $(BUILD)

demo-test: program
	./scripts/demo.sh $(BUILD) test

fuzz:
	@./scripts/setup.sh fuzz
	@JOBS=$(JOBS) FUZZ_SECONDS=$(FUZZ_SECONDS) ./scripts/fuzz.sh

install: program
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: program
	@./scripts/setup.sh package
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/*.deb

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) build-fuzz build-sanitize build-sanitize-clang
