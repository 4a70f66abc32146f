#!/usr/bin/env bash
# Fails when a deliverable (a library, plug-in or program of the system) calls a function that
# only the host stand-in has: everything a deliverable takes from libnqhost must be declared in
# inc/, the host's interface. Helpers that drive the stand-in in tests are declared under host/.
#   standin_symbols.sh <source dir> <libnqhost.so> <deliverable>...
set -euo pipefail
src="$1"; host="$2"; shift 2

# Identifiers the interface headers declare.
declared="$(grep -rhoE '\b[A-Za-z_][A-Za-z0-9_]*\b' "$src/inc" | sort -u)"
# Functions and data the stand-in itself defines (strong symbols: template code the compiler
# emits into every library is weak and no part of the host).
defined="$(nm -D --defined-only "$host" | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u)"

status=0
for d in "$@"; do
    [ -e "$d" ] || { echo "missing deliverable: $d"; status=1; continue; }
    used="$(nm -D --undefined-only "$d" | awk '{print $2}' | sed 's/@.*//' | sort -u)"
    # Named by their unqualified name, as a header declares them.
    only_host="$(comm -12 <(echo "$used") <(echo "$defined") | c++filt | sed 's/(.*//; s/.*:://' | sort -u |
        comm -23 - <(echo "$declared"))"
    if [ -n "$only_host" ]; then
        echo "$(basename "$d") calls what only the host stand-in has:"
        echo "$only_host" | sed 's/^/  /'
        status=1
    fi
done
[ $status -eq 0 ] && echo "deliverables call only the host's interface ($# checked)"
exit $status
