#!/bin/sh
# Compares two folders written by dump-outputs.sh: names every file that differs, and says of each whether it
# differs only in hidden-edge flags (the flags of faces whose edges carve stitches where an edge is met more than
# twice hang on where its faces lie in memory, and vary from run to run as they are). Exits with 1 when anything
# else differs.
#
#   bench/MorvIFC/compare-outputs.sh BEFORE_DIR AFTER_DIR
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 BEFORE_DIR AFTER_DIR" >&2
  exit 2
fi
status=0
masked() { sed -e 's|/[01] | |g' -e 's|/[01]$||' -e '/^hidden edges: /d' "$1"; }
for name in $( (ls "$1"; ls "$2") | sort -u); do
  if [ ! -f "$1/$name" ] || [ ! -f "$2/$name" ]; then
    echo "only in one folder: $name"
    status=1
  elif ! cmp -s "$1/$name" "$2/$name"; then
    if [ "$(masked "$1/$name" | md5sum)" = "$(masked "$2/$name" | md5sum)" ]; then
      echo "edge flags only: $name"
    else
      echo "differs: $name"
      status=1
    fi
  fi
done
[ $status -eq 0 ] && echo "same (but for the edge flags named)"
exit $status
