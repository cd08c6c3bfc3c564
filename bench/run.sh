#!/usr/bin/env bash
# Times Trawlex against rsync and cp on deterministic trees, on a tmpfs and on the disk.
#   bench/run.sh [--runs N] [--tmpfs DIR] [--disk DIR] [--only tmpfs|disk]
#                [--workloads standard|scale|all]
# Workloads: W1 initial copy of 100,000 small files in 1,000 folders; W2 the no-change /MIR
# re-run; W3 a /MIR re-run after 1% of the files changed (checked with diff -r); W4 initial
# copy of 4 files of 512 MiB; W5 initial copy of one folder of 200,000 files; W6 its no-change
# /MIR re-run; W7 initial copy of a tree 1,000 folders deep; W8 its no-change /MIR re-run;
# W9 Trawlex alone on a tree 3,000 folders deep.
# Prints each workload's median ratios Trawlex/rsync, Trawlex/cp.
# Needs: a built tree (bash scripts/setup.sh), hyperfine, rsync, a C++ compiler,
# about 5 GiB free on each file system.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
trawlex="$repo/build/bin/Trawlex"
runs=5
tmpfs_root="/dev/shm/trawlex-bench"
disk_root="/var/tmp/trawlex-bench"
only=""
workloads="all"
while (($# > 0)); do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --tmpfs) tmpfs_root="$2"; shift 2 ;;
        --disk) disk_root="$2"; shift 2 ;;
        --only) only="$2"; shift 2 ;;
        --workloads) workloads="$2"; shift 2 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done

[[ -x "$trawlex" ]] || { echo "build first: bash scripts/setup.sh" >&2; exit 1; }
for tool in hyperfine rsync cp c++; do
    command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done

generator="$(mktemp -d)/generate_tree"
c++ -O2 -std=c++20 -o "$generator" "$repo/bench/generate_tree.cpp"

# Trawlex writes its usual per-file report to standard output (hyperfine discards it).
switches=(/NP /NDL /R:0 /W:0)

results=()

# median_of <csv> <row>: the median column of a hyperfine CSV row (1 = first command).
median_of() { awk -F, -v row="$(($2 + 1))" 'NR == row { print $4 }' "$1"; }

# bench_workload <label> <csv> <prepare> <trawlex cmd> <rsync cmd> <cp cmd>
bench_workload() {
    local label="$1" csv="$2" prepare="$3"
    hyperfine -N -i --warmup 1 --runs "$runs" --export-csv "$csv" \
        --prepare "sh -c '$prepare'" \
        -n Trawlex "$4" -n rsync "$5" -n cp "$6"
    local t r c
    t="$(median_of "$csv" 1)"
    r="$(median_of "$csv" 2)"
    c="$(median_of "$csv" 3)"
    results+=("$(awk -v l="$label" -v t="$t" -v r="$r" -v c="$c" 'BEGIN {
        printf "%-14s Trawlex %7.3f s  rsync %7.3f s  cp %7.3f s   Trawlex/rsync %.2f  Trawlex/cp %.2f",
               l, t, r, c, t / r, t / c }')")
}

bench_filesystem() {
    local name="$1" root="$2"
    echo "== $name: $root"
    rm -rf "$root"
    mkdir -p "$root"
    [[ "$workloads" == "scale" ]] || bench_standard "$name" "$root"
    [[ "$workloads" == "standard" ]] || bench_scale "$name" "$root"
    rm -rf "$root"
}

# Scale corners: one huge folder, one very deep tree.
bench_scale() {
    local name="$1" root="$2"
    local one="$root/one" deep="$root/deep" dst="$root/dst"
    "$generator" onefolder "$one"
    bench_workload "$name W5" "$root/w5.csv" "rm -rf $dst" \
        "$trawlex $one $dst /E ${switches[*]}" "rsync -a $one/ $dst/" "cp -a $one $dst"
    rm -rf "$dst" && cp -a "$one" "$dst"
    bench_workload "$name W6" "$root/w6.csv" "true" \
        "$trawlex $one $dst /MIR ${switches[*]}" "rsync -a --delete $one/ $dst/" \
        "cp -au $one/. $dst/"
    rm -rf "$dst" "$one"
    "$generator" deep "$deep"
    bench_workload "$name W7" "$root/w7.csv" "rm -rf $dst" \
        "$trawlex $deep $dst /E ${switches[*]}" "rsync -a $deep/ $dst/" "cp -a $deep $dst"
    rm -rf "$dst" && cp -a "$deep" "$dst"
    bench_workload "$name W8" "$root/w8.csv" "true" \
        "$trawlex $deep $dst /MIR ${switches[*]}" "rsync -a --delete $deep/ $dst/" \
        "cp -au $deep/. $dst/"
    rm -rf "$dst" "$deep"
    # 3,000 levels: beyond what rsync copies, so Trawlex alone.
    "$generator" deep "$deep" 3000
    bench_single "$name W9 (3,000 levels, Trawlex alone)" "$root/w9.csv" "rm -rf $dst" \
        "$trawlex $deep $dst /E ${switches[*]}"
    rm -rf "$dst" "$deep"
}

# bench_single <label> <csv> <prepare> <trawlex cmd>
bench_single() {
    hyperfine -N -i --warmup 1 --runs "$runs" --export-csv "$2" --prepare "sh -c '$3'" \
        -n Trawlex "$4"
    results+=("$(awk -v l="$1" -v t="$(median_of "$2" 1)" 'BEGIN {
        printf "%-14s Trawlex %7.3f s", l, t }')")
}

bench_standard() {
    local name="$1" root="$2"
    local small="$root/small" changed="$root/changed" large="$root/large" dst="$root/dst"
    "$generator" small "$small"
    cp -a "$small" "$changed"
    "$generator" mutate "$changed"
    "$generator" large "$large"

    bench_workload "$name W1" "$root/w1.csv" "rm -rf $dst" \
        "$trawlex $small $dst /E ${switches[*]}" "rsync -a $small/ $dst/" "cp -a $small $dst"

    rm -rf "$dst" && cp -a "$small" "$dst"
    bench_workload "$name W2" "$root/w2.csv" "true" \
        "$trawlex $small $dst /MIR ${switches[*]}" "rsync -a --delete $small/ $dst/" \
        "cp -au $small/. $dst/"

    bench_workload "$name W3" "$root/w3.csv" "rm -rf $dst && cp -a $small $dst" \
        "$trawlex $changed $dst /MIR ${switches[*]}" "rsync -a --delete $changed/ $dst/" \
        "cp -au $changed/. $dst/"
    rm -rf "$dst" && cp -a "$small" "$dst"
    "$trawlex" "$changed" "$dst" /MIR /NP /NDL /NFL /NJH /NJS >/dev/null || true
    if diff -r "$changed" "$dst" >/dev/null; then
        results+=("$name W3: diff -r of source and mirrored destination: identical")
    else
        results+=("$name W3: diff -r FOUND DIFFERENCES")
    fi

    bench_workload "$name W4" "$root/w4.csv" "rm -rf $dst" \
        "$trawlex $large $dst /E ${switches[*]}" "rsync -a $large/ $dst/" "cp -a $large $dst"
    rm -rf "$small" "$changed" "$large" "$dst"
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
[[ "$only" == "disk" ]] || bench_filesystem tmpfs "$tmpfs_root"
[[ "$only" == "tmpfs" ]] || bench_filesystem disk "$disk_root"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "Median times and ratios (W2/W3: cp -au updates only, it does not delete):"
printf '%s\n' "${results[@]}"
