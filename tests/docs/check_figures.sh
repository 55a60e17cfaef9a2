#!/usr/bin/env bash
# The guide's figures are current: scripts/docs makes every figure afresh with the runner under test, and each must
# be byte for byte the one committed in docs/figures/ (run scripts/docs to bring them up to date).
set -euo pipefail
root="$1" batch="$2"
fresh="$(mktemp -d)"
trap 'rm -rf "$fresh"' EXIT
"$root/scripts/docs" --batch "$batch" --out "$fresh" >/dev/null
status=0
for figure in "$fresh"/*; do
    name="$(basename "$figure")"
    if ! cmp -s "$figure" "$root/docs/figures/$name"; then
        echo "docs/figures/$name differs from what the program makes now" >&2
        status=1
    fi
done
# The Python guide's figure is made with the Python module, which a build without it (the software arithmetic's,
# the sanitizers') does not have.
module="$(dirname "$(dirname "$batch")")/python/zorvanta"
for committed in "$root"/docs/figures/*; do
    name="$(basename "$committed")"
    [ "$name" = python-corridor-P.svg ] && [ ! -d "$module" ] && continue
    [ -e "$fresh/$name" ] || { echo "docs/figures/$name is made by no line of docs/figures.list" >&2; status=1; }
done
exit $status
