# The two entry points of a new machine.
BUILD ?= build
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test bootstrap configure build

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
