#!/usr/bin/env bash
# Installs the serialization library's two components into a temporary prefix and builds the
# Order example against it from outside this project, once through its CMake package and once
# through its pkg-config file with the compiler alone; each build must write and read back its
# document. Nothing of the source tree but the example's own folder is visible to the builds.
# Usage: library-consumer.sh BUILD_DIR EXAMPLE_DIR VERSION CXX CXX_FLAGS LINKER_FLAGS
set -euo pipefail
build_dir="$1"
example="$2"
version="$3"
cxx="$4"
cxx_flags="$5"
linker_flags="$6"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
for component in serialization serialization_dev; do
    cmake --install "$build_dir" --prefix "$prefix" --component "$component" >/dev/null
done
library="$(find "$prefix" -name "liborlenta-serialization.so.${version%%.*}")"

# Runs the example and checks that it linked the installed library, not another copy.
run_example() {
    local program="$1"
    if [[ "$(ldd "$program")" != *"$library"* ]]; then
        echo "$program does not load $library:" >&2
        ldd "$program" >&2
        exit 1
    fi
    "$program" >"$work/output"
    grep -q '"Number": "42"' "$work/output"
    grep -q 'it writes the same document' "$work/output"
}

cmake -S "$example" -B "$work/cmake-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxx_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
cmake --build "$work/cmake-build" >/dev/null
run_example "$work/cmake-build/order-example"

PKG_CONFIG_PATH="$(dirname "$library")/pkgconfig"
export PKG_CONFIG_PATH
answer="$(pkg-config --modversion orlenta-serialization)"
if [ "$answer" != "$version" ]; then
    echo "pkg-config gives version '$answer'" >&2
    exit 1
fi
moc="$(pkg-config --variable=libexecdir Qt6Core)/moc"
mkdir "$work/pkg-build"
sources=("$example"/*.cpp)
for header in "$example"/*.h; do
    if grep -q Q_OBJECT "$header"; then
        generated="$work/pkg-build/moc_$(basename "$header" .h).cpp"
        "$moc" "$header" -o "$generated"
        sources+=("$generated")
    fi
done
# shellcheck disable=SC2046,SC2086 # the flags are lists of words
"$cxx" -std=c++20 $cxx_flags -I"$example" $(pkg-config --cflags orlenta-serialization) \
    "${sources[@]}" $linker_flags $(pkg-config --libs orlenta-serialization) \
    -Wl,-rpath,"$(dirname "$library")" -o "$work/pkg-build/order-example"
run_example "$work/pkg-build/order-example"
