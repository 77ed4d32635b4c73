# Sourced by the scripts that run Windows programs under Wine.
#   wine_session_start ARCH [ARCHIVE]
#                       a fresh WINEPREFIX of its own for ARCH (win64 or
#                       win32), exported with the settings below, and a
#                       Wine server that stays up, so that each program
#                       starts in a tenth of a second rather than one and a
#                       half. With ARCHIVE the prefix is unpacked from that
#                       file, or made and packed into it for the next
#                       session: making one takes minutes in the virtual
#                       machine
#   wine_session_end    ends the server and every process of the prefix,
#                       and removes the prefix
#   wine_where ARCH     prints where ARCH's programs run: "here", or "vm"
#                       for 32-bit programs on a machine that does not
#                       execute 32-bit code, in scripts/vm32.sh's virtual
#                       machine; nothing, and says why, where they cannot
#   wine_loader ARCH    prints the command that runs ARCH's programs
# $WINE runs a program of the session: "$WINE" program.exe args...
#
# Debian's packages put neither wine nor wineserver on PATH without the
# wine package, hence the full paths.
WINESERVER=/usr/lib/wine/wineserver

wine_loader() {
    if [ "$1" = win64 ]; then
        echo /usr/lib/wine/wine64
    else
        echo /usr/lib/wine/wine
    fi
}

wine_where() {
    if "$(wine_loader "$1")" --version >/dev/null 2>&1; then
        echo here
    elif [ "$1" = win32 ] && [ -e "$(wine_loader win32)" ] && "$(dirname "${BASH_SOURCE[0]}")/vm32.sh" --check; then
        echo vm
    else
        echo "not run under Wine: this machine cannot run $1 programs (scripts/windows-deps.sh installs what it takes)" >&2
    fi
}

# The processes running in the session's prefix: those whose environment
# names it.
wine_session_processes() {
    local process
    for process in /proc/[0-9]*; do
        tr '\0' '\n' 2>/dev/null <"$process/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
            echo "${process#/proc/}"
    done
    return 0
}

# Makes the prefix, its registry written out; false when Wine failed or hung.
# Wine waits five minutes for a new prefix and then runs the program without
# it, too short a wait in the virtual machine on a busy machine: the prefix is
# made once its server ends. The system processes the server starts inherit
# its stdio; left on the caller's, they would hold ctest's pipes open.
wine_prefix_make() {
    timeout 1800 "$WINE" wineboot -i </dev/null >/dev/null 2>&1
    timeout 1800 "$WINESERVER" -w &&
        # A debugger name that does not exist: a crash then always exits 5.
        timeout 300 "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
            /v Debugger /d nodebugger /f </dev/null >/dev/null 2>&1 &&
        timeout 120 "$WINESERVER" -w
}

# Packs the prefix into `archive`. Most of a fresh prefix is copies of
# Wine's own DLLs, which Wine loads from its own folders all the same: those
# (the files named as one of Wine's, of its size and header) are packed as
# links to Wine's. Comparing them whole would read half a gigabyte, minutes
# in the virtual machine.
wine_prefix_pack() {
    local archive=$1 file candidate
    declare -A own
    for file in /usr/lib/*-linux-gnu/wine/*-windows/* /usr/share/wine/nls/*; do
        own[${file##*/}]+=" $file"
    done
    while IFS= read -r -d '' file; do
        for candidate in ${own[${file##*/}]:-}; do
            if [ "$(stat -c %s "$file")" = "$(stat -c %s "$candidate")" ] && cmp -s -n 4096 "$file" "$candidate"; then
                ln -sf "$candidate" "$file"
                break
            fi
        done
    done < <(find "$WINEPREFIX/drive_c" -type f -print0)
    tar -C "$WINEPREFIX" -cf "$archive.$$" . && mv "$archive.$$" "$archive"
}

# Creates the prefix and starts its session; false when Wine failed or hung.
wine_session_boot() {
    local archive=$1 attempt started
    for attempt in 1 2 3; do
        started=$SECONDS
        WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/morvelant-wine.XXXXXX")
        export WINEPREFIX
        if [ -f "$archive" ]; then
            tar -C "$WINEPREFIX" -xf "$archive"
        elif wine_prefix_make; then
            [ -z "$archive" ] || wine_prefix_pack "$archive"
            echo "A new $WINEARCH prefix: $((SECONDS - started)) s"
        else
            echo "wine_session_start: creating a $WINEARCH prefix failed or hung (attempt $attempt)" >&2
            wine_session_end
            continue
        fi
        ("$WINESERVER" -p </dev/null >/dev/null 2>&1 &)
        timeout 600 "$WINE" wineboot </dev/null >/dev/null 2>&1 && return 0
        echo "wine_session_start: starting the $WINEARCH session failed or hung (attempt $attempt)" >&2
        wine_session_end
    done
    return 1
}

wine_session_start() {
    export WINEARCH=$1
    WINE=$(wine_loader "$1")
    export WINEDEBUG=-all
    # No Mono or Gecko prompts; and no winedbg, which may turn a crash into
    # exit code 0 or hang.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    wine_session_boot "${2:-}"
}

wine_session_end() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    timeout 60 "$WINESERVER" -k >/dev/null 2>&1 || true
    timeout 60 "$WINESERVER" -w >/dev/null 2>&1 || true
    # What did not end with its server.
    local pids
    pids=$(wine_session_processes)
    [ -z "$pids" ] || kill -9 $pids 2>/dev/null || true
    case $WINEPREFIX in
        "${TMPDIR:-/tmp}"/morvelant-wine.*) rm -rf "$WINEPREFIX" ;;
    esac
    unset WINEPREFIX
}
