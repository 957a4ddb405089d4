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
scratch=$(mktemp -d "${TMPDIR:-/tmp}/morv-test.XXXXXX") || exit 1
TMPDIR=$scratch
TEST_TMPDIR=$scratch
export TMPDIR TEST_TMPDIR
"$@"
status=$?
rm -rf "$scratch"
exit $status
