#!/usr/bin/env bash
# Builds the Debian packages of both programs: a Release build in build/package with
# Debian's hardening flags, then CPack, which writes build/package/debs/carvel_*.deb and
# build/package/debs/rinkwright_*.deb (scripts/check-packages.sh proves them).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# The compiler and linker flags Debian builds its own packages with (stack protector,
# fortified functions, read-only relocations, immediate binding). Warnings are not errors
# here: with these flags g++ 12 reports false -Wrestrict overlaps inside std::string
# (GCC bug 105329); the test builds hold the code to warnings as errors.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

cmake -S . -B build/package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTS=OFF -DBUILD_GUI=ON -DDISTRO_PACKAGING=ON -DWARNINGS_AS_ERRORS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build build/package -j "$(nproc)"
rm -rf build/package/debs
(cd build/package && cpack -G DEB -B "$PWD/debs")
ls -l build/package/debs/*.deb
