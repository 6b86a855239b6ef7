# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
BUILD   ?= build/release
ASAN    ?= build/asan
JOBS    ?= $(shell nproc)
CMAKE   ?= cmake
ARGS    ?=

.PHONY: all deps build run test unit-asan bench golden clean

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt:
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	$(CMAKE) --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/halvern $(ARGS)

# Every test: unit, trace, pixel, golden and the real window under Xvfb; then the unit and trace tests
# again in the address and undefined-behaviour sanitizer build.
test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) unit-asan

unit-asan: deps
	$(CMAKE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DHALVERN_SANITIZE=ON
	$(CMAKE) --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) -LE e2e

bench: deps
	$(CMAKE) -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DHALVERN_BENCH=ON -DHALVERN_TESTS=OFF
	$(CMAKE) --build build/bench -j $(JOBS)
	./build/bench/bench/halvern_bench

# Rewrites the golden pictures after a deliberate change of a screen; look at them before committing.
golden: build
	cd $(BUILD) && HALVERN_UPDATE_GOLDEN=1 ctest -j $(JOBS) -R Golden

clean:
	rm -rf build
