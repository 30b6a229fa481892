#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the real window under Xvfb: finds it by its title, loads a file through Qt's own open
# dialog, saves its picture through the popup menu and the save dialog, opens the inspector
# with Ctrl+I and closes it with Escape, takes screenshots, ends it with Escape, and checks
# the exit status and the settings file; later runs must come back at exactly the saved
# rectangles.
#
#   xvfb-window-test.sh ORVALIS OUT_DIR [MP3 [COVER]]
#
# COVER holds the image that the MP3's picture frame, its last row, must give as "cover.jpg".
#
# Then the same under the openbox window manager, on a 1280x1024 and an 800x600 screen: the
# first start centres the whole frame, an ordinary rectangle comes back exactly three runs in
# a row, rectangles no bigger than a frame, tiny, huge, wider than the screen or off it give
# a usable window on the screen that Escape ends, and a first drag of the title bar lands
# where the mouse let go. The inspector's first opening lies on the screen at 800x600, 1024x600
# and at scale 2 on 1280x1024, comes back there, and saves a node by the keyboard alone.
#
# The program runs as a copy in a temporary folder, so the settings file that it writes
# beside itself stays out of the build tree. Screenshots and the settings file are kept in
# OUT_DIR. Exit 77 (skipped) when Xvfb, xdotool or ImageMagick is missing, or after the run
# without a window manager when openbox is.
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

# The session changes folder; the paths keep naming the same files.
[ -z "$mp3" ] || mp3=$(realpath "$mp3")
[ -z "$cover" ] || cover=$(realpath "$cover")

for tool in xvfb-run xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$orvalis" "$work/orvalis"
cp "$(dirname "$orvalis")/DeclaredIDList.txt" "$work/"

