# Top-level entry points. `make test` and `make run` do every step on a fresh Debian 12
# machine, installing what the build needs first.

# Debian packages the build, the tests and the benchmarks need.
DEB_PACKAGES := g++ cmake ninja-build pkg-config \
                libgtest-dev libgmock-dev libbenchmark-dev \
                zlib1g-dev
DEB_PACKAGES += libsdl2-dev xvfb xauth
DEB_PACKAGES += libfreetype-dev libfontconfig-dev fonts-dejavu-core libicu-dev libpng-dev libturbojpeg0-dev libgif-dev
DEB_PACKAGES += libcurl4-openssl-dev ca-certificates libpugixml-dev libcpp-httplib-dev libssl-dev openssl python3

JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run bench asan clean

all: build

# Installs only what is missing, so a second run neither asks apt nor needs the network.
deps:
	@missing=$$(for p in $(DEB_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y --no-install-recommends $$missing; \
	fi

configure: deps
	cmake --preset default

build: configure
	cmake --build --preset default -j $(JOBS)

test: build
	ctest --preset default

run: build
	./build/bin/hvctl db

bench: build
	@for b in build/bin/bench_*; do echo "== $$b"; $$b; done

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

clean:
	rm -rf build build-asan
