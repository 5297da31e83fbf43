# Short names for the CMake presets. Each target installs the Debian packages that it lacks.
PACKAGES := g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev
SOURCES = $(shell find include src cvtas catalog tests bench fuzz examples \
            -name '*.[ch]' -o -name '*.cpp')
JOBS ?= $(shell nproc)
FUZZ_TARGETS ?= format list namelist records compiled statements pipes
FUZZ_SECONDS ?= 600

.PHONY: lib demo test bench fuzz docs format check-format lint check-install packages clean

lib: configure-release
	cmake --build --preset release --target tavrun catalog

demo: configure-release
	cmake --build --preset release --target demo
	build/release/examples/demo

test: check-format lint test-release test-asan test-tsan

bench: configure-release
	cmake --build --preset release --target tavrun_bench
	build/release/bench/tavrun_bench $(ARGS)

docs: lib
	build/release/catalog/print_messages --markdown >docs/message-list.md

fuzz: packages
	@scripts/install-packages clang libclang-rt-14-dev
	@cmake --preset fuzz --log-level=WARNING >/dev/null
	cmake --build --preset fuzz
	printf '%s\n' $(FUZZ_TARGETS) | xargs -P $(JOBS) -I {} scripts/fuzz {} $(FUZZ_SECONDS)

format:
	@scripts/install-packages clang-format
	@clang-format -i $(SOURCES)

check-format:
	@scripts/install-packages clang-format
	@clang-format --dry-run --Werror $(SOURCES)

lint: configure-release
	@scripts/install-packages clang-tidy
	scripts/check-floors
	find src cvtas -name '*.cpp' | xargs -P $(JOBS) -n 4 clang-tidy -p build/release --quiet \
	  --extra-arg=-Wno-ignored-optimization-argument --extra-arg=-fno-caret-diagnostics

check-install: lib
	@scripts/install-packages pkg-config
	scripts/check-install build/release

# ThreadSanitizer cannot start where the kernel spreads the address space too widely.
test-tsan: LAUNCHER = $(shell setarch -R true 2>/dev/null && echo setarch -R)

test-%: configure-%
	cmake --build --preset $*
	$(LAUNCHER) ctest --preset $* -j $(JOBS)

configure-%: packages
	@cmake --preset $* --log-level=WARNING >/dev/null

packages:
	@scripts/install-packages $(PACKAGES)

clean:
	rm -rf build
