#!/usr/bin/env bash
# Builds the Debian packages zarvo, zarvo-server and zarvo-tool (release build, prefix /usr)
# into build/package/debs/, then checks them: lintian (no errors allowed), desktop-file-validate
# on the desktop entry and appstreamcli on the metainfo. Installs what it needs through
# tools/deps.sh (as root). Extra arguments go to lintian (e.g. --info); ZARVO_JOBS limits the
# build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

ZARVO_EXTRA_PACKAGES="${ZARVO_EXTRA_PACKAGES:-} lintian desktop-file-utils appstream" tools/deps.sh
# Debian's hardening and optimisation flags (fortified functions, stack protector, full
# RELRO with immediate binding), as every Debian package is built with.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset package >/dev/null \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build --preset package -j "${ZARVO_JOBS:-$(nproc)}"

out=build/package/debs
rm -rf "$out"
cpack --config build/package/CPackConfig.cmake -B "$out" >/dev/null
rm -rf "$out/_CPack_Packages"
ls -1 "$out"/*.deb

# The desktop entry and the metainfo as packaged.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$out"/zarvo_*.deb "$tree"
desktop-file-validate "$tree"/usr/share/applications/*.desktop
# --no-net: the screenshots' addresses are checked for their form, not fetched.
appstreamcli validate --no-net --explain "$tree"/usr/share/metainfo/*.metainfo.xml

# Warnings are listed; an error fails.
lintian --fail-on error "$@" "$out"/*.deb
echo "packages in $out: lintian, desktop-file-validate and appstreamcli passed"
