# make run     build an optimised tolmerak and run the demo (ARGS="--headless ..." to pass options)
# make test    build with sanitizers and run every test
# make bench   build an optimised tolmerak and run the benchmarks
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: run test bench deps build clean

deps:
	@scripts/install-deps

build: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/tolmerak $(ARGS)

test: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	@scripts/install-deps bench
	./build/release/bench/tolmerak_bench

clean:
	rm -rf build
