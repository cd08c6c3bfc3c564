#!/usr/bin/env bash
# The main window's two figures: refresh of 1,000 tasks against `schedctl list` of the same
# store, and CPU of the window left alone for 60 s with 200 tasks against a bare list window.
#   bench/mainwindow/run.sh [--tasks N] [--idle-tasks N] [--seconds S]
# Needs a built tree (bash scripts/setup.sh). On a display (e.g. DISPLAY=:91 under Xvfb) the
# window really paints, so the repaints while rows arrive are counted; else offscreen.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
tasks=1000
idle_tasks=200
seconds=60
while (($# > 0)); do
    case "$1" in
        --tasks) tasks="$2"; shift 2 ;;
        --idle-tasks) idle_tasks="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done
ninja -C "$repo/build" mainwindow_bench schedctl >/dev/null
bench="$repo/build/bin/mainwindow_bench"
if [[ -z "${QT_QPA_PLATFORM:-}" ]]; then
    if [[ -n "${DISPLAY:-}" ]]; then export QT_QPA_PLATFORM=xcb; else export QT_QPA_PLATFORM=offscreen; fi
fi
"$bench" refresh "$tasks" "$repo/build/bin/schedctl"
"$bench" idle "$idle_tasks" "$seconds"
