# Thin wrapper over the CMake presets.  `make demo` and `make test` are the
# two commands of the README; both install what is missing first.

.PHONY: all deps demo test test-dev test-asan test-tsan test-fuzz fuzz bench release format clean

all: deps
	cmake --preset dev
	cmake --build --preset dev

deps:
	sh scripts/install-deps.sh

# The main job: build and show the user listing with the command-line tool.
demo: all
	./build/dev/tools/tarnwick-env/tarnwick-env list user

# Every test: the normal build, AddressSanitizer + UBSan, ThreadSanitizer,
# then each fuzz target briefly.
test: deps test-dev test-asan test-tsan test-fuzz

test-dev:
	cmake --preset dev
	cmake --build --preset dev
	ctest --preset dev

test-asan:
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# Each libFuzzer target for a few seconds (clang, ASan + UBSan).
test-fuzz:
	sh fuzz/run.sh $(or $(FUZZ_SECONDS),5)

# A longer fuzzing run: make fuzz FUZZ_SECONDS=600
fuzz: deps
	sh fuzz/run.sh $(or $(FUZZ_SECONDS),300)

test-tsan:
	cmake --preset tsan
	cmake --build --preset tsan
	ctest --preset tsan

# The benchmark suite and its tables (not part of the tests).
bench: deps
	sh bench/run.sh

release: deps
	cmake --preset release
	cmake --build --preset release

format:
	clang-format -i $$(git ls-files '*.c' '*.cpp' '*.h' '*.hpp')

clean:
	rm -rf build
