#!/usr/bin/env bash
# Fails when a source outside an adapter includes the headers of the platform library behind it:
# only the adapter's sources (platform/<name>/) and its tests (tests/platform/<name>/) may.
#   adapter_headers.sh <source dir> <adapter dir>[,<dir>...]=<regular expression of the library's include names>...
# (a library may have its adapter in more than one folder: their names separated by commas)
set -euo pipefail
src="$1"; shift

cd "$src"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files="$(git ls-files -co --exclude-standard -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp' '*.hxx' '*.inc')"
else
    files="$(find . -path './build*' -prune -o -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' \
        -o -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' -o -name '*.inc' \) -print | sed 's|^\./||')"
fi

status=0
for rule in "$@"; do
    dirs="${rule%%=*}"
    headers="${rule#*=}"
    inside=()
    IFS=',' read -r -a dirlist <<<"$dirs"
    for dir in "${dirlist[@]}"; do inside+=(-e "^$dir/" -e "^tests/$dir/"); done
    dir="${dirs//,/, }"
    outside="$(echo "$files" | grep -v "${inside[@]}" || true)"
    [ -n "$outside" ] || continue
    found="$(echo "$outside" | tr '\n' '\0' |
        xargs -0 grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($headers)[>\"]" 2>/dev/null || true)"
    if [ -n "$found" ]; then
        echo "only $dir (and their tests) may include these headers of its library:"
        echo "$found" | sed 's/^/  /'
        status=1
    fi
done
[ $status -eq 0 ] && echo "the platform libraries' headers are included only by their adapters ($# checked)"
exit $status
