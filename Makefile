# The two commands: `make run` and `make test` (`make test-sanitized` is the second pass of CI).
BUILD ?= build
BENCH_BUILD ?= build-bench
SAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = number_text ini_round_trip portfolio snapshot_name clipboard_block iss_answer
PACKAGE_BUILD ?= build-package
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps test-deps package-deps configure build run test test-sanitized format bench fuzz \
  install package lint-package clean

all: build

# What building and running the program needs; the tests' tools; the packaging tools.
deps:
	@scripts/install-deps
test-deps:
	@scripts/install-deps test
package-deps:
	@scripts/install-deps package

configure: test-deps
	@cmake -S . -B $(BUILD) -G Ninja -DPELM_BUILD_TESTS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program alone: a build folder made here leaves the tests out until `make test` asks for them.
run: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -G Ninja -DPELM_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target mypelm
	@$(BUILD)/app/mypelm

# The program, every test, the benchmarks and the picture drawer (built, not run, so that nothing
# compiled rarely can rot) built once with warnings as errors, then every test run once: the GUI
# tests on Qt's offscreen platform, the fuzz corpus and the source checks.
test: test-deps
	@cmake -S . -B $(BUILD) -G Ninja -DPELM_BUILD_TESTS=ON -DPELM_WERROR=ON -DPELM_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target all pelm_draw_pictures
	@scripts/run-tests $(BUILD)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer in their own folder
# (the source checks looked at the same files in `make test`).
test-sanitized: test-deps
	@cmake -S . -B $(SAN_BUILD) -G Ninja -DPELM_BUILD_TESTS=ON -DPELM_WERROR=ON -DPELM_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@scripts/run-tests $(SAN_BUILD) -E '^Checks\.'

# Formats every tracked C++ file with the repository's .clang-format (make test checks it).
format: test-deps
	@scripts/check-format --fix

bench: test-deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELM_BUILD_TESTS=OFF -DPELM_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@uptime
	@$(BENCH_BUILD)/bench/pelm_bench
	@$(BENCH_BUILD)/bench/history_bench
	@$(BENCH_BUILD)/bench/exchange_bench
	@bench/startup.sh $(BENCH_BUILD)
	@if command -v xvfb-run >/dev/null && command -v dbus-run-session >/dev/null; then \
	  xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bench/startup.sh $(BENCH_BUILD) 40 xcb; \
	else echo "start-up at X: skipped (needs xvfb-run and dbus-run-session)"; fi
	@uptime

# Runs each fuzz target for FUZZ_SECONDS, starting from the committed corpus; new inputs go to
# $(FUZZ_BUILD)/corpus, findings to $(FUZZ_BUILD)/findings.
fuzz:
	@scripts/install-deps fuzz
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DPELM_BUILD_TESTS=ON \
	  -DPELM_FUZZ=ON -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@mkdir -p $(FUZZ_BUILD)/findings
	@for t in $(FUZZ_TARGETS); do \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  $(FUZZ_BUILD)/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/findings/$$t- $(FUZZ_BUILD)/corpus/$$t tests/fuzz/corpus/$$t \
	    || exit 1; \
	done

# Installs the program, its menu entry, icons and software-centre file under PREFIX
# (DESTDIR=... stages them elsewhere).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package for /usr, built without tests: apt install ./mypelm_*.deb
# Compiled and linked with Debian's hardening flags (all of them, bind-now included); the debug
# information they ask for would be stripped from the package anyway.
DEB_FLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: package-deps
	@cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELM_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CPPFLAGS) $$($(DEB_FLAGS) CXXFLAGS | sed 's/ *-g\b//')" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	@rm -f $(PACKAGE_BUILD)/mypelm_*.deb mypelm_*.deb
	@cd $(PACKAGE_BUILD) && cpack -G DEB >/dev/null
	@cp $(PACKAGE_BUILD)/mypelm_*.deb .
	@ls mypelm_*.deb

# The package checked as Debian checks one: any error or warning from lintian fails.
lint-package: package
	@lintian --fail-on error,warning $(PACKAGE_BUILD)/mypelm_*.deb
	@echo "lintian: no error, no warning"

clean:
	@rm -rf $(BUILD) $(SAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) mypelm_*.deb
