#!/bin/sh
# Runs every input of the given folders once through a fuzz target; any
# crash, sanitizer report, leak or time-out fails (libFuzzer names the input
# it was running). The folders are only read.
# usage: replay.sh <fuzz-binary> <folder>...
set -eu
bin=$1
shift
list=$(mktemp)
trap 'rm -f "$list"' EXIT
for dir in "$@"; do
  [ -d "$dir" ] || continue
  find "$dir" -type f ! -name '.*' ! -name '*.md' | sort >>"$list"
done
n=$(wc -l <"$list")
echo "$n inputs"
[ "$n" -eq 0 ] && exit 0
# Given files (not folders), libFuzzer runs each once and nothing else.
tr '\n' '\0' <"$list" | xargs -0 "$bin" -timeout=10 -rss_limit_mb=2048 \
  -malloc_limit_mb=512
