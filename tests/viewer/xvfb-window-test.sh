#!/usr/bin/env bash
# Runs the real window under Xvfb: finds it by its title, loads a file through Qt's own open
# dialog, saves its picture through the popup menu and the save dialog, takes screenshots,
# ends it with Escape, and checks the exit status and the settings file; later runs must come
# back at exactly the saved rectangles.
#
#   xvfb-window-test.sh ORVALIS OUT_DIR [MP3 [COVER]]
#
# COVER holds the image that the MP3's picture frame, its last row, must give as "cover.jpg".
#
# The program runs as a copy in a temporary folder, so the settings file that it writes
# beside itself stays out of the build tree. Screenshots and the settings file are kept in
# OUT_DIR. Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail

orvalis=$1
out=$2
mp3=${3:-}
cover=${4:-}

if [ -n "$mp3" ] && [ ! -f "$mp3" ]; then
  echo "note: $mp3 is missing, the window is tested without loading a file"
  mp3=
fi
if [ -n "$cover" ] && [ ! -f "$cover" ]; then
  echo "note: $cover is missing, no frame is saved"
  cover=
fi

for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$orvalis" "$work/orvalis"
cp "$(dirname "$orvalis")/DeclaredIDList.txt" "$work/"

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
work=$1 out=$2 mp3=$3 cover=$4
unset QT_QPA_PLATFORM

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits for a visible window whose title is exactly the given one.
find_window() { timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }

# Outer rectangle as "Left Top Right Bottom"; without a window manager there is no frame.
window_rect() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $((X + WIDTH)) $((Y + HEIGHT))"
}

# Escape ends the program, which must exit with status 0 soon after.
end_with_escape() {
  xdotool key Escape
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "Escape did not end orvalis"
  wait "$pid" || fail "orvalis exited with status $?"
}

# The client y of the middle of the highlighted list row, read from a picture of the window
# below the list's top edge (40): the selection colour is the only blue there.
selected_row_y() {
  import -window "$1" "$work/row.png"
  convert "$work/row.png" -crop 1x10000+60+40 +repage -depth 8 txt:- |
    awk -F'[,:() ]+' '/^[0-9]/ && $5 - $3 > 80 { y[n++] = $2 } END { if (n) print y[int(n / 2)] + 40 }'
}

ini_rect() {
  awk -v section="[$1]" '
    $0 == section { inside = 1; next }
    /^\[/ { inside = 0 }
    inside { split($0, kv, "="); value[kv[1]] = kv[2] }
    END { print value["Left"], value["Top"], value["Right"], value["Bottom"] }' "$work/orvalis.ini"
}

# First run: no settings file.
"$work/orvalis" & pid=$!
window=$(find_window Orvalis) || fail "no window titled Orvalis"
sleep 0.5
first_rect=$(window_rect "$window")
import -window root "$out/empty-window.png"
if xdotool search --onlyvisible --name '^設定$' >/dev/null; then fail "the settings window is visible"; fi

if [ -n "$mp3" ]; then
  xdotool key Return  # the default button: "Open File..."
  find_window Open >/dev/null || fail "Enter did not open the file chooser"
  sleep 0.3
  xdotool type --delay 10 "$mp3"
  xdotool key Return
  sleep 1
  import -window root "$out/demo-loaded.png"
fi

if [ -n "$mp3" ] && [ -n "$cover" ]; then
  # Select the last row from the keyboard, then right-click it as the user would.
  xdotool mousemove --window "$window" 60 66 click 1
  xdotool key End
  sleep 0.3
  row_y=$(selected_row_y "$window")
  [ -n "$row_y" ] || fail "no highlighted row after End"
  xdotool mousemove --window "$window" 60 "$row_y" click 3
  sleep 0.5
  import -window root "$out/popup-menu.png"
  xdotool key o  # the menu item's mnemonic
  find_window 'Save As' >/dev/null || fail "the Output command showed no save dialog"
  sleep 0.3
  xdotool type --delay 10 "$work/cover"  # the dialog adds "jpg"
  xdotool key Return
  for _ in $(seq 50); do [ -s "$work/cover.jpg" ] && break; sleep 0.1; done
  [ -f "$work/cover.jpg" ] || fail "no cover.jpg was saved"
  cp "$work/cover.jpg" "$out/exported-cover.jpg"
  cmp "$work/cover.jpg" "$cover" || fail "the saved cover.jpg differs from $cover"
  if xdotool search --onlyvisible --name '^デバッグ情報$' >/dev/null; then fail "the export reported a failure"; fi
fi

end_with_escape
[ -f "$work/orvalis.ini" ] || fail "no settings file beside the program"
cp "$work/orvalis.ini" "$out/orvalis.ini"
grep -q '^\[SettingWindow\]$' "$work/orvalis.ini" || fail "no SettingWindow section"
grep -q '^\[Window\]$' "$work/orvalis.ini" || fail "no Window section"
[ "$(grep -c '^\[' "$work/orvalis.ini")" = 2 ] || fail "more than two sections"
[ "$(head -1 "$work/orvalis.ini")" = "[SettingWindow]" ] || fail "SettingWindow was not written first"
for section in Window SettingWindow; do
  for key in Left Top Right Bottom; do
    awk -v s="[$section]" -v k="$key" '$0 == s { on = 1; next } /^\[/ { on = 0 } on && $0 ~ "^" k "=-?[0-9]+$" { found = 1 } END { exit !found }' \
      "$work/orvalis.ini" || fail "$section has no $key"
  done
done
[ "$(ini_rect Window)" = "$first_rect" ] || fail "saved $(ini_rect Window), window was $first_rect"

# Later runs: the saved rectangle comes back exactly. The settings window, unsound at (0, 0)
# on the first run, starts at the main window's client origin on the second and is restored
# from then on, so the third run changes nothing. Arguments after the run's number go to the
# program, which must not read them.
restored_run() {
  "$work/orvalis" "${@:2}" & pid=$!
  window=$(find_window Orvalis) || fail "no window on run $1"
  sleep 0.5
  rect=$(window_rect "$window")
  [ "$rect" = "$first_rect" ] || fail "run $1 restored at $rect, saved was $first_rect"
  import -window root "$out/restored-window-$1.png"
  end_with_escape
  [ "$(ini_rect Window)" = "$first_rect" ] || fail "run $1 saved $(ini_rect Window)"
}
restored_run 2
read -r left top _ <<<"$first_rect"
[ "$(ini_rect SettingWindow)" = "$left $top $((left + 390)) $((top + 375))" ] ||
  fail "settings window saved at $(ini_rect SettingWindow)"
cp "$work/orvalis.ini" "$out/orvalis-run2.ini"
# Qt's own options too: these would move the window off the X server and rename it.
restored_run 3 -platform offscreen -qwindowtitle Renamed
cmp -s "$work/orvalis.ini" "$out/orvalis-run2.ini" || fail "the third run changed the rectangles"
echo "window at $first_rect, restored exactly; settings window at $(ini_rect SettingWindow)"
SESSION

xvfb-run -a bash "$work/session.sh" "$work" "$out" "$mp3" "$cover"
echo "screenshots and settings file in $out"
