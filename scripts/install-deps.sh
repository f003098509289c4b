#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12. It does nothing when
# everything is there, so the build and test scripts run as an ordinary user on a prepared
# machine; only a missing package needs root. libspng's source, which only the Windows
# build needs, is fetched by scripts/test-windows.sh (scripts/fetch-spng-source.sh).
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  qt6-base-dev qt6-translations-l10n libgl-dev libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libspng-dev pkg-config
  fonts-noto-cjk xvfb xauth
  dpkg-dev lintian desktop-file-utils appstream man-db groff-base imagemagick x11-utils
  icoutils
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
