#!/usr/bin/env bash
# Headless autorun end to end: a fresh program directory, a generate run that
# logs its two lines and exits 0, and catalogs it must refuse with a non-zero
# exit status and the file untouched.
set -euo pipefail
binary=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WARELOOM_HOME="$work/home" XDG_CONFIG_HOME="$work/config"
log="$WARELOOM_HOME/catlogs/cat$(date +%m%d%Y).log"
fail() { echo "FAIL: $*" >&2; exit 1; }

# A headless start without a catalog makes the default catalog from the template.
"$binary" --headless
test -f "$WARELOOM_HOME/wareloom.qwl" || fail "no default catalog"

shop="$work/my shop.qwl"
cp "$WARELOOM_HOME/wareloom.qwl" "$shop"
# Preferences never set: the run does not start and the exit status says so.
if "$binary" --headless "$shop" generate 2>"$work/err"; then fail "generated without preferences"; fi
grep -q "Preferences Setup Required" "$work/err" || fail "no preferences question"

site="$work/site dir"
python3 - "$shop" "$site/index.htm" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute('UPDATE Preferences SET "Preferences Set" = 1, "HTML File" = ?, "Store Name" = ?, "Order Enabled" = 1',
          (sys.argv[2], "Kite & Co"))
c.execute("INSERT INTO Categories (Category) VALUES ('Kites'), ('Books')")
c.execute('INSERT INTO "Sub Categories" (Category, "Sub Category") VALUES (?, ?)', ("Kites", "Box Kites"))
c.execute('INSERT INTO Products (Category, "Sub Category", "Product Name", Price) VALUES (?, ?, ?, ?)',
          ("Kites", "Box Kites", "Red Box", 19.95))
c.execute('INSERT INTO Products (Category, "Product Name", Price) VALUES (?, ?, ?)', ("Books", "Atlas", 30))
c.commit()
PY
"$binary" --headless "$shop" generate >"$work/out" || fail "generate exited $?"
for f in index.htm cat1.htm cat2.htm subcat1.htm items/item1.htm items/item2.htm initialorderform.htm orderform.htm; do
  test -f "$site/$f" || fail "no $f"
done
for d in images admin carts cgi-bin; do test -d "$site/$d" || fail "no $d directory"; done
grep -q "Begining HTML generation for catalog \" Kite & Co \"" "$log" || fail "no generation line"
grep -q "Checking order form page\.\.\." "$log" || fail "no order form line"
grep -q " - Starting 'generate' AutoRun event for catalog $shop\.$(printf '\r')\$" "$log" || fail "no start line"
grep -q " - Completed AutoRun event\.$(printf '\r')\$" "$log" || fail "no completion line"
grep -q "^LastOpenFile=$shop\$" "$XDG_CONFIG_HOME/wareloom/wareloom.ini" || fail "catalog not remembered"

grep -q "^Wareloom: 'generate' of $shop completed without errors\.\$" "$work/out" || fail "no summary line"

# The command line: usage on request, refusals that run nothing.
"$binary" --help >"$work/out" || fail "--help exited $?"
grep -q "^Usage: wareloom " "$work/out" || fail "no usage for --help"
for args in "--frobnicate" "-x $shop generate" "$shop frobnicate"; do
  lines_before=$(wc -l <"$log")
  set +e
  # shellcheck disable=SC2086
  "$binary" --headless $args >"$work/out" 2>"$work/err"
  status=$?
  set -e
  [ "$status" = 2 ] || fail "'$args' exited $status, not 2"
  grep -q "^Usage: wareloom " "$work/err" || fail "no usage for '$args'"
  [ "$(wc -l <"$log")" = "$lines_before" ] || fail "'$args' ran something"
done

# A catalog another copy of the program has open is refused, and the run says so.
flock -o "$shop" sleep 30 >/dev/null 2>&1 &
holder=$!
sleep 0.3
if "$binary" --headless "$shop" generate >"$work/out" 2>"$work/err"; then fail "a catalog in use was generated"; fi
grep -q "is in use by another program" "$work/err" || fail "no in-use message"
grep -q "^Wareloom: 'generate' of $shop ended with errors" "$work/out" || fail "no failure summary"
pkill -P $holder || true
kill $holder 2>/dev/null || true
wait $holder 2>/dev/null || true

newer="$work/newer.qwl"
cp "$shop" "$newer"
python3 -c 'import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.execute("UPDATE Preferences SET Version = ?", ("101",)); c.commit()' "$newer"
before=$(sha256sum "$newer")
if "$binary" --headless "$newer" publish 2>"$work/err"; then fail "a newer catalog was accepted"; fi
grep -q "This catalog was created with a newer version of Wareloom" "$work/err" || fail "no message"
[ "$(sha256sum "$newer")" = "$before" ] || fail "the newer catalog was changed"

echo "plain text" >"$work/notes.qwl"
if "$binary" --headless "$work/notes.qwl" generate 2>"$work/err"; then fail "a text file was accepted"; fi
grep -q "notes.qwl is not a Wareloom catalog." "$work/err" || fail "no message for a text file"
[ "$(cat "$work/notes.qwl")" = "plain text" ] || fail "the text file was changed"
echo "headless autorun: ok"

# Publishing to a local FTP server, headless: the catalog generated above goes up.
server_root="$work/server"
mkdir -p "$server_root"
/usr/bin/python3 "$(dirname "$0")/../support/ftp_server.py" --root "$server_root" >"$work/ftp.out" 2>/dev/null &
ftp_pid=$!
trap 'kill $ftp_pid 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do grep -q '^port ' "$work/ftp.out" && break; sleep 0.1; done
port=$(awk '/^port /{print $2}' "$work/ftp.out")
python3 - "$shop" "127.0.0.1:$port" <<'PY'
import sqlite3, sys
c = sqlite3.connect(sys.argv[1])
c.execute('UPDATE Preferences SET "Publish Remote Server" = ?, "Publish Login Name" = ?, "Publish Password" = ?, '
          '"Publish Path To Catalog HTML" = ?, "Server Path To Catalog CGI" = ?, "Server Type" = ?',
          (sys.argv[2], "shop", "secret", "\\www\\shop\\", "\\cgi-bin\\", "UNIX"))
c.commit()
PY
"$binary" --headless "$shop" publish || fail "publish exited $?"
test -f "$server_root/www/shop/index.htm" || fail "the storefront did not reach the server"
test -f "$server_root/www/shop/items/item1.htm" || fail "the item pages did not reach the server"
test -f "$server_root/cgi-bin/wareloom.setup" || fail "the scripts did not reach the server"
grep -q " - Remote publish of Kite & Co complete" "$log" || fail "no summary"
grep -q " - No errors detected" "$log" || fail "errors in the summary"
# Both in one go.
"$binary" --headless "$shop" genpub || fail "genpub exited $?"
grep -q "Starting 'genpub' AutoRun event" "$log" || fail "no genpub start line"
echo "headless publish: ok"
