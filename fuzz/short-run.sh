#!/bin/sh
# One short fuzzing run of a target, as a test: starts from the seeds and
# the kept crashers in an emptied scratch folder, so every run begins alike.
# usage: short-run.sh <fuzz-binary> <scratch> <artifacts> <seconds> <folder>...
set -eu
bin=$1 scratch=$2 artifacts=$3 seconds=$4
shift 4
rm -rf "$scratch"
mkdir -p "$scratch" "$artifacts"
cd "$scratch"
exec "$bin" -seed=1 -max_total_time="$seconds" -rss_limit_mb=2048 \
  -malloc_limit_mb=512 -timeout=10 -max_len=8192 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$scratch" "$@"
