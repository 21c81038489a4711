# Entry points: `make run` and `make test` set up what is missing, build, then start or test.
BUILD      ?= build
SAN_BUILD  ?= build-sanitize
SOFT_BUILD ?= build-soft
ARM_BUILD  ?= build-arm64
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: all deps configure build run test test-sanitize test-soft test-arm64 bench install package clean web test-web bench-web

all: build

deps:
	@tools/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYMERE_WEB_TESTS=ON $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

run: build
	@tools/run-app $(BUILD)

# Every test, the web page's in Debian's chromium among them.
test: build web
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

# Its own build folder, so the plain build stays as it is; any finding fails the run.
test-sanitize: deps
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTALLYMERE_SANITIZE=ON -DTALLYMERE_BUILD_BENCH=OFF -DTALLYMERE_WEB_TESTS=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(SAN_BUILD) -j$(JOBS)
	@cd $(SAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS)

# The web page in $(BUILD)/web: Debian's Emscripten, whose optimizer needs Debian's Node modules.
# Its engine computes with the software extended real and the Boost headers unpacked for it.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web:
	@tools/install-web-deps
	@$(WEB_ENV) emcmake cmake -S . -B $(BUILD)/web-build -DCMAKE_BUILD_TYPE=Release \
	  -DTALLYMERE_WEB_OUT=$(CURDIR)/$(BUILD)/web $(WEB_CMAKE_ARGS) >/dev/null
	@$(WEB_ENV) cmake --build $(BUILD)/web-build -j$(JOBS)

# The page in Debian's chromium: calculator, report, accessibility, offline, random scenarios.
test-web: build web
	@tools/test-web $(BUILD)

bench-web: web
	@node bench/web_page.mjs $(BUILD)

# The whole suite with the software extended real forced, in its own build folder; then
# its engine's figures for 100,000 random scenarios, byte for byte against the x87 build's.
test-soft: build
	@cmake -S . -B $(SOFT_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYMERE_SOFT_EXTENDED=ON -DTALLYMERE_BUILD_BENCH=OFF -DTALLYMERE_WEB_TESTS=OFF $(CMAKE_ARGS) >/dev/null
	@cmake --build $(SOFT_BUILD) -j$(JOBS)
	@cd $(SOFT_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)
	@tools/compare-figures $(BUILD) $(SOFT_BUILD) 100000

# The engine, the number text and tallymere-cli built for aarch64 and run under qemu
# (installs the cross compiler, qemu-user and arm64 Qt Core when missing).
test-arm64: build
	@tools/install-arm64-deps
	@tools/test-arm64 $(BUILD) $(ARM_BUILD)

bench: build
	@for b in $(BUILD)/bench/tallymere_bench_*; do [ -x "$$b" ] && "$$b"; done

install: build
	@cmake --install $(BUILD)

# A Debian package of what `make install` puts in place, under /usr.
package: build
	@cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/package/tallymere_*.deb

clean:
	@rm -rf $(BUILD) $(SAN_BUILD) $(SOFT_BUILD) $(ARM_BUILD)
