# A thin wrapper over CMake's presets: `make run` runs the main job, `make test` builds and runs
# every test. Both install missing Debian packages first.
.PHONY: deps build run test test-browser test-sanitize test-windows fuzz clean

deps:
	@./tools/install-deps.sh

build: deps
	cmake --preset default
	cmake --build --preset default

# The main job: the simulator's built-in scenario on the sample store.
run: build
	./build/bin/kovelin-sim demo

test: build
	ctest --preset default

# The page of `kovelin-sim serve` in Debian's headless Chromium, driven by playwright-core;
# screenshots go to tests/browser/artifacts. The page draws captions in DejaVu Sans Condensed
# where Tahoma is missing, which fonts-dejavu-extra holds.
test-browser: build
	@./tools/install-deps.sh chromium fonts-dejavu-extra
	@command -v npm >/dev/null || ./tools/install-deps.sh nodejs npm
	cd tests/browser && npm ci --no-audit --no-fund
	cd tests/browser && KOVELIN_SIM=$(CURDIR)/build/bin/kovelin-sim npm test

test-sanitize: deps
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

# The portable parts and the add-in cross-built for Windows with mingw-w64, their tests run under
# Wine. mingw-w64-tools has widl, which compiles the controls' type library; the system IDL it
# imports comes with libwine-dev. dpkg-dev unpacks the Debian source packages this build compiles itself (pugixml). What a
# person installs is also built for 32-bit Windows, the bitness of the mail clients that load it;
# its registration and loading tests run under Wine's 32-bit side when it is installed
# (wine32:i386). Both builds' Kovelin.dll, LibZenquor.dll and Larkspan.exe must import nothing
# newer than Windows XP.
test-windows:
	@./tools/install-deps.sh mingw-w64 mingw-w64-tools libwine-dev wine wine64 googletest dpkg-dev nlohmann-json3-dev xvfb xauth
	cmake --preset windows
	cmake --build --preset windows
	cmake --preset windows32
	cmake --build --preset windows32
	./tools/check-xp-imports.sh build-windows/bin build-windows32/bin
	./tests/windows/run-under-wine.sh build-windows/bin build-windows32/bin

# The fuzz targets (clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer), each
# run for a short fixed time; see fuzz/README.md.
fuzz:
	@./tools/install-deps.sh clang libclang-rt-dev
	cmake --preset fuzz
	cmake --build --preset fuzz
	./fuzz/run.sh 25

clean:
	rm -rf build build-sanitize build-windows build-windows32 build-fuzz
