# The two commands of the README. Each does its own set-up on a fresh Debian 12 machine.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30

.PHONY: run test deps

deps:
	@bash scripts/install-deps

# Build and open the window.
run: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	build/default/app/zandrel

# Build and pass every test: the format and layer checks, the normal build, then the
# sanitizer build, then a short run of every fuzz target.
test: deps
	bash scripts/check-format
	bash scripts/check-layers
	cmake --preset default
	cmake --build --preset default -j $(JOBS)
	ctest --preset default -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	bash scripts/run-fuzzers $(FUZZ_SECONDS)
