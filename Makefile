# Thin wrapper over the CMake presets.  `make demo` and `make test` are the
# two commands of the README; both install what is missing first.

.PHONY: all deps demo screenshots test test-dev test-noqt test-asan test-tsan test-fuzz test-deb deb fuzz bench release format clean

all: deps
	cmake --preset dev
	cmake --build --preset dev

deps:
	sh scripts/install-deps.sh

# The main job: build and show the user listing with the command-line tool.
demo: all
	./build/dev/tools/tarnwick-env/tarnwick-env list user

# The README's pictures of the window's pages, drawn offscreen from a
# fixture home into docs/screenshots.
screenshots: all
	./build/dev/tests/gui_screenshots docs/screenshots

# Every test: the normal build, the same without Qt (no window),
# AddressSanitizer + UBSan, ThreadSanitizer, each fuzz target briefly, then
# the Debian packages built, judged by lintian and used from a staging root.
test: deps test-dev test-noqt test-asan test-tsan test-fuzz test-deb

test-dev:
	cmake --preset dev
	cmake --build --preset dev
	ctest --preset dev

# Qt 6 hidden from CMake: the library, the tool and their tests alone.
test-noqt:
	sh tests/build/check_without_qt.sh .

test-asan:
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# Each libFuzzer target for a few seconds (clang, ASan + UBSan).
test-fuzz:
	sh fuzz/run.sh $(or $(FUZZ_SECONDS),5)

# The Debian packages (library, -dev, tool, window) into build/deb.
deb: deps
	sh scripts/build-deb.sh . build/deb

test-deb:
	sh tests/package/run_package_test.sh . build/deb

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
