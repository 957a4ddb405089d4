#!/bin/sh
# Runs a test program with the project's test data folders in its environment: test-env.sh TOP PROGRAM [ARGS...].
# A corpus folder the caller set in MORV_CORPUS is kept, so the corpus tests can read other real files.
top=$1
shift
MORV_TEST_DATA="$top/tests/data"
MORV_SAMPLES="$top/samples"
MORV_CORPUS="${MORV_CORPUS-$top/../shared/corpus}"
export MORV_TEST_DATA MORV_SAMPLES MORV_CORPUS
exec "$@"
