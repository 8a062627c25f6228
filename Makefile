# Marivex — top-level commands. Everything goes through CMake + Ninja; `deps`
# installs what is missing (and does nothing, offline, when all is there).

JOBS ?= $(shell nproc)
ARGS ?=

RELEASE_DIR := build/release
TEST_DIR    := build/test
CLANG_DIR   := build/clang

.PHONY: all deps run sandbox test test-build test-clang test-shuffled bench deals build release clean format

all: release

deps:
	@bash tools/deps.sh

$(RELEASE_DIR)/build.ninja:
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

release: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

build: release

run: release
	./$(RELEASE_DIR)/marivex $(ARGS)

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

bench: release
	@set -e; for b in $(RELEASE_DIR)/bench/*; do \
	  if [ -x "$$b" ] && [ -f "$$b" ]; then echo "== $$b"; "$$b"; fi; \
	done

# Regenerates every shipped deal list, the first deals and tools/deals/manifest.csv from
# the master seed in tools/deal_gen/settings.json (byte for byte; a few minutes).
deals: release
	./$(RELEASE_DIR)/tools/deal_gen/deal_gen --settings tools/deal_gen/settings.json --root .

format:
	find src tests bench tools -name '*.[ch]pp' | xargs clang-format -i

clean:
	rm -rf build
