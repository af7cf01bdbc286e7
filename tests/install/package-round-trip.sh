#!/usr/bin/env bash
# Builds the Debian packages, has lintian check all three and checks the reader in this machine's
# own system: installs it with apt, runs the installed program from PATH for its version and then
# until its window shows under Xvfb, and removes the package again, leaving none of its files
# behind. Needs root and apt-get; without them the test is skipped (exit code 77).
# Usage: package-round-trip.sh BUILD_DIR VERSION
set -euo pipefail
build_dir="$1"
version="$2"
package_name=orlenta-student

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    echo "Skipped: installing a package into the system needs root and apt-get." >&2
    exit 77
fi

is_installed() {
    [[ "$(dpkg-query -W -f='${Status}' "$package_name" 2>/dev/null)" == *'install ok installed'* ]]
}
if is_installed; then
    echo "$package_name is installed already; this test installs and removes it itself." >&2
    exit 1
fi

# Waits for another apt or dpkg run to finish rather than failing on its lock.
apt_options=(-y -qq -o DPkg::Lock::Timeout=600)
work="$(mktemp -d)"
program_pid=""
xvfb_pid=""
cleanup() {
    for pid in "$program_pid" "$xvfb_pid"; do
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    if is_installed; then
        DEBIAN_FRONTEND=noninteractive apt-get remove "${apt_options[@]}" "$package_name" >/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >/dev/null
packages=("$work/${package_name}_${version}_"*.deb)
package="${packages[0]}"
if [ ! -f "$package" ]; then
    echo "CPack wrote no package named for version $version:" "$work"/*.deb >&2
    exit 1
fi

# A package's control files, sorted, on one line.
control_members_of() {
    dpkg-deb --ctrl-tarfile "$1" | tar -t | grep -v '/$' | LC_ALL=C sort | tr '\n' ' '
}
# Only the control file and the checksums: no maintainer scripts.
control_members="$(control_members_of "$package")"
if [ "$control_members" != "./control ./md5sums " ]; then
    echo "Unexpected control members: $control_members" >&2
    exit 1
fi
depends="$(dpkg-deb --field "$package" Depends)"
if [[ "$depends" != *libqt6webenginewidgets6* ]]; then
    echo "Depends lacks the page engine's library: $depends" >&2
    exit 1
fi
# The reader does not use the serialization library: no dependency on it, none of its files.
if [[ "$depends" == *orlenta-serialization* ]] ||
    [[ "$(dpkg-deb --contents "$package")" == *orlenta-serialization* ]]; then
    echo "The reader's package carries the serialization library: $depends" >&2
    exit 1
fi

# The library's packages beside it: the runtime one holds the versioned library and tells
# dpkg its name, the development one needs exactly that version.
major="${version%%.*}"
library_packages=("$work/liborlenta-serialization${major}_${version}_"*.deb)
development_packages=("$work/liborlenta-serialization-dev_${version}_"*.deb)
library_files="$(dpkg-deb --contents "${library_packages[0]}" | awk '$6 !~ /\/$/ { print $6 }' | tr '\n' ' ')"
if [[ "$library_files" != *"liborlenta-serialization.so.$major "* ]] ||
    [[ "$library_files" != *"liborlenta-serialization.so.$version "* ]] ||
    [[ "$library_files" == *include/* ]]; then
    echo "Unexpected files in the library's package: $library_files" >&2
    exit 1
fi
# The library's folder is Debian's multiarch one, and dpkg's trigger runs ldconfig: no
# maintainer scripts.
multiarch="$(dpkg-architecture -qDEB_HOST_MULTIARCH)"
if [[ "$library_files" != *"./usr/lib/$multiarch/liborlenta-serialization.so.$version "* ]]; then
    echo "The library is not in /usr/lib/$multiarch: $library_files" >&2
    exit 1
fi
library_control_members="$(control_members_of "${library_packages[0]}")"
if [ "$library_control_members" != "./control ./md5sums ./shlibs ./triggers " ]; then
    echo "Unexpected control members of the library's package: $library_control_members" >&2
    exit 1
fi
library_triggers="$(dpkg-deb --ctrl-tarfile "${library_packages[0]}" | tar -xO ./triggers)"
if [ "$library_triggers" != "activate-noawait ldconfig" ]; then
    echo "The library's package triggers '$library_triggers', not ldconfig" >&2
    exit 1
fi
development_depends="$(dpkg-deb --field "${development_packages[0]}" Depends)"
if [[ "$development_depends" != *"liborlenta-serialization$major (= $version)"* ]]; then
    echo "The development package does not need its library's version: $development_depends" >&2
    exit 1
fi
# Debian's own checker finds neither errors nor warnings in any of the three.
if ! command -v lintian >/dev/null; then
    echo "lintian is missing (scripts/install-deps installs it)." >&2
    exit 1
fi
if ! lintian --fail-on error,warning "$package" "${library_packages[0]}" \
    "${development_packages[0]}" >"$work/lintian" 2>&1; then
    echo "lintian finds faults in the packages:" >&2
    cat "$work/lintian" >&2
    exit 1
fi
# The changelog the packages carry starts with their own version.
changelog_version="$(dpkg-deb --fsys-tarfile "$package" |
    tar -xO "./usr/share/doc/$package_name/changelog.gz" | gzip -d |
    dpkg-parsechangelog -l - -S Version)"
if [ "$changelog_version" != "$version" ]; then
    echo "The changelog's latest entry is for version $changelog_version, not $version" >&2
    exit 1
fi

# The package's files and links, as absolute paths.
mapfile -t contents < <(dpkg-deb --contents "$package" | awk '$6 !~ /\/$/ { print substr($6, 2) }')

DEBIAN_FRONTEND=noninteractive apt-get install "${apt_options[@]}" --no-install-recommends \
    "$package" >/dev/null

answer="$(cd / && orlenta-student --version)"
if [ "$answer" != "$package_name $version" ]; then
    echo "The installed program answered '$answer' to --version" >&2
    exit 1
fi

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
    if [ -s "$work/display" ]; then
        break
    fi
    sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"
# The page engine refuses to run as root with its sandbox on.
QT_QPA_PLATFORM=xcb QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox orlenta-student &
program_pid=$!
if ! timeout 120 xdotool search --sync --onlyvisible --name '^Orlenta Student$' >/dev/null; then
    echo "The installed program showed no window within two minutes." >&2
    exit 1
fi
kill "$program_pid"
wait "$program_pid" || true
program_pid=""

DEBIAN_FRONTEND=noninteractive apt-get remove "${apt_options[@]}" "$package_name" >/dev/null
status="$(dpkg-query -W -f='${db:Status-Status}' "$package_name" 2>/dev/null || true)"
if [ -n "$status" ] && [ "$status" != not-installed ]; then
    echo "$package_name is still known to dpkg after its removal: $status" >&2
    exit 1
fi
for path in "${contents[@]}" /usr/lib/orlenta-student; do
    if [ -e "$path" ] || [ -L "$path" ]; then
        echo "Left behind after removal: $path" >&2
        exit 1
    fi
done
