#!/usr/bin/env bash
# Makes the README's pictures, docs/title.png and docs/round.png: the game built
# with the release preset, run in a real xterm on a virtual X display, typed at
# as a person would and photographed once the screen has settled.
#
#   scripts/screenshot.sh            # BUILD_DIR (default build/release), OUT_DIR (default docs)
#
# On Debian it installs what it needs when missing (with apt-get, through sudo
# when not root).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/release}
out=${OUT_DIR:-docs}
columns=44 # the smallest terminal the game asks for, so nothing but the game shows
rows=19

scripts/install-missing xvfb xterm x11-apps xdotool netpbm fonts-dejavu-core python3

cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target x-and-0
game=$(realpath "$build/x-and-0")

work=$(mktemp -d)
xvfb_pid=""
xterm_pid=""
cleanup() {
  [ -z "$xterm_pid" ] || kill "$xterm_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

die() {
  echo "screenshot: $*" >&2
  exit 1
}

# Polls CONDITION (a command) every 20 ms for at most 10 seconds.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 500); do
    "$@" && return 0
    sleep 0.02
  done
  die "timed out waiting for $what"
}

# ---- the display and the terminal ------------------------------------------

# Xvfb picks a free display itself and writes its number once it takes clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until "Xvfb" test -s "$work/display"
DISPLAY=":$(cat "$work/display")"
export DISPLAY

# The game tells us its process and the terminal's window, then becomes the game.
# shellcheck disable=SC2016 # the inner shell expands those
xterm -geometry "${columns}x${rows}+0+0" -fa "DejaVu Sans Mono" -fs 13 -bg black -fg white \
  -xrm "XTerm*cursorBlink: false" -xrm "XTerm*scrollBar: false" -xrm "XTerm*internalBorder: 4" \
  -e sh -c 'echo "$$ $WINDOWID" >"$1.tmp" && mv "$1.tmp" "$1" && exec "$2"' sh "$work/game" "$game" &
xterm_pid=$!
wait_until "the game to start in xterm" test -s "$work/game"
read -r pid window <"$work/game"
xdotool mousemove --sync 10 10 # keys go where the pointer is: no window manager here

# ---- knowing when the game has dealt with a key ------------------------------

case $(uname -m) in
  x86_64) sys_read=0 sys_poll=7 sys_ppoll=271 sys_select=23 sys_pselect=270 ;;
  aarch64) sys_read=63 sys_poll=-2 sys_ppoll=73 sys_select=-2 sys_pselect=72 ;;
  *) die "which system calls wait for a key on $(uname -m)?" ;;
esac

switches() { sed -n 's/^voluntary_ctxt_switches:\s*//p' "/proc/$pid/status"; }

# The game sleeps until the next key: in read(2) on its input, or in a select
# or poll without a time-out (one with a time-out is still telling Esc from a
# sequence).
blocked_on_keys() {
  local nr a0 a2 a4
  read -r nr a0 _ a2 _ a4 _ <"/proc/$pid/syscall" || return 1
  case $nr in
    "$sys_read") [ $((a0)) -eq 0 ] ;;
    "$sys_poll") [ $((a2 & 0xffffffff)) -ge $((0x80000000)) ] ;;
    "$sys_ppoll") [ $((a2)) -eq 0 ] ;;
    "$sys_select" | "$sys_pselect") [ $((a4)) -eq 0 ] ;;
    *) return 1 ;;
  esac
}

# Nothing the game wrote is still waiting for xterm to read it.
terminal_has_read_all() {
  python3 -c '
import fcntl, os, struct, sys, termios
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
left = struct.unpack("i", fcntl.ioctl(fd, termios.TIOCOUTQ, b"\0" * 4))[0]
sys.exit(0 if left == 0 else 1)' "/proc/$pid/fd/1"
}

capture() { xwd -silent -id "$window" >"$1"; }

# The same picture twice in a row: xterm has drawn what it read.
screen_settled() {
  capture "$work/a.xwd"
  sleep 0.05
  capture "$work/b.xwd"
  cmp -s "$work/a.xwd" "$work/b.xwd"
}

settle() {
  wait_until "the game to wait for a key" blocked_on_keys
  wait_until "xterm to read the game's output" terminal_has_read_all
  wait_until "xterm to draw the screen" screen_settled
}

# Types one key (an X keysym name) and waits until the game has taken it and
# its answer is on the screen.
press() {
  local before
  before=$(switches)
  xdotool key "$1"
  wait_until "the game to take key $1" test "$(switches)" -gt "$before"
  settle
}

photo() {
  capture "$work/photo.xwd"
  xwdtopnm "$work/photo.xwd" 2>/dev/null | pnmtopng -compression 9 >"$out/$1"
  echo "$out/$1: $(stat -c %s "$out/$1") bytes"
}

# ---- the pictures ------------------------------------------------------------

mkdir -p "$out"
settle
photo title.png

# Round 1 played out blindly: the cursor snakes over all nine cells pressing
# Enter on each, so the board fills up if nothing is decided before. Keys that
# arrive once the result is shown are ignored by the game.
press space
press Return
for move in d d s a a s d d; do
  press "$move"
  press Return
done
# Round 2: the computer has opened with X; place one 0 and move on, which is
# too few marks for the round to end. The first round's score stays on screen.
press space
press d
press Return
press s
photo round.png
