#!/usr/bin/env bash
# The log view against QPlainTextEdit::setPlainText and less +G on generated engine logs of
# 10 MB and 1 GB (the big one lives in /var/tmp and is deleted afterwards).
#   bench/logview/run.sh [--skip-big]
# Needs: a built tree (build/bin/logview_bench), less, python3, 2.5 GB free in /var/tmp.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
bench="$repo/build/bin/logview_bench"
less_end="$repo/bench/logview/less_end.py"
big=1
[[ "${1:-}" == "--skip-big" ]] && big=0
[[ -x "$bench" ]] || { echo "build first: ninja -C build logview_bench" >&2; exit 1; }

work="$(mktemp -d /var/tmp/zantrel-logbench.XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Log"
export QT_QPA_PLATFORM=offscreen

run_size() {  # <task> <megabytes>
    local task="$1" megabytes="$2" log="$work/Log/$1.log"
    "$bench" generate "$log" "$megabytes"
    cat "$log" > /dev/null  # warm cache for every contender alike
    echo "== $task: $(du -h "$log" | cut -f1), $(wc -l < "$log") lines"
    local started
    started=$(date +%s.%N)
    cp --reflink=auto "$log" "$work/cp-copy"
    echo "-- cp of the log (the snapshot copy's peer): $(awk "BEGIN { printf \"%.3f\", $(date +%s.%N) - $started }") s"
    rm -f "$work/cp-copy"
    echo "-- log view (snapshot copy included)"
    "$bench" view "$work/" "$task" "run2/folder0/report_3.txt"
    if ((megabytes <= 100)); then
        echo "-- QPlainTextEdit (naive peer)"
        "$bench" plain "$log"
    fi
    echo "-- less +G, end shown: $(python3 "$less_end" +G "$log") s"
    echo "-- less -n +G (no line numbers), end shown: $(python3 "$less_end" -n +G "$log") s"
    rm -f "$log" "$log.tmp"
}

run_size Bench10M 10
if ((big)); then
    run_size Bench1G 1024
fi
