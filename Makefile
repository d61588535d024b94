# Front door of the build. `make run` plays, `make test` runs every test, `make bench` runs the
# benchmarks, `make asan` runs the core tests under AddressSanitizer + UBSan, `make fuzz` fuzzes
# the save loader with libFuzzer (clang) for FUZZ_SECONDS, `make package` builds the Debian
# package (Release, build-package) and checks it with scripts/check-package.sh.
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
CMAKE_FLAGS ?=

FUZZ_SECONDS ?= 300

.PHONY: all deps configure build run test bench asan fuzz package format check-includes later clean

all: build

deps:
	./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./scripts/play.sh $(BUILD)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBRAMBLE_TESTS=OFF -DBRAMBLE_BENCH=ON $(CMAKE_FLAGS)
	cmake --build build-bench -j $(JOBS)
	@set -e; for b in build-bench/bin/*_bench; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBRAMBLE_SANITIZE=ON -DBRAMBLE_CORE_ONLY=ON $(CMAKE_FLAGS)
	cmake --build build-asan -j $(JOBS) --target bramble_core_tests bramble_base_tests
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS) --timeout 600

# Two targets, each run for FUZZ_SECONDS: the document reader alone (fast, and given a seed of
# several MB written into build-fuzz/seeds), then loading onto maps generated once (a load of
# a multi-MB farm takes seconds there, so it starts from the committed seeds only). New inputs
# that find new paths collect in build-fuzz/corpus-parse and build-fuzz/corpus; the committed
# seeds stay as they are, and an input that fails lands in build-fuzz/artifacts. One job: the
# loader is single-threaded and the machine may be shared.
FUZZ_FLAGS = -dict=tools/fuzz/save.dict -max_total_time=$(FUZZ_SECONDS) -max_len=16777216 \
  -len_control=0 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/

fuzz: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DBRAMBLE_FUZZ=ON -DBRAMBLE_CORE_ONLY=ON -DBRAMBLE_TESTS=OFF \
	  $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS) --target bramble_save_parse_fuzz bramble_save_fuzz
	mkdir -p build-fuzz/corpus build-fuzz/corpus-parse build-fuzz/seeds build-fuzz/artifacts
	test -s build-fuzz/seeds/big_farm.json || python3 tools/fuzz/make_big_seed.py \
	  tools/fuzz/corpus/sim_farm_2.json build-fuzz/seeds/big_farm.json --mb 4
	build-fuzz/bin/bramble_save_parse_fuzz build-fuzz/corpus-parse tools/fuzz/corpus \
	  build-fuzz/seeds $(FUZZ_FLAGS)
	build-fuzz/bin/bramble_save_fuzz build-fuzz/corpus tools/fuzz/corpus $(FUZZ_FLAGS)

# Only the game and its icons are built (no tests); CPack then packs what the install rules name.
package: deps
	cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBRAMBLE_TESTS=OFF \
	  -DBRAMBLE_PACKAGE=ON $(CMAKE_FLAGS)
	cmake --build build-package -j $(JOBS) --target bramblecroft bramble_app_icons
	rm -f build-package/bramblecroft_*.deb
	cd build-package && cpack -G DEB
	./scripts/check-package.sh

check-includes:
	./scripts/check-includes.sh

later:
	./scripts/later.sh

format:
	find game host tools tests bench -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

clean:
	rm -rf build build-bench build-asan build-fuzz build-package
