#!/usr/bin/env bash
# Builds a libFuzzer target with clang (the project itself is built with g++) and runs it.
#   run-fuzz.sh <work dir> <seconds> <Qt include dirs, colon-separated> <QtCore library> <sources...>
# The fuzzer is named after the last source; its committed corpus is the folder fuzz-corpus/<name>/
# beside that source.
# As a test (the default) the run is repeatable: the committed corpus and the generated seeds are
# replayed, then a fixed number of inputs is tried from a fixed random seed. With VARDELLO_FUZZ_SECONDS
# set (make fuzz) the fuzzer searches open-ended for that many seconds, or <seconds> when it is empty,
# and keeps what it finds in <work dir>/corpus; merge finds worth keeping into the committed corpus with
#   <work dir>/<name> -merge=1 <fuzz-corpus/name> <work dir>/corpus
# Exits 77 (skipped) when clang or its fuzzer runtime is not installed.
set -u
work=$1 seconds=$2 qt_includes=$3 qt_core=$4
shift 4
sources=("$@")

clangxx=$(command -v clang++ || true)
if [ -z "$clangxx" ]; then
    echo "SKIP: clang++ is not installed"
    exit 77
fi

mkdir -p "$work/corpus" "$work/seeds" "$work/artifacts"
includes=()
IFS=: read -r -a dirs <<<"$qt_includes"
for d in "${dirs[@]}"; do
    [ -n "$d" ] && includes+=(-isystem "$d")
done
# Library headers are included by their folder ("configframe/configframe.h"); the fuzz helpers live
# beside this script.
includes+=(-I "$(cd "$(dirname "$0")" && pwd)")
for s in "${sources[@]}"; do
    includes+=(-I "$(dirname "$s")" -I "$(dirname "$(dirname "$s")")")
done

target="$work/$(basename "${sources[-1]}" .cpp)"
if ! "$clangxx" -std=c++17 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
        "${includes[@]}" "${sources[@]}" "$qt_core" -o "$target" 2>"$work/build.log"; then
    if grep -q -e "libclang_rt.fuzzer" -e "cannot find.*fuzzer" "$work/build.log"; then
        echo "SKIP: clang's fuzzer runtime is not installed"
        cat "$work/build.log"
        exit 77
    fi
    cat "$work/build.log"
    exit 1
fi

FUZZ_SEED_DIR="$work/seeds" "$target" -runs=0 "$work/seeds" >/dev/null 2>&1
committed="$(dirname "${sources[-1]}")/fuzz-corpus/$(basename "$target")"
mkdir -p "$committed"
common=(-timeout=10 -rss_limit_mb=2048 -max_len=1600 -print_final_stats=1 -artifact_prefix="$work/artifacts/")

if [ -n "${VARDELLO_FUZZ_SECONDS+set}" ]; then
    "$target" -max_total_time="${VARDELLO_FUZZ_SECONDS:-$seconds}" "${common[@]}" \
        "$work/corpus" "$work/seeds" "$committed"
    exit
fi

# What a run finds goes to a fresh folder, so every test run starts from the same inputs. The time
# limit is only a ceiling for a very slow machine; the run count ends a normal run.
rm -rf "$work/gate"
mkdir -p "$work/gate"
"$target" -seed=1 -runs=30000 -max_total_time=300 "${common[@]}" "$work/gate" "$work/seeds" "$committed"
