#!/usr/bin/env bash
# Proves the Debian packages that scripts/package.sh wrote into build/package/debs:
#  - lintian finds no error in either package;
#  - both install with dpkg into a scratch root, and every dependency they declare is
#    met on this machine;
#  - their desktop entries and AppStream metadata validate, and every icon they name is
#    there at every size, at that size;
#  - the installed carvel-cli and rinkwright-cli work on the test data;
#  - each program, started from the Exec line of its installed desktop entry under Xvfb,
#    opens its first window (found by its caption) and draws it.
#
#   scripts/check-packages.sh                    # the checks; screenshots in build/package/check
#   scripts/check-packages.sh --screenshots docs # also keeps them as docs/installed-*.png
set -euo pipefail
cd "$(dirname "$0")/.."

shots_dir=""
if [ "${1:-}" = "--screenshots" ]; then
  shots_dir=${2:?--screenshots needs a directory}
fi

fail() {
  echo "check-packages: $*" >&2
  exit 1
}
step() { echo "== $*"; }

debs=build/package/debs
carvel_deb=$(ls "$debs"/carvel_*.deb 2>/dev/null | head -n 1)
rinkwright_deb=$(ls "$debs"/rinkwright_*.deb 2>/dev/null | head -n 1)
[ -n "$carvel_deb" ] && [ -n "$rinkwright_deb" ] ||
  fail "no packages in $debs: run scripts/package.sh first"

work=$PWD/build/package/check
rm -rf "$work"
mkdir -p "$work"

step "lintian"
# Warnings are allowed (see the report), errors are not. Lintian warns when run as root,
# which CI does; that line is not about the packages.
lintian_status=0
lintian_output=$(lintian --fail-on error --display-level ">=warning" "$carvel_deb" \
  "$rinkwright_deb" 2>&1) || lintian_status=$?
printf '%s\n' "$lintian_output" | grep -v '^running with root privileges' || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"

step "install into a scratch root"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The scratch root has no other packages, so their dependencies are checked against this
# machine below instead.
dpkg --root="$root" --log=/dev/null --force-depends -i "$carvel_deb" "$rinkwright_deb" \
  >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg could not install the packages"; }
for package in carvel rinkwright; do
  dpkg --root="$root" -s "$package" | grep -qx 'Status: install ok installed' ||
    fail "$package is not installed in the scratch root"
done
for deb in "$carvel_deb" "$rinkwright_deb"; do
  depends=$(dpkg-deb -f "$deb" Depends)
  [ -n "$depends" ] || fail "$deb declares no dependencies"
  dpkg-checkbuilddeps -d "$depends" /dev/null ||
    fail "$deb depends on something this machine lacks: $depends"
done
bin=$root/usr/bin
share=$root/usr/share
for program in carvel carvel-cli rinkwright rinkwright-cli; do
  [ -x "$bin/$program" ] || fail "$program is not installed"
  [ -f "$share/man/man1/$program.1.gz" ] || fail "$program has no manual page"
  man -l "$share/man/man1/$program.1.gz" 2>/dev/null | grep -q NAME ||
    fail "the manual page of $program does not render"
done

step "desktop entries, AppStream metadata, icons"
id_prefix=io.github.carvelrinkwright
for program in carvel rinkwright; do
  desktop=$share/applications/$id_prefix.$program.desktop
  metainfo=$share/metainfo/$id_prefix.$program.metainfo.xml
  desktop-file-validate "$desktop" || fail "$desktop does not validate"
  appstreamcli validate --no-net "$metainfo" || fail "$metainfo does not validate"
  grep -qx '  <project_license>MIT</project_license>' "$metainfo" || fail "$metainfo does not say MIT"
  copyright=$share/doc/$program/copyright
  grep -qx 'License: Expat' "$copyright" && grep -qF 'Permission is hereby granted' "$copyright" ||
    fail "$copyright does not carry the MIT licence"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$icon.png
    [ -f "$png" ] || fail "no $size-pixel icon $icon"
    [ "$(identify -format '%m %wx%h' "$png")" = "PNG ${size}x${size}" ] ||
      fail "$png is not a $size x $size PNG"
  done
done
grep -q '^Name\[zh_CN\]=' "$share/applications/$id_prefix.carvel.desktop" ||
  fail "carvel's desktop entry has no Chinese name"
dpkg-deb -f "$carvel_deb" Recommends | grep -qF 'fonts-noto-cjk | fonts-wqy-microhei' ||
  fail "carvel does not recommend a font with Chinese characters"

