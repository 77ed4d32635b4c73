#!/usr/bin/env bash
# Builds the Windows trees (scripts/windows-tree.sh: the core, the platform
# layer and their tests, and the program where Qt for Windows is there) with
# MinGW-w64 and runs their tests under Wine: x86_64's in build-win64 under
# wine64, each test in a Wine process of its own; i686's in build-win32
# under the 32-bit Wine, each test program in one Wine process, in the
# virtual machine of scripts/vm32.sh where this machine does not execute
# 32-bit code. Prints how long it all took. Exits non-zero on any failure.
#   scripts/test-windows.sh --tests ARCH   only runs the tests of a built tree
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS
# shellcheck source=wine-session.sh
source scripts/wine-session.sh
# shellcheck source=windows-tree.sh
source scripts/windows-tree.sh

# The test programs of the core and the platform layer, each whole in one
# Wine process: in the virtual machine a process takes seconds to start, and
# ctest would start one for each of the 200 tests. The window's caption
# tests need a display: scripts/test-windows-program.sh runs them.
run_test_programs() {
    local folder=$1 program status=0
    for program in core_tests platform_tests win32_tests; do
        echo "$program.exe:"
        (cd "$folder" && timeout 1200 "$WINE" "$program.exe" --gtest_brief=1 --gtest_color=no </dev/null) ||
            { echo "$program.exe failed" >&2; status=1; }
    done
    return $status
}

# The tests of a built tree, in a Wine session whose prefix is made once for
# the tree.
run_tests() {
    local arch=$1 tree status=0 started=$SECONDS
    tree=$(windows_tree "$arch")
    trap wine_session_end EXIT
    wine_session_start "$(wine_arch "$arch")" "$tree/wine-prefix.tar" || return 1
    echo "Wine session: $((SECONDS - started)) s"
    if [ "$arch" = x86_64 ]; then
        # Now and then (once in some 1,500 starts here) a Wine process ends at
        # once with no output, before the test has run: a test failing so is
        # run once more. One that fails twice fails.
        ctest --test-dir "$tree" --output-on-failure -j "$(nproc)" --timeout 120 --repeat until-pass:2 || status=$?
    else
        run_test_programs "$tree/tests" || status=$?
    fi
    wine_session_end
    trap - EXIT
    return $status
}

if [ "${1:-}" = --tests ]; then
    run_tests "$2"
    exit
fi

windows_prepare
failed=()
for arch in x86_64 i686; do
    step=$SECONDS
    windows_build "$arch"
    case $(wine_where "$(wine_arch "$arch")") in
        here) run_tests "$arch" || failed+=("$arch") ;;
        vm) scripts/vm32.sh --share "$root" --timeout 1800 -- scripts/test-windows.sh --tests "$arch" ||
            failed+=("$arch") ;;
    esac
    echo "$arch: built and tested in $((SECONDS - step)) s"
done

echo "Windows build and tests took $((SECONDS - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
    echo "Windows tests failed for: ${failed[*]}" >&2
    exit 1
fi
