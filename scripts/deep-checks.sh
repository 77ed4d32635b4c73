#!/usr/bin/env bash
# The checks CI runs after the ordinary suite:
#   sanitize  the whole suite built with AddressSanitizer and UBSan in
#             build-asan/, the programs the tests start included;
#   fuzz      every fuzz target built with libFuzzer in build-fuzz/, run over
#             its seed corpus and then for FUZZ_SECONDS (default 15) each;
#   format    every C++ source laid out as .clang-format says (clang-format-14
#             -i on the files it names puts them right).
# With no argument all three run. Exits non-zero on any failed test, sanitizer
# report or crash.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/deps.sh

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

sanitize() {
    local reports=$root/build-asan/sanitizer-reports
    local flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    # Every report goes to a file as well as failing its process, so that a
    # report from a program a test started is seen even when the test only
    # looked at the program's files.
    export ASAN_OPTIONS="log_path=$reports/asan:detect_leaks=0:detect_stack_use_after_return=1:check_initialization_order=1"
    export UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1:halt_on_error=1"
    cmake -S . -B build-asan -G Ninja "${launcher[@]}" -DMORVELANT_BUILD_BENCH=OFF \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
    rm -rf "$reports"
    mkdir -p "$reports"
    cmake --build build-asan
    local status=0
    # The Debian package is made from the ordinary build: a sanitized program
    # carries its source paths for its reports, which the package's check
    # rightly refuses in anything shipped. The tests against real desktops
    # (label "desktop") spend their time starting desktops, not in our code,
    # which the other tests run through with the same pictures and paths; the
    # ordinary suite runs them.
    (cd build-asan && ctest --output-on-failure -j "$(nproc)" --timeout 600 -LE '^desktop$' \
        -E '^package\.DebianPackage$') || status=$?
    if compgen -G "$reports/*" >/dev/null; then
        echo "Sanitizer reports:" >&2
        cat "$reports"/* >&2
        status=1
    fi
    return $status
}

fuzz() {
    local seconds=${FUZZ_SECONDS:-15}
    local flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    cmake -S . -B build-fuzz -G Ninja "${launcher[@]}" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DMORVELANT_BUILD_TESTS=OFF -DMORVELANT_BUILD_BENCH=OFF -DMORVELANT_BUILD_FUZZERS=ON \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
    cmake --build build-fuzz --target fuzzers
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    local dir=build-fuzz/fuzz seeds name
    for seeds in "$dir"/seeds/*/; do
        name=$(basename "$seeds")
        # What this run finds goes to found/, so that the seeds stay as the
        # build made them.
        rm -rf "$dir/found/$name"
        mkdir -p "$dir/found/$name"
        local status=0
        (cd "$dir" && "./$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$name-" "found/$name" "seeds/$name") >"$dir/$name.log" 2>&1 \
            || status=$?
        if [ $status -ne 0 ]; then
            tail -n 60 "$dir/$name.log" >&2
            echo "$name failed; the input that failed it is $dir/$name-*" >&2
            return 1
        fi
        echo "$name: $(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/$name.log") runs in $seconds s" \
             "from $(ls "$seeds" | wc -l) seeds; $(ls "$dir/found/$name" | wc -l) inputs found"
    done
}

format() {
    local files
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
    clang-format-14 --dry-run --Werror "${files[@]}"
}

case "${1:-all}" in
    sanitize) sanitize ;;
    fuzz) fuzz ;;
    format) format ;;
    all) format; sanitize; fuzz ;;
    *) echo "usage: $0 [sanitize|fuzz|format]" >&2; exit 2 ;;
esac
