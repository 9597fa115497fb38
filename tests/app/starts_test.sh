#!/usr/bin/env bash
# The binary starts on a fresh program directory, fills it from the staged
# resources and says where it is.
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WARELOOM_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
output=$("$binary" --version)
echo "$output"
grep -qx 'Quorvin Wareloom Version 1.0' <<<"$output"
grep -qx "Program directory: $WARELOOM_HOME/" <<<"$output"
test -f "$WARELOOM_HOME/help/index.html"
