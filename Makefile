# Quick start: `make demo` runs the tool against its module simulator;
# `make test` runs the whole suite headless; `make deb` builds the Debian
# package in the build folder.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# The sanitizer and fuzz builds use clang, each in a folder of its own.
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
SANITIZE = -fsanitize=address,undefined -fno-omit-frame-pointer
SANITIZER_PACKAGES = clang libclang-rt-14-dev llvm

.PHONY: all deps build test demo bench deb clean sanitizer-deps test-asan fuzz windows test-windows

all: build

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j 4 --timeout 300

# The suite built with AddressSanitizer and UndefinedBehaviorSanitizer; any
# report fails it. tests/lsan.supp says which leaks are not ours.
test-asan: sanitizer-deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j 4 --timeout 600

# libFuzzer targets (fuzz/), each run for FUZZ_SECONDS.
fuzz: sanitizer-deps
	@cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@FUZZ_SECONDS=$(FUZZ_SECONDS) bash fuzz/run.sh $(FUZZ_BUILD)

sanitizer-deps: deps
	@missing=; for p in $(SANITIZER_PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  sudo=; [ "$$(id -u)" -ne 0 ] && sudo=sudo; echo "Installing:$$missing"; \
	  $$sudo apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -qq --no-install-recommends $$missing; \
	fi

demo: build
	@SIM_ARGS="$(SIM_ARGS)" DEMO_TCP="$(DEMO_TCP)" bash scripts/demo.sh $(BUILD)

bench: build
	@bash bench/run.sh $(BUILD)

deb: build
	@cd $(BUILD) && cpack -G DEB

# Windows: MinGW-w64 and a Qt cross-built once from Debian's own sources
# (kept in ~/.cache/kt9100-qt-mingw, or KT9100_QT_CACHE); leaves the
# portable zip and the installer in WINDOWS_BUILD. test-windows runs them
# under Wine and Xvfb.
WINDOWS_BUILD ?= build-windows
windows:
	@JOBS=$(JOBS) bash scripts/windows/build.sh $(WINDOWS_BUILD)

test-windows: windows
	@JOBS=4 bash scripts/windows/test.sh $(WINDOWS_BUILD) $(BUILD)

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(WINDOWS_BUILD)
