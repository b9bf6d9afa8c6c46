# make run   installs what is missing, builds and starts Vardello with its default data folder
# make test  installs what is missing (test tools included), builds and runs every test
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build configure deps test-deps clean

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

clean:
	rm -rf $(BUILD)
