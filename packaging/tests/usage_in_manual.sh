#!/usr/bin/env bash
# The help, the usage and the manual page of a command-line program agree:
#  - --help and --version answer on standard output with exit 0, nothing on standard error;
#  - the usage a bad command line prints (on standard error, exit 2) names every form of
#    the command line, and each of them, word for word, is in --help and in the manual page
#    rendered as man shows it.
#
#   usage_in_manual.sh PROGRAM NAME VERSION MANPAGE
set -euo pipefail
program=$1 name=$2 version=$3 page=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "usage_in_manual: $name: $*" >&2
  exit 1
}
squeeze() { tr -s ' \n\t' '   '; }

status=0
"$program" --help >"$work/help" 2>"$work/help.err" || status=$?
[ "$status" -eq 0 ] || fail "--help exits $status"
[ -s "$work/help" ] || fail "--help prints nothing on standard output"
[ ! -s "$work/help.err" ] || fail "--help writes to standard error: $(cat "$work/help.err")"
status=0
"$program" --version >"$work/version" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "--version exits $status"
[ "$(cat "$work/version")" = "$name $version" ] ||
  fail "--version prints '$(cat "$work/version")', not '$name $version'"

status=0
"$program" >"$work/usage.out" 2>"$work/usage" || status=$?
[ "$status" -eq 2 ] || fail "a command line without a command exits $status, not 2"
[ ! -s "$work/usage.out" ] || fail "the usage goes to standard output"

# Each form of the usage on one line: a line that starts with "usage:" or with the
# program's name begins a form, a line indented further continues it.
awk -v name="$name" '
  $1 == "usage:" || $1 == name { if (form != "") print form; sub(/^ *(usage: *)?/, ""); form = $0; next }
  /^ {8,}/ && form != "" { sub(/^ +/, ""); form = form " " $0 }
  END { if (form != "") print form }' "$work/usage" >"$work/forms"
[ "$(wc -l <"$work/forms")" -ge 2 ] || fail "the usage lists no forms: $(cat "$work/usage")"

# The manual page as man shows it: plain ASCII, no hyphenation, lines long enough that a
# form is seldom broken (and a broken one is joined again by squeezing the spaces).
# Each form must be both in the synopsis and, described, under COMMANDS.
groff -man -Tascii -P-cbou -rHY=0 -rLL=200n "$page" >"$work/manual" 2>"$work/groff.err"
[ ! -s "$work/groff.err" ] || fail "groff warns about $page: $(cat "$work/groff.err")"
section() { awk -v want="$1" '/^[A-Z][A-Z ]*$/ { inside = ($0 == want); next } inside' "$work/manual" | squeeze; }
section SYNOPSIS >"$work/synopsis"
section COMMANDS >"$work/commands"
squeeze <"$work/help" >"$work/help.flat"
while IFS= read -r form; do
  flat=$(printf '%s' "$form" | squeeze)
  grep -qF -- "$flat" "$work/help.flat" || fail "--help lacks the form: $flat"
  grep -qF -- "$flat" "$work/synopsis" || fail "the manual's synopsis lacks the form: $flat"
  case "$flat" in
  *--help*) ;; # described as --help and --version of their own
  *) grep -qF -- "${flat#"$name "}" "$work/commands" || fail "the manual's commands lack: $flat" ;;
  esac
done <"$work/forms"
echo "usage_in_manual: $name: $(wc -l <"$work/forms") forms in the usage, the help and the manual"
