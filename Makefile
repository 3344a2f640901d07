# Thin wrapper around CMake: the build lives in build/.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all setup build run test bench demo fuzz format clean

all: build

setup:
	@./scripts/setup.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/qt77-config $(ARGS)

test: build
	@./scripts/setup.sh --test
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@if [ -x scripts/fuzz.sh ]; then ./scripts/fuzz.sh; fi

bench: build
	@for b in $(BUILD)/qt77-*-bench; do [ -x "$$b" ] && "$$b"; done; true

demo: build
	./scripts/demo.sh $(BUILD)

fuzz: setup
	@./scripts/fuzz.sh

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) build-fuzz
