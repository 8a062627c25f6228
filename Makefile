# Marivex — top-level commands. Everything goes through CMake + Ninja; `deps`
# installs what is missing (and does nothing, offline, when all is there).

JOBS ?= $(shell nproc)
ARGS ?=

RELEASE_DIR := build/release
TEST_DIR    := build/test
CLANG_DIR   := build/clang
FUZZ_DIR    := build/fuzz
TSAN_DIR    := build/tsan
PACKAGE_DIR := build/package
MX_VERSION  ?= 1.0
PACKAGE     := $(PACKAGE_DIR)/marivex-$(MX_VERSION)-linux.tar.gz
# Seconds each fuzz target runs in `make fuzz`; FUZZ_SECONDS=3600 for a long hunt.
FUZZ_SECONDS ?= 10
FUZZ_TARGETS := deal_lines table_reader saved_record undo_history template server_answer bundle skeleton

.PHONY: all deps run sandbox test test-build test-clang test-shuffled tsan bench fuzz deals build release clean format content-server package package-check

all: release

deps:
	@bash tools/deps.sh

$(RELEASE_DIR)/build.ninja:
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

release: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build: release

# The game with the local content server beside it (see tools/run_game.sh).
run: release
	@bash tools/run_game.sh $(RELEASE_DIR) $(ARGS)

# The build's content folder on 127.0.0.1:8788, as the game's content server.
content-server: release
	./$(RELEASE_DIR)/tools/content_server/content_server --folder $(RELEASE_DIR)/content --port 8788

# One seeded deal in a window, to try the board by hand: ARGS="--seed 7 --three --left".
sandbox: release
	./$(RELEASE_DIR)/board-sandbox $(ARGS)

$(TEST_DIR)/build.ninja:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMX_SANITIZE=ON

test-build: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

test: test-build
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# Android's toolchain is clang: everything builds with it too, warning-clean, and the
# engine and rules-core tests run.
$(CLANG_DIR)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(CLANG_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug

test-clang: deps $(CLANG_DIR)/build.ninja
	cmake --build $(CLANG_DIR) -j $(JOBS)
	cd $(CLANG_DIR)/tests && ./test_board_core && \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ./test_engine

# Each test binary whole, in one process, in a shuffled order: a suite that leans on
# another's leftovers fails here. SEED repeats an order (the seed is printed).
test-shuffled: test-build
	@bash tools/run_shuffled.sh $(TEST_DIR) $(SEED)

# The thread tests under ThreadSanitizer, in their own build folder.
$(TSAN_DIR)/build.ninja:
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMX_TSAN=ON -DMX_BUILD_BENCH=OFF

tsan: deps $(TSAN_DIR)/build.ninja
	cmake --build $(TSAN_DIR) -j $(JOBS) --target test_threads
	cd $(TSAN_DIR) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -L threads -j $(JOBS)

bench: release
	@set -e; for b in $(RELEASE_DIR)/bench/*; do \
	  if [ -x "$$b" ] && [ -f "$$b" ]; then echo "== $$b"; "$$b"; fi; \
	done

$(FUZZ_DIR)/build.ninja:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMX_FUZZ=ON -DMX_BUILD_TESTS=OFF -DMX_BUILD_BENCH=OFF

# Coverage-guided fuzzing of every parser of outside input (libFuzzer + AddressSanitizer).
# Each target starts from its seed corpus; new inputs it finds go to build/fuzz/corpus, and
# an input that fails is written to build/fuzz/ (copy it to tests/fuzz/regressions/<name>/).
fuzz: deps $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@set -e; for t in $(FUZZ_TARGETS); do \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  mkdir -p $(FUZZ_DIR)/corpus/$$t $(FUZZ_DIR)/crashes/$$t; \
	  if SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy $(FUZZ_DIR)/tests/fuzz/fuzz_$$t \
	    -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_DIR)/crashes/$$t/ \
	    $(FUZZ_DIR)/corpus/$$t tests/fuzz/corpus/$$t tests/fuzz/regressions/$$t \
	    >$(FUZZ_DIR)/fuzz_$$t.log 2>&1; then \
	    grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' $(FUZZ_DIR)/fuzz_$$t.log || true; \
	  else \
	    tail -n 80 $(FUZZ_DIR)/fuzz_$$t.log; echo "fuzz_$$t failed; its input is in $(FUZZ_DIR)/crashes/$$t/"; exit 1; \
	  fi; \
	done

# Regenerates every shipped deal list, the first deals and tools/deals/manifest.csv from
# the master seed in tools/deal_gen/settings.json (byte for byte; a few minutes).
deals: release
	./$(RELEASE_DIR)/tools/deal_gen/deal_gen --settings tools/deal_gen/settings.json --root .

# What a player gets: Release, stripped, without the developer panel, its bundle, the
# script runner or the tests, as $(PACKAGE) (the game and its data/ folder). -O2: GCC 12
# reports a false -Wrestrict in std::string at -O3.
package: deps
	cmake -S . -B $(PACKAGE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
	  -DMX_DEBUG_PANEL=OFF -DMX_BUILD_TESTS=OFF -DMX_BUILD_BENCH=OFF
	cmake --build $(PACKAGE_DIR) -j $(JOBS) --target marivex
	@bash tools/package.sh $(PACKAGE_DIR) marivex-$(MX_VERSION)-linux

# The package holds nothing of the developer panel: no symbol, text or bundle of it, no
# --script flag, and it starts.
package-check: package
	@bash tools/package_check.sh $(PACKAGE_DIR) $(PACKAGE)

format:
	find src tests bench tools -name '*.[ch]pp' | xargs clang-format -i

clean:
	rm -rf build
