# The two entry points of a new machine.
BUILD ?= build
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test bootstrap configure build fuzz

bootstrap:
	bash tools/bootstrap

configure: bootstrap
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$$(nproc)

run: build
	@if [ -x $(BUILD)/src/shell/tovri-merovane ]; then \
	  exec $(BUILD)/src/shell/tovri-merovane $(ARGS); \
	else \
	  echo "tovri-merovane: the desktop shell is not built yet" >&2; exit 1; \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j$$(nproc)
	$(MAKE) fuzz

# The fuzz targets, built with clang and sanitizers in their own folder and
# run over their seeds; FUZZ_SECONDS=N fuzzes each for N seconds instead.
FUZZ_BUILD ?= build-fuzz
FUZZ_RUNS ?= 5000
FUZZ_SECONDS ?= 0
fuzz: bootstrap
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRI_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_BUILD) --target fuzz_targets -j$$(nproc)
	FUZZ_RUNS=$(FUZZ_RUNS) FUZZ_SECONDS=$(FUZZ_SECONDS) bash tests/fuzz/run $(FUZZ_BUILD)
