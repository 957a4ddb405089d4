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
if "$host" --help | grep -q '^  model'; then
  # Modeling operations on the sample profiles and bodies, each result read back and audited.
  model() {
    local name=$1
    shift
    echo "== morv-host model $(basename "$1") ${*:2}"
    "$host" model "$@" --out "$out/$name.sat"
    "$host" solid "$out/$name.sat" --audit
  }
  s="$top/samples"
  model extruded "$s/square.sat" extrude 2
  model revolved "$s/disc.sat" revolve -3 0 0 0 1 0 360
  model swept-line "$s/disc.sat" sweep line 0 0 0 0 0 10
  model swept-arc "$s/disc.sat" sweep arc 0 0 0 4 0 90
  model united "$s/box.sat" "$s/cylinder.sat" union
  model subtracted "$s/box.sat" "$s/cylinder.sat" subtract
  model intersected "$s/box.sat" "$s/cylinder.sat" intersect
  model sculpted "$s/box.sat" "$s/sheets.sat" sculpt
fi
if "$host" --help | grep -q '^  ax'; then
  echo "== morv-host ax"
  "$host" ax
fi
echo "output written to $out"
