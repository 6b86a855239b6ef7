# The two commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
BUILD   ?= build/release
ASAN    ?= build/asan
JOBS    ?= $(shell nproc)
CMAKE   ?= cmake
ARGS    ?=

.PHONY: all deps build program run test release-check unit-asan bench golden clean format format-check lint web-headless \
        windows windows-installer windows-test windows-history-test web web-serve web-test

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/CMakeCache.txt:
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/CMakeCache.txt
	$(CMAKE) --build $(BUILD) -j $(JOBS)

# The program and what it installs with it (icons, compressed manual page), without the tests.
program: deps $(BUILD)/CMakeCache.txt
	$(CMAKE) --build $(BUILD) -j $(JOBS) --target halvern halvern_icons halvern_docs

run: program
	./$(BUILD)/halvern $(ARGS)

# The real-window tests that run one at a time: the one that keeps every core busy would starve the
# others, and the window-manager tests' xdotool calls now and then got no answer for a minute while
# several window managers ran side by side.
E2E_ALONE = UnderFullLoad|DesktopWindow

# Every test: first the format check; then unit, trace, pixel and golden; then the real window under
# Xvfb, each test once; then the Windows programs, cross-built, under Wine (windows-test); then the unit
# and trace tests again in the address and undefined-behaviour sanitizer build (the 20,000-event soak
# among them); then a few seconds of each fuzz target; then the Release builds; last the WebAssembly
# programs, under node and on the page in Chromium (web-test). Every build here treats warnings as errors.
test: deps $(BUILD)/CMakeCache.txt
	@bash scripts/install-deps windows
	$(MAKE) format-check
	$(CMAKE) -S . -B $(BUILD) -DHALVERN_WERROR=ON
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE e2e
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L e2e -E '$(E2E_ALONE)'
	cd $(BUILD) && ctest --output-on-failure -L e2e -R '$(E2E_ALONE)'
	$(MAKE) windows-test
	$(MAKE) unit-asan
	$(MAKE) fuzz FUZZ_TIME=5
	$(MAKE) release-check
	$(MAKE) web-test

