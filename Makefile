# make run   installs what is missing, builds and starts Vardello with its default data folder
# make test  installs what is missing (test tools included), builds and runs every test
# make fuzz  runs every fuzzer open-ended, FUZZ_SECONDS each (make test only replays their corpora
#            and tries a fixed number of inputs from a fixed seed)
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600

.PHONY: run test fuzz build configure deps test-deps clean

deps:
	scripts/install-deps.sh

test-deps:
	scripts/install-deps.sh test

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/Vardello

test: test-deps configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

fuzz: test-deps configure
	cd $(BUILD) && VARDELLO_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest -L fuzz --output-on-failure

clean:
	rm -rf $(BUILD)
