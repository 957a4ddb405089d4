#!/bin/sh
# Runs a test program with the project's test data folders in its environment: test-env.sh TOP PROGRAM [ARGS...].
# A corpus folder the caller set in MORV_CORPUS is kept, so the corpus tests can read other real files.
# Each run gets a temporary folder of its own (TMPDIR, TEST_TMPDIR), removed afterwards: tests write files of
# fixed names there, and runs from other build trees or shards may go on at the same time.
# The folders are given absolute, so that a test that changes directory or joins paths finds them the same.
top=$(cd "$1" && pwd) || exit 1
shift
MORV_TEST_DATA="$top/tests/data"
MORV_SAMPLES="$top/samples"
MORV_CORPUS="${MORV_CORPUS-$top/../shared/corpus}"
export MORV_TEST_DATA MORV_SAMPLES MORV_CORPUS
# Each test program may take MORV_TEST_MEMORY_MB of memory (4096 unless the caller says; 0: no bound), so that a
# runaway fails within seconds instead of taking the machine. The address sanitizer reserves terabytes of address
# space for its shadow, so under it the sanitizer itself watches the resident memory: past the figure the next
# allocation fails, reported with its stack; past twice the figure the program is ended. Other programs get their
# address space bounded, at four times the figure for what threads and libraries reserve without using.
limit=${MORV_TEST_MEMORY_MB-4096}
if [ "$limit" -gt 0 ]; then
  if [ "${MORV_SANITIZED-}" = ON ]; then
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}soft_rss_limit_mb=$limit:hard_rss_limit_mb=$((limit * 2))"
    export ASAN_OPTIONS
  else
    ulimit -v $((limit * 4096)) || exit 1
  fi
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/morv-test.XXXXXX") || exit 1
TMPDIR=$scratch
TEST_TMPDIR=$scratch
export TMPDIR TEST_TMPDIR
"$@"
status=$?
rm -rf "$scratch"
exit $status
