#!/usr/bin/env bash
# Builds the Debian package from build/ and checks it: lintian, then dpkg installs it into a
# temp root (the maintainer scripts run there, not on this machine), the installed tree is
# checked (scripts/check-install.sh: desktop entry, metainfo, man pages, zantrel -run), and
# the package is purged again.
#   scripts/package.sh [BUILD_DIR]     (default build/; built by scripts/setup.sh)
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$repo/build}"

# Debian packages install under /usr; only the install rules change, nothing is recompiled.
cmake -S "$repo" -B "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" --parallel "$(nproc)" >/dev/null
rm -f "$build"/zantrel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/zantrel_*.deb)"
echo "--- $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Depends

echo "--- lintian"
# lintian warns on stderr when run as root; its findings go to stdout.
lintian_out="$(lintian "$deb" 2>/dev/null)" || true
echo "${lintian_out:-no findings}"
if grep -q '^E:' <<<"$lintian_out"; then
    echo "lintian reports errors" >&2
    exit 1
fi

echo "--- dpkg -i into a temp root"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
# This machine's package list stands in for the root's, so the dependencies are checked.
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
# The borrowed list has no file lists; dpkg's warnings about that are left out.
quiet_dpkg() {
    dpkg --root="$root" --force-script-chrootless "$@" 2>&1 >/dev/null |
        grep -v -e "files list file" -e "not empty so not removed" >&2 || true
}
quiet_dpkg -i "$deb"
[[ -L "$root/etc/systemd/user/default.target.wants/zantrel-schedd.service" ]] ||
    { echo "the package did not enable the user unit for all users" >&2; exit 1; }
echo "user unit enabled for all users: /etc/systemd/user/default.target.wants/zantrel-schedd.service"
bash "$repo/scripts/check-install.sh" --root "$root" /usr

echo "--- dpkg --purge"
quiet_dpkg --purge zantrel
left="$(find "$root" -not -type d -not -path "$root/var/lib/dpkg/*")"
if [[ -n "$left" ]]; then
    echo "files left after purge: $left" >&2
    exit 1
fi
echo "purged, nothing left"
