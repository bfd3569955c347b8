# The two commands: `make run` and `make test`.
BUILD ?= build
BENCH_BUILD ?= build-bench
PACKAGE_BUILD ?= build-package
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test bench install package clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DPELM_BUILD_TESTS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/app/mypelm

test: build
	@scripts/run-tests $(BUILD)

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELM_BUILD_TESTS=OFF -DPELM_BUILD_BENCH=ON >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS)
	@$(BENCH_BUILD)/bench/pelm_bench
	@bench/startup.sh $(BENCH_BUILD)

# Installs the program, its menu entry, icons and software-centre file under PREFIX
# (DESTDIR=... stages them elsewhere).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package for /usr, built without tests: apt install ./mypelm_*.deb
package: deps
	@cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELM_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	@cd $(PACKAGE_BUILD) && cpack -G DEB >/dev/null
	@cp $(PACKAGE_BUILD)/mypelm_*.deb .
	@ls mypelm_*.deb

clean:
	@rm -rf $(BUILD) $(BENCH_BUILD) $(PACKAGE_BUILD) mypelm_*.deb
