#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Qor-Edit need, when any is missing.
# Sourced by run.sh and test.sh; runs apt-get only when something is absent (as root, or through sudo).

qe_packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libxcomposite-dev libxtst-dev libpng-dev libjpeg-dev zlib1g-dev libsecret-1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core
    xvfb xauth xdotool x11-apps
)

qe_install_dependencies() {
    local missing=()
    for package in "${qe_packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2> /dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The generator of a new build folder: Ninja where it is installed. It compiles a target's files while the libraries
# the target links are still being built, where make waits for them and leaves cores idle behind the framework's long
# files. A folder made earlier keeps the generator it was made with.
qe_generator() { # build folder
    if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja > /dev/null; then
        echo "-GNinja"
    fi
}

# Parallel jobs for builds and runs: QE_JOBS when set (a shared machine), otherwise one per core.
qe_jobs() {
    if [ -n "${QE_JOBS:-}" ]; then
        echo "$QE_JOBS"
    else
        nproc 2> /dev/null || echo 2
    fi
}
