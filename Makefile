# Top-level entry points. `make test` and `make run` do every step on a fresh Debian 12
# machine, installing what the build needs first.

# Debian packages the build, the tests and the benchmarks need.
DEB_PACKAGES := g++ cmake ninja-build pkg-config \
                libgtest-dev libgmock-dev libbenchmark-dev \
                zlib1g-dev
DEB_PACKAGES += libsdl2-dev xvfb xauth
DEB_PACKAGES += libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei libicu-dev libpng-dev libturbojpeg0-dev libgif-dev
DEB_PACKAGES += libagg-dev librsvg2-bin famfamfam-flag-png xplanet-images
DEB_PACKAGES += libcurl4-openssl-dev ca-certificates libpugixml-dev libcpp-httplib-dev libssl-dev openssl python3
# The open weather source's answers are JSON.
DEB_PACKAGES += nlohmann-json3-dev
# clang and its libFuzzer runtime, for `make fuzz`.
DEB_PACKAGES += clang libclang-rt-14-dev
# hvctl check-time compares with the machine's zoneinfo: at least the release the data was built from.
DEB_PACKAGES += tzdata
# The package: dpkg-shlibdeps (with file) finds its dependencies; its desktop files are checked.
DEB_PACKAGES += dpkg-dev file desktop-file-utils appstream
DATA_TZDATA := $(shell sed -n '2s/.*tzdata \([^[:space:]]*\).*/\1/p' data/src/version.tsv)

JOBS ?= $(shell nproc)

.PHONY: all deps configure build test run bench asan fuzz review release install package clean

all: build

# Installs only what is missing, so a second run neither asks apt nor needs the network.
deps:
	@missing=$$(for p in $(DEB_PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; \
	  done); \
	if [ -n "$(DATA_TZDATA)" ] && ! dpkg --compare-versions "$$(dpkg-query -W -f='$${Version}' tzdata 2>/dev/null || echo 0)" ge "$(DATA_TZDATA)"; then \
	  echo "tzdata older than the data's $(DATA_TZDATA): upgrading"; missing="$$missing tzdata"; \
	fi; \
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

# The program in a desktop window; without a display, screenshots of its four screens.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ] && [ "$$HORAVISTA_VIDEO" != headless ]; then \
	  ./build/bin/horavista; \
	else \
	  echo "No display: writing screenshots of the main screens instead."; \
	  mkdir -p build/screenshots; \
	  for v in 0 1 2 3; do ./build/bin/hvctl screenshot --view $$v --out build/screenshots/screen-$$v.png || exit 1; done; \
	fi

bench: build
	@for b in build/bin/bench_*; do echo "== $$b"; $$b; done
	@echo "== bench/window-rss"; bench/window-rss build/bin/horavista

# The picture libraries and the clocks drawn with them, as PNGs in build/review/ for a look.
review: build
	@rm -rf build/review && mkdir -p build/review && cd build/review && \
	  ../bin/hvctl render sheet --out sheet.png && \
	  ../bin/hvctl render sheet --pack flags.dll --type GIF --zoom 2 --out flags.png && \
	  ../bin/hvctl render picture --in Graphics/daymap_640x320.jpg --out daymap.png && \
	  for t in 0 1 2; do for h in 1 0; do \
	    ../bin/hvctl render clock --time 10:09:30 --theme $$t --hires $$h --out clock-theme$$t-hires$$h.png && \
	    ../bin/hvctl render clock --row 1 --time 10:09:30 --theme $$t --hires $$h --out row-theme$$t-hires$$h.png && \
	    ../bin/hvctl render digits --time 13:05 --use24 0 --theme $$t --hires $$h --out digits-theme$$t-hires$$h.png \
	    || exit 1; done; done

asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

# Every libFuzzer harness of fuzz/ for FUZZ_SECONDS each (clang, ASan + UBSan); fails on a
# finding, which is kept in build-fuzz/findings/.
FUZZ_SECONDS ?= 20
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	fuzz/run.sh $(FUZZ_SECONDS)

# A packager's build in build-release/: Release, no tests. Warnings stop it only with
# HV_WERROR=ON (as CI has it). `make install PREFIX=/opt/x` (or DESTDIR=...) installs it,
# `make package` makes build-release/horavista_<version>_<arch>.deb.
PREFIX ?= /usr/local
HV_WERROR ?= OFF
release: deps
	cmake -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHV_WERROR=$(HV_WERROR) \
	  -DHV_BUILD_TESTS=OFF -DHV_BUILD_BENCH=OFF
	cmake --build build-release -j $(JOBS)

install: release
	cmake --install build-release --prefix "$(PREFIX)"

package: release
	rm -f build-release/horavista_*.deb
	cd build-release && cpack

clean:
	rm -rf build build-asan build-fuzz build-release