# What a packager or a user building from source does first: a Release build (-O3) with GCC and with
# clang, warnings as errors, of the program, its tests and tools, and the unit and trace tests run in each.
# (The Windows cross-build of the history tests runs once, in the native build.)
RELEASE_COMPILERS = gcc:g++ clang:clang++
release-check: deps
	@for c in $(RELEASE_COMPILERS); do \
	  dir=build/release-$${c%%:*}; \
	  CXX=$${c#*:} $(CMAKE) -S . -B $$dir -DCMAKE_BUILD_TYPE=Release -DHALVERN_WERROR=ON >/dev/null && \
	  $(CMAKE) --build $$dir -j $(JOBS) && \
	  (cd $$dir && ctest --output-on-failure -j $(JOBS) -LE 'e2e|windows') || exit 1; \
	done

# The headless program built to WebAssembly with Debian's emscripten (scripts/web-headless), then the golden
# and drawing-trace tests run it under node in place of the native program, against the same pictures.
# Left out: the tests that open a history file, whose lock between processes the WebAssembly build does
# not have yet.
WEB_HEADLESS ?= build/web-headless
WEB_HEADLESS_NEEDS_A_LOCK = SixWeekFixtureFromADataFile|NeverDrawnNumberIsTheColdest|NumberNotDrawnInTheSixWeeks|NumberNeverDrawnInTheTwoYears|DrawnInAllTwelveRecentDrawsLosesThePercentSign
define WEB_NODE_TESTS
	@echo "web-headless: leaving out the tests that open a history file (no lock in the WebAssembly build yet)"
	cd $(BUILD) && HALVERN_TEST_PROGRAM=$(CURDIR)/$(WEB_HEADLESS)/halvern-node \
	  ctest --output-on-failure -j $(JOBS) -R 'Golden|[a-z]Trace\.' -E '$(WEB_HEADLESS_NEEDS_A_LOCK)'
endef
web-headless: build
	@bash scripts/install-deps web
	JOBS=$(JOBS) bash scripts/web-headless $(WEB_HEADLESS)
	$(WEB_NODE_TESTS)

# The program on a web page, in build/web (scripts/web-build): the page from web/ and the program built
# to WebAssembly from the same objects as the headless one for node. `make web-serve` serves it on
# 127.0.0.1 (WEB_PORT) for trying in a browser.
WEB     ?= build/web
WEB_PORT ?= 8044
web: deps
	@bash scripts/install-deps web
	JOBS=$(JOBS) bash scripts/web-build $(WEB) $(WEB_HEADLESS)

web-serve: web
	@echo "web-serve: the program is on http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C ends)"
	python3 -m http.server --bind 127.0.0.1 --directory $(WEB) $(WEB_PORT)

# Both WebAssembly programs tested: the headless one runs the golden and trace tests under node, and
# the page in headless Chromium reproduces every golden picture (scripts/web-test; skipped, saying why,
# where Chromium cannot start). WEB_SHOT=docs/browser.png also keeps the page's picture for the README.
WEB_SHOT ?=
web-test: build web
	$(WEB_NODE_TESTS)
	JOBS=$(JOBS) bash scripts/web-test $(BUILD) $(WEB) $(WEB_SHOT)

# The Windows programs cross-built with Debian's mingw-w64 (scripts/windows-build): build/windows/halvern.exe,
# the window program, and halvern-cli.exe, the same for the console; statically linked, Release.
WINDOWS ?= build/windows
windows: deps
	@bash scripts/install-deps windows
	NATIVE_BUILD=$(CURDIR)/$(BUILD) JOBS=$(JOBS) bash scripts/windows-build $(WINDOWS)

# HalvernAnalyzer-Setup-VERSION.exe (NSIS, per-user, no administrator rights) and the portable .zip.
windows-installer: windows
	bash scripts/windows-installer $(WINDOWS)

# Under Wine (scripts/windows-test): the golden and trace tests run halvern-cli.exe in place of the
# native program, and the installer installs, runs and uninstalls silently. Skipped, saying why, where
# Wine cannot start.
windows-test: build windows-installer
	BUILD=$(CURDIR)/$(BUILD) WINDOWS_BUILD=$(CURDIR)/$(WINDOWS) JOBS=$(JOBS) bash scripts/windows-test

# The history file's tests that hold on every system, cross-built for Windows and run under Wine
# (scripts/windows-history-tests; also the ctest WindowsHistoryTests of the native build).
windows-history-test: deps
	@bash scripts/install-deps windows
	JOBS=$(JOBS) bash scripts/windows-history-tests $(BUILD)/windows-history-tests

# The Windows cross-build of the history tests runs once, in the native build, not again here.
unit-asan: deps
	$(CMAKE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DHALVERN_SANITIZE=ON -DHALVERN_WERROR=ON
	$(CMAKE) --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j $(JOBS) -LE 'e2e|windows'

# The benchmarks, built as the program ships (RelWithDebInfo): first the whole-process figures (start-up,
# memory, the real window at scale 1 and at the default scale under Xvfb), then the page's in Chromium
# against them (bench/web_bench.mjs), then the in-process ones; halvern_bench prints the one table of all.
bench: deps
	$(CMAKE) -S . -B build/bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVERN_BENCH=ON -DHALVERN_TESTS=OFF
	$(CMAKE) --build build/bench -j $(JOBS)
	./build/bench/bench/halvern_bench_process --out=build/bench/process-figures.tsv
	$(MAKE) web
	bash scripts/web-driver
	node bench/web_bench.mjs --modules build/web-test --page $(WEB) --program build/bench/halvern \
	  --figures build/bench/process-figures.tsv
	./build/bench/bench/halvern_bench --process=build/bench/process-figures.tsv

# Rewrites the golden pictures after a deliberate change of a screen, then lists the files whose bytes
# changed (by checksum, before and after) or says that none did; look at them before committing.
GOLDEN_SUMS = $(BUILD)/golden-sums
golden: build
	@sha256sum tests/golden/*.png > $(GOLDEN_SUMS).before 2>/dev/null || true
	@cd $(BUILD) && HALVERN_UPDATE_GOLDEN=1 ctest -j $(JOBS) -R Golden; status=$$?; cd $(CURDIR); \
	sha256sum tests/golden/*.png > $(GOLDEN_SUMS).after; \
	awk 'NR == FNR { old[$$2] = $$1; next } \
	     !($$2 in old) { print "  new:     " $$2; n++ } \
	     ($$2 in old) && old[$$2] != $$1 { print "  changed: " $$2; n++ } \
	     END { if (n) print "golden: " n " golden picture(s) changed; look at them before committing"; \
	           else print "golden: no golden picture changed" }' $(GOLDEN_SUMS).before $(GOLDEN_SUMS).after; \
	exit $$status

clean:
	rm -rf build

# ---- Code format and lint ----
# The C++ files clang-format owns (.clang-format); the baked font data turns it off inside the file.
FORMAT_FILES = $(shell find src tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) | sort)

format: deps
	clang-format -i $(FORMAT_FILES)

# Fails, naming the files, when any of them is not as clang-format writes it; `make format` fixes them.
format-check: deps
	@out=$$(clang-format --dry-run --Werror $(FORMAT_FILES) 2>&1); \
	if [ -n "$$out" ]; then \
	  echo "$$out" | head -40; \
	  files=$$(echo "$$out" | sed -n 's/^\([^ :]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u); \
	  echo "format-check: $$(echo "$$files" | wc -l) of $(words $(FORMAT_FILES)) files are not clang-formatted (make format):"; \
	  echo "$$files" | sed 's/^/  /'; exit 1; \
	fi; \
	echo "format-check: all $(words $(FORMAT_FILES)) files are clang-formatted"

# clang-tidy with the checks of .clang-tidy over the program's sources (LINT_FILES, a pattern of paths),
# from the build's compile commands; the headers of src/ are checked where they are included. The build
# is GCC's: its compile commands go to $(BUILD)/lint without the options only GCC knows (-ftree-…
# optimisations), and clang passes over the warning options it does not know (-Wno-error=restrict, …),
# instead of failing every file on them.
LINT_FILES ?= ^$(CURDIR)/src/.*\.cpp$$
lint: build
	@echo "lint: clang-tidy over $(LINT_FILES)"
	@mkdir -p $(BUILD)/lint && sed -E 's/ -ftree-[a-z-]+//g' $(BUILD)/compile_commands.json > $(BUILD)/lint/compile_commands.json
	@run-clang-tidy-14 -p $(BUILD)/lint -j $(JOBS) -quiet -extra-arg=-Wno-unknown-warning-option '$(LINT_FILES)' > $(BUILD)/lint.log 2>&1; status=$$?; \
	sed 's/\x1b\[[0-9;]*m//g' $(BUILD)/lint.log | grep -E '(warning|error): ' | sort -u > $(BUILD)/lint-findings.txt; \
	if [ $$status -ne 0 ] || [ -s $(BUILD)/lint-findings.txt ]; then \
	  cat $(BUILD)/lint-findings.txt; echo "lint: findings above (whole output in $(BUILD)/lint.log)"; exit 1; fi; \
	echo "lint: clang-tidy found nothing"

# ---- Pictures for the README, installing, uninstalling and the Debian package ----
PREFIX  ?= /usr/local

.PHONY: docs install uninstall deb

# Renders every screen headless, from the built-in history, into docs/*.png.
docs: build
	bash scripts/make-docs ./$(BUILD)/halvern docs

# The stripped program and its files into PREFIX; the list of what went there stays in the prefix
# (share/halvern/install-manifest.txt), so `make uninstall PREFIX=…` works after `make clean` too.
install: program
	CMAKE=$(CMAKE) bash scripts/install-prefix install $(BUILD) "$(PREFIX)"

uninstall:
	@bash scripts/install-prefix uninstall "$(PREFIX)"

# halvern-analyzer_VERSION_ARCH.deb in $(BUILD)/package.
# Builds what the package ships and nothing else (no test program), on every core.
deb: program
	$(CMAKE) --build $(BUILD) -j $(JOBS) --target deb
	@ls $(BUILD)/package/*.deb

# ---- Soak and fuzzing ----
FUZZ        ?= build/fuzz
FUZZ_TIME   ?= 60
SOAK_EVENTS ?= 1000000
SOAK_SHARDS ?= $(JOBS)

.PHONY: soak fuzz

# A million events of random input in the sanitizer build, in SOAK_SHARDS runs side by side, each from
# its own seed; a failure prints its seed and the shortest script that reproduces it (kept in
# $(ASAN)/tests/soak-failure-SEED.txt).
soak: deps
	$(CMAKE) -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=Debug -DHALVERN_SANITIZE=ON -DHALVERN_WERROR=ON
	$(CMAKE) --build $(ASAN) -j $(JOBS) --target test_reliability
	@rm -f $(ASAN)/soak-*.log
	@seq 1 $(SOAK_SHARDS) | xargs -P $(SOAK_SHARDS) -I{} sh -c \
	  'cd $(ASAN)/tests && HALVERN_SOAK_SEED={} \
	   HALVERN_SOAK_EVENTS=$$(( ($(SOAK_EVENTS) + $(SOAK_SHARDS) - 1) / $(SOAK_SHARDS) )) \
	   ./test_reliability --gtest_filter=Soak.RandomInputKeepsEveryInvariant > ../soak-{}.log 2>&1 \
	   || { cat ../soak-{}.log; exit 255; }'
	@grep -h '^\[ soak \]' $(ASAN)/soak-*.log
	@awk '/^\[ soak \] [0-9]+ events/ { events += $$4; saves += $$12 } END { print "soak: " events " events, " saves " draws saved, no failure" }' $(ASAN)/soak-*.log

# Each fuzz target (libFuzzer, clang++, address and undefined-behaviour sanitizers) for FUZZ_TIME
# seconds, from the seed corpus in tests/fuzz_corpus/; what it finds goes to $(FUZZ)/artifacts/.
FUZZ_TARGETS = history_file:history history_csv:csv script:script
fuzz: deps
	CXX=clang++ $(CMAKE) -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=Debug -DHALVERN_FUZZ=ON -DHALVERN_TESTS=OFF -DHALVERN_WERROR=ON
	$(CMAKE) --build $(FUZZ) -j $(JOBS) --target $(foreach t,$(FUZZ_TARGETS),fuzz_$(firstword $(subst :, ,$(t))))
	@mkdir -p $(FUZZ)/artifacts
	@for t in $(FUZZ_TARGETS); do \
	  name=$${t%%:*}; seeds=tests/fuzz_corpus/$${t#*:}; \
	  mkdir -p $(FUZZ)/corpus/$$name; \
	  ./$(FUZZ)/fuzz/fuzz_$$name -max_total_time=$(FUZZ_TIME) -print_final_stats=1 -close_fd_mask=3 \
	    -artifact_prefix=$(FUZZ)/artifacts/$$name- $(FUZZ)/corpus/$$name $$seeds > $(FUZZ)/$$name.log 2>&1 \
	    || { tail -60 $(FUZZ)/$$name.log; echo "fuzz_$$name found a fault: see $(FUZZ)/artifacts/"; exit 1; }; \
	  echo "fuzz_$$name: $$(sed -n 's/^stat::number_of_executed_units: *//p' $(FUZZ)/$$name.log) inputs in $(FUZZ_TIME) s, no fault"; \
	done
