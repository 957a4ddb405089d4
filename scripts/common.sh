# Shared by the two README commands: where the tree is and how many jobs to run.
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${MORV_JOBS:-$(nproc)}
