# The two commands of the README: `make run` and `make test`.
BUILD ?= build
GENERATOR ?= Ninja
WERROR := $(if $(CI),ON,OFF)
# Objects are cached by paths relative to the checkout, so another clone of the project
# on this machine (CI's, a second work tree) reuses them.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
LAUNCHER := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache,)

.PHONY: run test build configure deps bench clean

run: build
	scripts/start-sound.sh || true
	$(BUILD)/bin/vardel

# The sanitizer run builds the tag and command-line tests in a folder of its own.
test: build
	scripts/run-tests.sh $(BUILD)
	scripts/run-sanitizer-tests.sh $(BUILD)-asan

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DVARDEL_WERROR=$(WERROR) $(LAUNCHER)

build: configure
	cmake --build $(BUILD) --parallel

bench: build
	@echo "Benchmarks are in $(BUILD)/bench; see README.md"

clean:
	rm -rf $(BUILD)
