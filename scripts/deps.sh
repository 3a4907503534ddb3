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

BUILD_PACKAGES=(cmake g++ ninja-build pkg-config libgtest-dev libbenchmark-dev qt6-base-dev qt6-tools-dev qt6-l10n-tools fonts-ipafont-gothic)
# scripts/check-install: the validators of the desktop entry, the metainfo and the manual page,
# and what cpack needs to work out the Debian package's library dependencies.
INSTALL_CHECK_PACKAGES=(desktop-file-utils appstream man-db groff-base dpkg-dev file)
# scripts/screenshots: a virtual X display, and a PNG optimiser for the committed pictures.
SCREENSHOT_PACKAGES=(xvfb xauth optipng)
# scripts/test-cluster: a single-node Slurm with its own munge.
CLUSTER_PACKAGES=(slurm-wlm slurm-client munge)
# The fuzz build (scripts/fuzz): clang with its libFuzzer and sanitizer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}
