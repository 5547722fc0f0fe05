# make run     build an optimised tolmerak and run the demo (ARGS="--headless ..." to pass options)
# make test    build with sanitizers and run every test
# make bench   build an optimised tolmerak and run the benchmarks
# make package build the Debian package build/package/tolmerak_VERSION_ARCH.deb
# make format  lay out the C++ sources as .clang-format says (make test checks it)
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test bench package deps build clean format format-check

deps:
	@scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/tolmerak $(ARGS)

test: deps format-check
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	@scripts/install-deps bench
	cmake --preset release -DTOLMERAK_BENCH=ON
	cmake --build --preset release -j $(JOBS)
	./build/release/bench/tolmerak_bench

package:
	JOBS=$(JOBS) scripts/make-package

# The C++ sources as .clang-format lays them out.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i
format-check:
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	rm -rf build
