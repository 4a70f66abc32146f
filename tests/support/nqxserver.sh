#!/usr/bin/env bash
# Runs a test program under an X server of its own: Xvfb picks a free display and tells its
# number (-displayfd), so that shards running at once never race for one.
#   nqxserver.sh <program> <arguments...>
set -uo pipefail
xvfb="$(command -v Xvfb)" || { echo "nqxserver.sh: Xvfb is not installed" >&2; exit 1; }
fifo_dir="$(mktemp -d "${TMPDIR:-/tmp}/nqxserver-XXXXXX")" || exit 1
mkfifo "$fifo_dir/display"
"$xvfb" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.log" &
server=$!
display=""
if read -r -t 20 display <"$fifo_dir/display" && [ -n "$display" ]; then
    :
else
    echo "nqxserver.sh: Xvfb did not start:" >&2
    cat "$fifo_dir/xvfb.log" >&2
    kill "$server" 2>/dev/null
    rm -rf "$fifo_dir"
    exit 1
fi
DISPLAY=":$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
rm -rf "$fifo_dir"
exit $status
