#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12 (run as root): the
# packages, and libspng's source from Debian's source archive.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  qt6-base-dev qt6-translations-l10n libgl-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libspng-dev pkg-config
  fonts-noto-cjk xvfb xauth
  dpkg-dev lintian desktop-file-utils appstream man-db imagemagick x11-utils
  g++-mingw-w64-x86-64-posix wine64 libz-mingw-w64-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi


# libspng's source, compiled in by the Windows build and by a Linux build that links
# carvel-cli as one static program (without it that build uses the shared library).
bash "$(dirname "$0")/fetch-spng-source.sh"
