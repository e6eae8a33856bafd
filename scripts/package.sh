#!/usr/bin/env bash
# Builds the Debian package: an optimised build without tests in build/package, installed under
# /usr by CPack into build/package/quillet_<version>_amd64.deb. Installs what the build needs
# first (dpkg-shlibdeps, from dpkg-dev, works out the package's library dependencies).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh dpkg-dev

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLET_TESTS=OFF >/dev/null
cmake --build "$build"
rm -f "$build"/quillet_*.deb
(cd "$build" && cpack -G DEB >/dev/null)

package=$(find "$build" -maxdepth 1 -name 'quillet_*.deb' -print -quit)
if [[ -z "$package" ]]; then
  echo "CPack made no package in $build." >&2
  exit 1
fi
echo "Built $package"
dpkg-deb --field "$package" Package Version Architecture Depends
echo
echo "Install it with:   sudo apt install ./$package"
echo "Remove it with:    sudo apt remove quillet"
