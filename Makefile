# make run     build an optimised tolmerak and run the demo (ARGS="--headless ..." to pass options)
# make test    build with sanitizers and run every test
# make bench   build an optimised tolmerak with the benchmarks (build/bench) and run them
# make package build the Debian package build/package/tolmerak_VERSION_ARCH.deb
# make format  lay out the C++ sources as .clang-format says (make test checks it)
# make fuzz    build the fuzz targets with clang and run each FUZZ_SECONDS (FUZZ_FORKS processes each)
# make web     build the browser site (build/web/site) and the node build (build/web/node)
# make web-serve   serve the site on http://127.0.0.1:8000/ (PORT=... for another port)
# make web-bench   the web builds' figures (size, load time, pacing, CPU), about three minutes
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_SECONDS ?= 60
FUZZ_FORKS ?= 1
PORT ?= 8000

.PHONY: run test test-build test-deps bench package fuzz fuzz-build deps build clean format format-check web web-serve web-bench

deps:
	@scripts/install-deps run

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/tolmerak $(ARGS)

web:
	@scripts/install-deps web
	cmake --preset web
	cmake --build --preset web -j $(JOBS)

web-serve: web
	scripts/serve-web.mjs build/web/site $(PORT)

web-bench: web build
	@scripts/install-deps web-bench
	bench/web_bench.mjs build/web/site build/web/node/tolmerak.js build/release/tolmerak

# The web builds and the sanitizer build go side by side: each leaves cores idle while it
# configures and links. The sanitizer build holds the fuzz targets too, each run on its seeds as
# a test (make fuzz fuzzes them).
test: test-deps format-check
	$(MAKE) -j 2 web test-build
	ctest --preset asan -j $(JOBS)

test-build:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

test-deps:
	@scripts/install-deps test

bench:
	@scripts/install-deps bench
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)
	./build/bench/bench/tolmerak_bench

package:
	JOBS=$(JOBS) scripts/make-package

# The C++ sources as .clang-format lays them out.
# Both need a git checkout: without one (or without git) they fail rather than check nothing.
format:
	files=$$(git ls-files '*.cpp' '*.h') && test -n "$$files" && clang-format -i $$files
format-check:
	files=$$(git ls-files '*.cpp' '*.h') && test -n "$$files" && clang-format --dry-run --Werror $$files

fuzz-build:
	@scripts/install-deps fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	scripts/run-fuzz $(FUZZ_SECONDS) $(FUZZ_FORKS)

clean:
	rm -rf build
