#!/usr/bin/env bash
# Installs the build into a temporary prefix and compares the installed tree with the expected
# listing; then starts the installed program through its link for its version.
# Usage: installed-tree.sh BUILD_DIR EXPECTED_LISTING VERSION
set -euo pipefail
build_dir="$1"
expected="$2"
version="$3"

prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

# The CMake package's per-configuration file is named after the build type.
listing() {
    cd "$prefix"
    find . -mindepth 1 \( -type l -printf '%p -> %l\n' \) -o \( -type f -printf '%p\n' \) |
        sed 's/Targets-[a-z]*\.cmake$/Targets-CONFIG.cmake/' | LC_ALL=C sort
}
diff -u "$expected" <(listing)

answer="$("$prefix/bin/orlenta-student" --version)"
if [ "$answer" != "orlenta-student $version" ]; then
    echo "The installed program answered '$answer' to --version" >&2
    exit 1
fi
