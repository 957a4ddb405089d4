#!/bin/sh
# Writes every output of the IFC corpus files and the IFC test fixtures into a folder, so that two builds can be
# compared with `diff -r`: through both backends the host stand-in's summary, error text, hierarchy, wall and slab
# answers and OBJ; through the IFC++ backend also in millimetres; and MorvIFCMeasure's meshes at full precision
# with the products' boxes and volumes. Times and memory figures are left out.
#
#   bench/MorvIFC/dump-outputs.sh BUILD_DIR OUT_DIR [FILE...]
#
# BUILD_DIR is a build with the benchmarks (bin/morv-host and bin/MorvIFCMeasure). Without files: the corpus
# ($MORV_CORPUS, or ../shared/corpus beside the tree: ifc/ and more/ifc/) and every file under tests/data/ifc.
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR [FILE...]" >&2
  exit 2
fi
build=$1
out=$2
shift 2
tree=$(cd "$(dirname "$0")/../.." && pwd)
host="$build/bin/morv-host"
measure="$build/bin/MorvIFCMeasure"
for program in "$host" "$measure"; do
  [ -x "$program" ] || { echo "$program not found" >&2; exit 2; }
done
if [ $# -eq 0 ]; then
  corpus=${MORV_CORPUS:-$tree/../shared/corpus}
  set -- $(ls "$corpus"/ifc/*.ifc "$corpus"/more/ifc/*.ifc 2>/dev/null) $(find "$tree/tests/data/ifc" -type f | sort) $(ls "$tree"/samples/*.ifc)
fi
mkdir -p "$out"

# The file's path below the corpus or the tree, as one name.
nameOf() {
  case $1 in
    "$tree"/*) printf '%s' "${1#"$tree"/}" ;;
    *) printf '%s' "$(basename "$(dirname "$1")")/$(basename "$1")" ;;
  esac | tr '/' '_'
}

for file in "$@"; do
  name=$(nameOf "$file")
  for backend in 0 1; do
    base="$out/$name.backend$backend"
    "$host" ifc "$file" --backend "$backend" --obj "$base.obj" --tree --wall all --slab all >"$base.txt" 2>/dev/null
    echo "status: $?" >>"$base.txt"
    sed -i -e '/^load: .* ms$/d' -e '/^export: .* ms/d' -e '/^wrote: /d' "$base.txt"
  done
  base="$out/$name.backend0.millimetre"
  "$host" ifc "$file" --backend 0 --units 4 --obj "$base.obj" >"$base.txt" 2>/dev/null
  echo "status: $?" >>"$base.txt"
  sed -i -e '/^load: .* ms$/d' -e '/^export: .* ms/d' -e '/^wrote: /d' "$base.txt"
  "$measure" --dump "$out/$name.meshes" "$file" 2>/dev/null |
    sed -e 's/"load_ms":\[[^]]*\],//' -e 's/"export_ms":\[[^]]*\],//' -e 's/"added_mb":[^,]*,"library_mb":[^,]*,//' \
      >"$out/$name.measure"
done
echo "wrote $# files' outputs to $out"
