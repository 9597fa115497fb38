#!/usr/bin/env bash
# Asking for the version or the usage makes nothing in a fresh home; a start
# fills the program directory from the staged resources and says where it is.
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/fresh"
for option in --version --help; do
  env -u WARELOOM_HOME -u XDG_CONFIG_HOME HOME="$work/fresh" "$binary" "$option" >"$work/out.txt"
  test -s "$work/out.txt"
  left=$(find "$work/fresh" -mindepth 1)
  if [ -n "$left" ]; then
    echo "$option made: $left" >&2
    exit 1
  fi
done

export WARELOOM_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
output=$("$binary" --version)
echo "$output"
grep -qx 'Quorvin Wareloom Version 1.0' <<<"$output"
grep -qx "Program directory: $WARELOOM_HOME/" <<<"$output"
test ! -e "$WARELOOM_HOME"

"$binary" --headless
test -f "$WARELOOM_HOME/help/index.html"
test -f "$WARELOOM_HOME/wareloom.qwl"
# The catalog opened is remembered at once.
grep -q "LastOpenFile=$WARELOOM_HOME/wareloom.qwl" "$XDG_CONFIG_HOME/wareloom/wareloom.ini"
