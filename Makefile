# The two commands of the quick start are `make play` and `make test`; both
# install what is missing first, so a fresh Debian 12 machine needs nothing else.
.PHONY: play test bench fuzz deps clean web-build web

ARGS ?=
FUZZ_SECONDS ?= 20

deps:
	@scripts/install-deps

play: deps
	cmake --preset release
	cmake --build --preset release --target island
	build/release/bin/island $(ARGS)

test: deps
	cmake --preset test
	cmake --build --preset test
	ctest --preset test

bench: deps
	cmake --preset release
	cmake --build --preset release
	@for b in build/release/bin/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	@for f in build/fuzz/bin/fuzz_*; do n=$$(basename $$f); echo "== $$n"; mkdir -p build/fuzz/corpus/$$n; \
	  seeds=""; [ -d fuzz/corpus/$$n ] && seeds=fuzz/corpus/$$n; \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ASAN_OPTIONS=halt_on_error=1 \
	  $$f -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build/fuzz/ build/fuzz/corpus/$$n $$seeds > build/fuzz/$$n.log 2>&1 || { tail -n 30 build/fuzz/$$n.log; exit 1; }; \
	  tail -n 1 build/fuzz/$$n.log; done

# The browser build into build/web/ (scripts/web-build: the libraries from Debian's source
# packages, built once and kept in ~/.cache/island-web, then the game with emscripten, then the
# page). The page's icons are drawn by a native island program (WEB_NATIVE, the release one
# unless told otherwise).
WEB_NATIVE ?= build/release/bin/island
web-build: deps
	@if [ "$(WEB_NATIVE)" = build/release/bin/island ]; then \
	  cmake --preset release && cmake --build --preset release --target island; fi
	scripts/web-build $(WEB_NATIVE)

# The browser build, served as a web server would on http://$(HOST):$(PORT)/ (HOST=0.0.0.0 to
# reach it from a phone on this network); Ctrl-C stops it.
HOST ?= 127.0.0.1
PORT ?= 8080
web: web-build
	node web/serve.mjs build/web --host $(HOST) --port $(PORT)

clean:
	rm -rf build
