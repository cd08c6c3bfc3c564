#!/usr/bin/env bash
# Installs every Debian 12 package Zantrel needs, then configures and builds it.
#   scripts/setup.sh [--sanitize] [--fuzz] [--no-build]
# Builds into build/ (build-asan/ with --sanitize, build-fuzz/ with --fuzz).
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    build-essential g++ cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
    libgtest-dev libgmock-dev
    libpugixml-dev libpam0g-dev libacl1-dev
    libxml2-utils
    clang-14 libclang-rt-14-dev clang-format
    xvfb xauth fonts-dejavu-core rsync hyperfine tzdata
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    if [[ "$(id -u)" -ne 0 ]]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Run this once as root:  sudo bash $repo/scripts/setup.sh" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build_dir="$repo/build"
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
build=1
for arg in "$@"; do
    case "$arg" in
        --sanitize)
            build_dir="$repo/build-asan"
            cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DZANTREL_SANITIZE=ON)
            ;;
        --fuzz)
            build_dir="$repo/build-fuzz"
            cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14
                        -DZANTREL_FUZZ=ON -DZANTREL_BUILD_GUI=OFF -DZANTREL_BUILD_TESTS=OFF)
            ;;
        --no-build) build=0 ;;
        *)
            echo "Unknown option: $arg" >&2
            exit 2
            ;;
    esac
done

if ((build)); then
    cmake -S "$repo" -B "$build_dir" "${cmake_args[@]}" >/dev/null
    cmake --build "$build_dir" --parallel "$(nproc)"
fi