# Both sessions read the settings file the same way.
cat >"$work/settings-file.sh" <<'HELPERS'
# A section's rectangle in the settings file as "Left Top Right Bottom".
ini_rect() {
  awk -v section="[$1]" '
    $0 == section { inside = 1; next }
    /^\[/ { inside = 0 }
    inside { split($0, kv, "="); value[kv[1]] = kv[2] }
    END { print value["Left"], value["Top"], value["Right"], value["Bottom"] }' "$work/orvalis.ini"
}
HELPERS

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
work=$1 out=$2 mp3=$3 cover=$4
source "$work/settings-file.sh"
unset QT_QPA_PLATFORM

fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits for a visible window whose title is exactly the given one.
find_window() { timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" | head -1; }

# Visible windows titled with the program's name other than the main window: the load's
# boxes. The search ignores case, so it finds the main window "Orvalis" too.
other_boxes() { xdotool search --onlyvisible --name '^orvalis$' 2>/dev/null | grep -vx "$1" || true; }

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

# First run: no settings file, started in the MP3's folder, where the open dialog starts.
[ -z "$mp3" ] || cd "$(dirname "$mp3")"
"$work/orvalis" & pid=$!
window=$(find_window Orvalis) || fail "no window titled Orvalis"
sleep 0.5
first_rect=$(window_rect "$window")
import -window root "$out/empty-window.png"
if xdotool search --onlyvisible --name '^設定$' >/dev/null; then fail "the settings window is visible"; fi
# Started without a file, nothing is loaded: no box titled with the program's name.
[ -z "$(other_boxes "$window")" ] || fail "a start without a file showed a box"

if [ -n "$mp3" ]; then
  xdotool key Return  # the default button: "Open File..."
  find_window Open >/dev/null || fail "Enter did not open the file chooser"
  sleep 0.3
  xdotool type --delay 10 "$(basename "$mp3")"
  xdotool key Return
  sleep 1
  [ -z "$(other_boxes "$window")" ] || fail "the open dialog did not start in the current folder: the load failed"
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

  # The same from the keyboard: the Menu key on the selected row, then the item's mnemonic.
  # A click on the row first gives the list the focus back from the closed dialog.
  xdotool mousemove --window "$window" 60 "$row_y" click 1
  sleep 0.3
  xdotool key Menu
  sleep 0.5
  xdotool key o
  find_window 'Save As' >/dev/null || fail "the Menu key and o showed no save dialog"
  sleep 0.3
  xdotool type --delay 10 "$work/keyboard-cover"
  xdotool key Return
  for _ in $(seq 50); do [ -s "$work/keyboard-cover.jpg" ] && break; sleep 0.1; done
  cmp "$work/keyboard-cover.jpg" "$cover" || fail "the picture saved from the keyboard differs from $cover"
fi

inspector_rect=
if [ -n "$mp3" ]; then
  # The inspector, once: Ctrl+I opens it at the selected row; Escape closes it alone. A click
  # in the list first gives the main window the keys back from the closed dialog.
  xdotool mousemove --window "$window" 60 66 click 1
  sleep 0.3
  xdotool key ctrl+i
  inspector=$(find_window "Inspector - $(basename "$mp3")") || fail "Ctrl+I opened no inspector"
  sleep 0.5
  inspector_rect=$(window_rect "$inspector")
  import -window root "$out/inspector.png"
  xdotool key Escape
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^Inspector' >/dev/null || break; sleep 0.1; done
  if xdotool search --onlyvisible --name '^Inspector' >/dev/null; then fail "Escape did not close the inspector"; fi
  kill -0 "$pid" 2>/dev/null || fail "Escape in the inspector ended orvalis"
  # The main window takes the keys again.
  xdotool mousemove --window "$window" 60 66 click 1
  sleep 0.3
fi

end_with_escape
[ -f "$work/orvalis.ini" ] || fail "no settings file beside the program"
cp "$work/orvalis.ini" "$out/orvalis.ini"
grep -q '^\[SettingWindow\]$' "$work/orvalis.ini" || fail "no SettingWindow section"
grep -q '^\[Window\]$' "$work/orvalis.ini" || fail "no Window section"
sections=2
[ -z "$inspector_rect" ] || sections=3
[ "$(grep -c '^\[' "$work/orvalis.ini")" = "$sections" ] || fail "not $sections sections"
[ "$(head -1 "$work/orvalis.ini")" = "[SettingWindow]" ] || fail "SettingWindow was not written first"
if [ -n "$inspector_rect" ]; then
  [ "$(grep '^\[' "$work/orvalis.ini" | tail -1)" = "[InspectorWindow]" ] || fail "InspectorWindow was not written last"
  [ "$(ini_rect InspectorWindow)" = "$inspector_rect" ] || fail "saved $(ini_rect InspectorWindow), inspector was $inspector_rect"
fi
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

# A file named on the command line is loaded once the window runs: one that cannot be opened
# brings the load's box, titled with the program's name.
"$work/orvalis" "$work/missing.mp3" & pid=$!
window=$(find_window Orvalis) || fail "no window for orvalis FILE"
box=
for _ in $(seq 100); do box=$(other_boxes "$window"); [ -n "$box" ] && break; sleep 0.1; done
[ -n "$box" ] || fail "orvalis FILE showed no box for a missing file"
xdotool key Return
for _ in $(seq 100); do [ -z "$(other_boxes "$window")" ] && break; sleep 0.1; done
[ -z "$(other_boxes "$window")" ] || fail "Return did not close the box"
end_with_escape

# A folder on the command line opens the library window on it beside the main window; its
# rectangle is kept under [LibraryWindow] at the end.
mkdir "$work/music"
[ -z "$mp3" ] || cp "$mp3" "$work/music/"
"$work/orvalis" "$work/music" & pid=$!
window=$(find_window Orvalis) || fail "no window for orvalis FOLDER"
library=$(find_window "Library: $work/music") || fail "orvalis FOLDER opened no library window"
sleep 1
import -window root "$out/library-window.png"
library_rect=$(window_rect "$library")
# Escape closes the library window alone; a click gives the main window the keys back.
xdotool key Escape
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Library' >/dev/null || break; sleep 0.1; done
if xdotool search --onlyvisible --name '^Library' >/dev/null; then fail "Escape did not close the library window"; fi
xdotool mousemove --window "$window" 60 66 click 1
sleep 0.3
end_with_escape
[ "$(ini_rect LibraryWindow)" = "$library_rect" ] || fail "saved $(ini_rect LibraryWindow), library window was $library_rect"
echo "orvalis FOLDER opens the library window at $library_rect, kept under [LibraryWindow]"

# An installed copy, known by the file that the install puts beside it, keeps its settings
# in the config home and nothing beside itself.
mkdir "$work/installed"
cp "$work/orvalis" "$work/DeclaredIDList.txt" "$work/installed/"
echo installed >"$work/installed/orvalis.installed"
XDG_CONFIG_HOME="$work/config" "$work/installed/orvalis" & pid=$!
find_window Orvalis >/dev/null || fail "no window for the installed copy"
end_with_escape
[ -f "$work/config/orvalis/orvalis.ini" ] || fail "the installed copy kept no settings in the config home"
[ ! -e "$work/installed/orvalis.ini" ] || fail "the installed copy wrote beside itself"
echo "orvalis FILE loads the file; an installed copy keeps its settings in \$XDG_CONFIG_HOME/orvalis/"
SESSION

xvfb-run -a bash "$work/session.sh" "$work" "$out" "$mp3" "$cover"
echo "screenshots and settings file in $out"

for tool in openbox xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed, no run under a window manager"; exit 77; }
done

cat >"$work/openbox-session.sh" <<'SESSION'
set -euo pipefail
work=$1 out=$2 screen_width=$3 screen_height=$4 cases=$5 mp3=${6:-} scale=${7:-1}
source "$work/settings-file.sh"
unset QT_QPA_PLATFORM
export QT_SCALE_FACTOR=$scale

fail() { echo "FAIL (openbox, ${screen_width}x$screen_height): $*" >&2; exit 1; }

# Waits until a condition holds, looking every 0.1 s for at most the given seconds.
wait_for() {
  local seconds=$1; shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
openbox --config-file /dev/null >/dev/null 2>&1 & wm=$!
wait_for 20 wm_running || fail "openbox did not start"

# The frame of a managed window as "Left Top Right Bottom": the client's place on the
# screen widened by the extents that the window manager set.
frame_rect() {
  local info extents
  info=$(xwininfo -id "$1") || return 1
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ',')
  [ -n "$extents" ] || return 1
  read -r el er et eb <<<"$extents"
  local x y w h
  x=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
  w=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
  h=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
  echo "$((x - el)) $((y - et)) $((x + w + er)) $((y + h + eb)) $w $h"
}

# The frame once it has stayed the same for a second: the window's own correction of its
# frame can come late on a loaded machine.
settled_frame() {
  local last="" now same=0
  for _ in $(seq 100); do
    sleep 0.25
    now=$(frame_rect "$1") || { same=0; continue; }
    if [ "$now" = "$last" ]; then same=$((same + 1)); else same=0; last=$now; fi
    [ "$same" -ge 4 ] && { echo "$now"; return 0; }
  done
  return 1
}

store_rect() {
  printf '[Window]\nLeft=%s\nTop=%s\nRight=%s\nBottom=%s\n' "$@" >"$work/orvalis.ini"
}

start() {
  "$work/orvalis" & pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Orvalis$' | head -1) || true
  [ -n "$window" ] || fail "$1: no visible window"
  frame=$(settled_frame "$window") || fail "$1: the frame never settled"
}

end_with_escape() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  xdotool key Escape
  wait_for 10 bash -c "! kill -0 $pid 2>/dev/null" || fail "$1: Escape did not end orvalis"
  wait "$pid" || fail "$1: orvalis exited with status $?"
}

# A usable window: all of the frame on the screen and at least the minimum client area.
check_usable() {
  read -r l t r b w h <<<"$frame"
  [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$r" -le "$screen_width" ] && [ "$b" -le "$screen_height" ] ||
    fail "$1: frame $l,$t,$r,$b is not on the screen"
  [ "$w" -ge 200 ] && [ "$h" -ge 100 ] || fail "$1: client ${w}x$h is below the minimum"
}

saved_is_frame() {
  read -r l t r b _ <<<"$frame"
  [ "$(ini_rect Window)" = "$l $t $r $b" ] || fail "$1: saved $(ini_rect Window), the frame was $l $t $r $b"
}

# The frame is centred once the window manager has framed it; a loaded machine may take
# seconds, so the check is repeated until it holds.
frame_centred() {
  frame=$(frame_rect "$window") || return 1
  read -r l t r b _ <<<"$frame"
  local left=$l top=$t right=$((screen_width - r)) bottom=$((screen_height - b))
  [ $((left - right)) -ge -1 ] && [ $((left - right)) -le 1 ] && [ $((top - bottom)) -ge -1 ] && [ $((top - bottom)) -le 1 ]
}

first_start() {
  rm -f "$work/orvalis.ini"
  start "first start"
  if ! wait_for 15 frame_centred; then
    read -r l t r b _ <<<"$frame"
    fail "first start: frame $l,$t,$r,$b is $l/$((screen_width - r)) px from the sides, $t/$((screen_height - b)) from top and bottom"
  fi
  read -r l t r b _ <<<"$frame"
  echo "first start: frame $l,$t,$r,$b centred"
  import -window root "$out/openbox-${screen_width}x$screen_height-first.png"
}

case_first_start() {
  first_start
  end_with_escape "first start"
  saved_is_frame "first start"
}

# The first drag of the title bar moves the frame by what the mouse moved, and no more.
case_first_drag() {
  first_start
  read -r l t _ <<<"$frame"
  local grab_x=$((l + 80)) grab_y=$((t + 8)) dx=120 dy=90
  xdotool mousemove "$grab_x" "$grab_y" mousedown 1
  for step in 1 2 3 4 5 6; do
    xdotool mousemove $((grab_x + dx * step / 6)) $((grab_y + dy * step / 6))
    sleep 0.05
  done
  xdotool mouseup 1
  frame=$(settled_frame "$window") || fail "first drag: the frame never settled"
  read -r nl nt nr nb _ <<<"$frame"
  [ "$nl $nt" = "$((l + dx)) $((t + dy))" ] ||
    fail "first drag: the frame went from $l,$t to $nl,$nt, the mouse moved $dx,$dy"
  echo "first drag: frame $l,$t -> $nl,$nt, as the mouse"
  end_with_escape "first drag"
  saved_is_frame "first drag"
}

# An ordinary rectangle: exactly there in three runs, and saved unchanged.
case_exact() {
  store_rect 100 120 700 520
  for run in 1 2 3; do
    start "exact run $run"
    read -r l t r b _ <<<"$frame"
    [ "$l $t $r $b" = "100 120 700 520" ] || fail "exact run $run: frame $l,$t,$r,$b"
    end_with_escape "exact run $run"
    [ "$(ini_rect Window)" = "100 120 700 520" ] || fail "exact run $run: saved $(ini_rect Window)"
  done
  echo "100,120,700,520 restored exactly in three runs"
}

# A stored rectangle that must come back usable: "name L T R B".
case_usable() {
  local name=$1; shift
  store_rect "$@"
  start "$name"
  check_usable "$name"
  read -r l t r b _ <<<"$frame"
  echo "$name $1,$2,$3,$4: frame $l,$t,$r,$b"
  import -window root "$out/openbox-${screen_width}x$screen_height-$name.png"
  end_with_escape "$name"
  saved_is_frame "$name"
}

# The inspector's first opening lays its whole frame on the screen and is restored exactly
# the next time; a node is then saved by the keyboard alone: Home and seven Downs select the
# TIT2 frame of the sample, Ctrl+I opens the inspector at it, seven Tabs reach Save bytes.
case_inspector() {
  [ -n "$mp3" ] || return 0
  rm -f "$work/orvalis.ini" "$work/node.bin"
  local opening
  for opening in first restored; do
    "$work/orvalis" "$mp3" & pid=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Orvalis$' | head -1) || true
    [ -n "$window" ] || fail "inspector: no main window"
    settled_frame "$window" >/dev/null || fail "inspector: the main window's frame never settled"
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
    xdotool key Tab Home Down Down Down Down Down Down Down ctrl+i
    inspector=$(timeout 20 xdotool search --sync --onlyvisible --name "^Inspector - $(basename "$mp3")\$" | head -1) || true
    [ -n "$inspector" ] || fail "inspector: Ctrl+I opened no inspector"
    frame=$(settled_frame "$inspector") || fail "inspector: its frame never settled"
    read -r l t r b w h <<<"$frame"
    [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$r" -le "$screen_width" ] && [ "$b" -le "$screen_height" ] ||
      fail "inspector, $opening opening: frame $l,$t,$r,$b is not on the screen"
    echo "inspector, $opening opening at scale $scale: frame $l,$t,$r,$b (client ${w}x$h)"
    [ "$opening" = first ] || [ "$l $t $r $b" = "$first_frame" ] || fail "inspector: restored at $l,$t,$r,$b, saved was $first_frame"
    first_frame="$l $t $r $b"
    import -window root "$out/openbox-${screen_width}x$screen_height-scale$scale-inspector-$opening.png"
    if [ "$opening" = first ]; then
      xdotool key Tab Tab Tab Tab Tab Tab Tab space
      timeout 20 xdotool search --sync --onlyvisible --name '^Save As$' >/dev/null || fail "inspector: Space on Save bytes showed no save dialog"
      sleep 0.3
      xdotool type --delay 10 "$work/node.bin"
      xdotool key Return
      wait_for 5 test -s "$work/node.bin" || fail "inspector: nothing was saved from the keyboard"
      cmp "$work/node.bin" <(head -c 39 "$mp3" | tail -c 29) || fail "inspector: the keyboard saved other bytes than the TIT2 frame's"
      echo "inspector: the TIT2 frame saved by the keyboard alone"
    fi
    xdotool key Escape
    wait_for 10 bash -c "! xdotool search --onlyvisible --name '^Inspector' >/dev/null" || fail "inspector: Escape did not close it"
    end_with_escape "inspector"
    # The settings file holds the frame in the program's own pixels, the scale's share of
    # the screen's, rounded.
    read -r sl st sr sb <<<"$(ini_rect InspectorWindow)"
    read -r l t r b <<<"$first_frame"
    local edge
    for edge in "$sl $l" "$st $t" "$sr $r" "$sb $b"; do
      read -r saved shown <<<"$edge"
      [ $((saved * scale - shown)) -ge -"$scale" ] && [ $((saved * scale - shown)) -le "$scale" ] ||
        fail "inspector: saved $sl $st $sr $sb at scale $scale, the frame was $first_frame"
    done
  done
}

for c in $cases; do
  case $c in
    inspector) case_inspector ;;
    first) case_first_start ;;
    drag) case_first_drag ;;
    exact) case_exact ;;
    frame-sized) case_usable frame-sized 100 100 102 200 ;;
    tiny) case_usable tiny 1 1 2 2 ;;
    huge) case_usable huge 1 1 100000 100000 ;;
    wider) case_usable wider 50 50 1500 400 ;;
    off-screen) case_usable off-screen 900 700 1464 1050 ;;
  esac
done
kill "$wm" 2>/dev/null || true
SESSION

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/openbox-session.sh" "$work" "$out" 1280 1024 \
  "first drag exact frame-sized tiny huge wider"
xvfb-run -a -s "-screen 0 800x600x24" bash "$work/openbox-session.sh" "$work" "$out" 800 600 "first off-screen inspector" "$mp3"
xvfb-run -a -s "-screen 0 1024x600x24" bash "$work/openbox-session.sh" "$work" "$out" 1024 600 "inspector" "$mp3"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/openbox-session.sh" "$work" "$out" 1280 1024 "inspector" "$mp3" 2
echo "under openbox: every window usable on the screen, the first frame centred, the first drag exact"