step "carvel-cli on the test data"
data=carvel/images/tests/data
modules=carvel/modules/tests/data
for ico in "$data"/*.ico; do
  listed=$("$bin/carvel-cli" list "$ico") || fail "carvel-cli list $ico failed"
  # One item, the file itself, with its images as WIDTHxHEIGHTxBITS.
  printf '%s\n' "$listed" | grep -Eqx "$(printf '%s\t' "$ico")[0-9]+x[0-9]+x[0-9]+( png)?( [0-9]+x[0-9]+x[0-9]+( png)?)*" ||
    fail "carvel-cli list $ico printed: $listed"
  # What it saves lists the same images again.
  "$bin/carvel-cli" extract "$ico" -o "$work/copy.ico" || fail "carvel-cli extract $ico failed"
  again=$("$bin/carvel-cli" list "$work/copy.ico")
  [ "${again#*$'\t'}" = "${listed#*$'\t'}" ] ||
    fail "the icon saved from $ico lists '${again#*$'\t'}', not '${listed#*$'\t'}'"
done
# Every group icon of the modules, with as many images as wrestool found in it.
while read -r module group count _; do
  line=$("$bin/carvel-cli" list "$modules/$module" | grep -F "Icon [$group]") ||
    fail "carvel-cli does not list group $group of $module"
  images=$(printf '%s\n' "${line#*$'\t'}" | sed 's/ png//g' | wc -w)
  [ "$images" -eq "$count" ] || fail "group $group of $module lists $images images, not $count"
done <"$modules/expected.txt"

step "rinkwright-cli on a generated league"
league=$work/league
"$bin/rinkwright-cli" new-league "$league" --prefix CHECK --seed 7 --games-played 10
for kind in key pnt att sea car crt cur tem frm set sch; do
  [ -s "$league/CHECK$kind.db" ] || fail "new-league wrote no CHECK$kind.db"
done
"$bin/rinkwright-cli" dump "$league/CHECKkey.db" --team 3 >"$work/team3.json"
grep -q '^{"team":3,' "$work/team3.json" || fail "dump did not print team 3"
"$bin/rinkwright-cli" set "$league/CHECKkey.db" --team 3 --line 2 last=Packaged
"$bin/rinkwright-cli" dump "$league/CHECKkey.db" --team 3 | grep -q '"last":"Packaged"' ||
  fail "the name set on line 2 of team 3 did not come back from the saved set"

step "the programs started from their desktop entries under Xvfb"
runtime=$work/runtime
mkdir -p -m 700 "$runtime"
# Runs the Exec line of the installed desktop entry as a launcher would (field codes filled
# in with ARGS), waits for a window with CAPTION, and takes the screen.
start_from_desktop() {
  local program=$1 caption=$2 shot=$3
  shift 3
  local exec_line
  exec_line=$(sed -n 's/^Exec=//p' "$share/applications/$id_prefix.$program.desktop")
  local wm_class
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$share/applications/$id_prefix.$program.desktop")
  [ -n "$wm_class" ] || fail "$program's desktop entry has no StartupWMClass"
  exec_line=${exec_line//%f/$*}
  exec_line=${exec_line//%F/$*}
  # As a desktop launcher starts it: on the X server, whatever platform the tests chose.
  env -u QT_QPA_PLATFORM PATH="$bin:$PATH" XDG_RUNTIME_DIR="$runtime" XDG_DATA_DIRS="$share:/usr/share" \
    XDG_DATA_HOME="$work/data" \
    EXEC_LINE="$exec_line" CAPTION="$caption" SHOT="$shot" WM_CLASS_WANTED="$wm_class" \
    xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
      $EXEC_LINE &
      pid=$!
      for _ in $(seq 150); do # up to 30 s on a loaded machine
        xwininfo -root -tree | grep -qF "\"$CAPTION\"" && break
        kill -0 $pid 2>/dev/null || { echo "the program ended before it showed a window" >&2; exit 1; }
        sleep 0.2
      done
      xwininfo -root -tree | grep -qF "\"$CAPTION\"" ||
        { echo "no window \"$CAPTION\"" >&2; kill $pid; exit 1; }
      # The dock matches the window to its entry by the class the entry names.
      window=$(xwininfo -root -tree | grep -F "\"$CAPTION\"" | awk "{print \$1}" | head -n 1)
      xprop -id "$window" WM_CLASS | grep -qF ", \"$WM_CLASS_WANTED\"" ||
        { echo "the window has $(xprop -id "$window" WM_CLASS), not the class $WM_CLASS_WANTED" >&2; kill $pid; exit 1; }
      sleep 1 # let it paint
      import -window root "$SHOT"
      kill $pid
      wait $pid 2>/dev/null || true' ||
    fail "$program did not start from its desktop entry"
  # A window that drew nothing leaves the screen in one or two colours.
  local colours
  colours=$(identify -format '%k' "$shot")
  [ "$colours" -gt 16 ] || fail "$program's screen has only $colours colours: nothing was drawn"
}
start_from_desktop carvel "Carvel 1.0版" "$work/installed-carvel.png"
start_from_desktop rinkwright "Editor v1.0" "$work/installed-rinkwright.png" "$league/CHECKkey.db"
[ ! -e "$work/data/rinkwright" ] || fail "rinkwright started on a set wrote a demo league"
# Started with no set, as a menu starts it the first time: a demo league to open.
start_from_desktop rinkwright "Editor v1.0" "$work/first-start.png"
"$bin/rinkwright-cli" dump "$work/data/rinkwright/DEMO1key.db" --team 0 | grep -q '^{"team":0,' ||
  fail "the first start left no demo league in \$XDG_DATA_HOME/rinkwright"
if [ -n "$shots_dir" ]; then
  cp "$work/installed-carvel.png" "$work/installed-rinkwright.png" "$shots_dir/"
fi

echo "check-packages: both packages pass"
