#!/usr/bin/env bash
# Autorun with windows (Qt's offscreen platform): the main window opens, its
# first activation runs the generation in its dialog, and the program exits
# with status 0 after writing the settings.
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WARELOOM_HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen
log="$WARELOOM_HOME/catlogs/cat$(date +%m%d%Y).log"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$binary" --headless
mkdir -p "$XDG_CONFIG_HOME/wareloom"
printf '[General Info]\nDontShowSplash=True\n' >"$XDG_CONFIG_HOME/wareloom/wareloom.ini"
shop="$work/window shop.qwl"
cp "$WARELOOM_HOME/wareloom.qwl" "$shop"
python3 - "$shop" "$work/site/index.htm" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute('UPDATE Preferences SET "Preferences Set" = 1, "HTML File" = ?, "Store Name" = ?', (sys.argv[2], "Kites"))
c.execute("INSERT INTO Categories (Category) VALUES ('Kites')")
c.execute('INSERT INTO Products (Category, "Product Name", Price) VALUES (?, ?, ?)', ("Kites", "Red Box", 19.95))
c.commit()
PY
timeout 60 "$binary" "$shop" generate || fail "the windowed autorun exited $?"
test -f "$work/site/index.htm" || fail "no storefront page"
test -f "$work/site/items/item1.htm" || fail "no item page"
grep -q " - Starting 'generate' AutoRun event for catalog $shop\.$(printf '\r')\$" "$log" || fail "no start line"
grep -q " - Completed AutoRun event\.$(printf '\r')\$" "$log" || fail "no completion line"
grep -q "^LastOpenFile=$shop\$" "$XDG_CONFIG_HOME/wareloom/wareloom.ini" || fail "catalog not remembered"
echo "window autorun: ok"
