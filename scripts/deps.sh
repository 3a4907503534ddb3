# Shared by the set-up scripts: installs the Debian packages the build needs, if missing.
# Sourced, not run.

# ensure_packages PKG... — installs what is missing (as root), or prints the command and stops.
ensure_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    else
        echo "These Debian packages are missing: ${missing[*]}" >&2
        echo "Install them with:" >&2
        echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
}

# What building and playing the game needs (the Qt tools compile its translations; Qt's own
# translations give its dialogs Japanese; pokosim checks its shards with libxxhash), and the
# Python module built beside it for Debian's python3; recordings are encoded by giflib.
GAME_PACKAGES=(cmake g++ ninja-build ccache pkg-config qt6-base-dev libxcb1-dev qt6-tools-dev qt6-l10n-tools fonts-ipafont-gothic qt6-translations-l10n libxxhash-dev
    libgif-dev
    python3-dev pybind11-dev)
# What the Python module uses when it runs: its arrays and data frames.
PYTHON_PACKAGES=(python3-numpy python3-pandas)
# The whole build: the game, and the test and benchmark libraries (pytest for the module's).
BUILD_PACKAGES=("${GAME_PACKAGES[@]}" "${PYTHON_PACKAGES[@]}" libgtest-dev libbenchmark-dev python3-pytest)
# docs/python.md's example, which draws its chart with matplotlib.
PYTHON_DOC_PACKAGES=("${PYTHON_PACKAGES[@]}" python3-matplotlib)
# scripts/check-install: the validators of the desktop entry, the metainfo and the manual pages,
# what cpack needs to work out the Debian package's library dependencies, Debian's package
# checker, and the file-type database with the two ways a desktop asks it (xdg-mime through
# mimetype, or through gio).
INSTALL_CHECK_PACKAGES=(desktop-file-utils appstream man-db groff-base dpkg-dev file lintian
    shared-mime-info xdg-utils libfile-mimeinfo-perl libglib2.0-bin)
# The tests on a real X server (x11_tests under xvfb-run), some under a window manager that
# gives the focus, with keys typed through the server.
X11_TEST_PACKAGES=(xvfb xauth openbox xdotool at-spi2-core python3-pyatspi dbus)
# scripts/screenshots: a virtual X display, and a PNG optimiser for the committed pictures.
SCREENSHOT_PACKAGES=(xvfb xauth optipng)
# scripts/test-cluster: a single-node Slurm with its own munge.
CLUSTER_PACKAGES=(slurm-wlm slurm-client munge)
# scripts/web: the page built with Emscripten (whose emcc runs on Node.js) and served by Python;
# npm, where Node.js comes without it, is installed by scripts/web itself.
WEB_PACKAGES=(cmake ninja-build ccache python3 emscripten nodejs)
# The page's tests and benchmark: Debian's Chromium, headless, driven from Node.js.
WEB_TEST_PACKAGES=("${WEB_PACKAGES[@]}" chromium)
# The fuzz build (scripts/fuzz): clang with its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# configure_and_build DIR [cmake options...] — configures DIR and builds everything in it.
configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}

# configure_for_game DIR — makes DIR a build folder the game can be built in. A folder that is
# configured already is kept as it is (scripts/test's, with the tests, serves as well); a new
# one is configured without the tests and benchmarks, whose libraries the game does not need.
configure_for_game() {
    [ -f "$1/CMakeCache.txt" ] && return 0
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
        -DPOKO_BENCHMARKS=OFF >/dev/null
}
