#!/usr/bin/env bash
# Sets up a fresh machine, builds in Release and runs the host stand-in on the bundled samples.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$top/scripts/setup.sh"

build="$top/build/release"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMORV_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$jobs"

host="$build/bin/morv-host"
out="$top/build/samples-out"
mkdir -p "$out"
for f in "$top"/samples/*.ifc; do
  [ -e "$f" ] || continue
  echo "== morv-host ifc $(basename "$f")"
  "$host" ifc "$f" --obj "$out/$(basename "${f%.ifc}").obj"
done
for f in "$top"/samples/*.sat; do
  [ -e "$f" ] || continue
  "$host" --help | grep -q '^  solid' || break
  echo "== morv-host solid $(basename "$f")"
  "$host" solid "$f" --audit --out "$out/$(basename "${f%.sat}").sab"
done
if "$host" --help | grep -q '^  ax'; then
  echo "== morv-host ax"
  "$host" ax
fi
echo "output written to $out"
