#!/usr/bin/env bash
# Runs every harness in build-fuzz/bin for SECONDS seconds each (default 20), starting from
# its committed seeds in fuzz/corpus/NAME and what earlier runs found (build-fuzz/corpus/NAME).
# A crash, leak, time-out or sanitizer report ends the run with status 1; the input that
# caused it is kept as build-fuzz/findings/NAME-*, and the log as build-fuzz/logs/NAME.log.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
status=0
mkdir -p build-fuzz/findings build-fuzz/logs
for harness in build-fuzz/bin/fuzz_*; do
    name=${harness##*/fuzz_}
    mkdir -p "build-fuzz/corpus/$name"
    log="build-fuzz/logs/$name.log"
    ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=256 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$name-" "build-fuzz/corpus/$name" "fuzz/corpus/$name" >"$log" 2>&1
    result=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ "$result" -eq 0 ]; then
        printf '%-14s ok   %s executions in %ss\n' "$name" "${runs:-?}" "$seconds"
    else
        printf '%-14s FAIL (exit %s), see %s\n' "$name" "$result" "$log"
        grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -n 8
        status=1
    fi
done
exit $status
