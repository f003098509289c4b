#!/usr/bin/env bash
# libspng for the Windows cross-build: Debian ships no MinGW build of it, so the source
# package's spng.c is compiled by carvel/images/CMakeLists.txt (SPNG_SOURCE_DIR). The
# source comes from the system's own Debian archive, read as sources. Run as root.
set -euo pipefail
spng_dir=/usr/local/src/libspng-0.7.3
[ -f "$spng_dir/spng/spng.c" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "fetch-spng-source: run as root to fetch libspng's source into $spng_dir" >&2
  exit 1
fi
# The same archive as the binary packages, read as sources, in either of Debian's list
# formats; the lists stay configured beside the system's own.
if [ -f /etc/apt/sources.list.d/debian.sources ] &&
  [ ! -f /etc/apt/sources.list.d/debian-src.sources ]; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    >/etc/apt/sources.list.d/debian-src.sources
fi
if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list &&
  [ ! -f /etc/apt/sources.list.d/debian-src.list ]; then
  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/debian-src.list
fi
apt-get update
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source --download-only libspng=0.7.3-3)
mkdir -p /usr/local/src
tar -xzf "$work/libspng_0.7.3.orig.tar.gz" -C /usr/local/src
