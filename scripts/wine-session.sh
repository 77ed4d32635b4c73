# Sourced by the scripts that run Windows programs under Wine.
#   wine_session_start ARCH   a fresh WINEPREFIX of its own for ARCH (win64
#                             or win32), exported with the settings below,
#                             and a Wine server that stays up, so that each
#                             program starts in a tenth of a second rather
#                             than one and a half
#   wine_session_end          ends the server and every process of the
#                             prefix, and removes the prefix
#   wine_loader ARCH          prints the command that runs ARCH's programs,
#                             nothing when this machine cannot run them
# $WINE runs a program of the session: "$WINE" program.exe args...
#
# Debian's packages put neither wine nor wineserver on PATH without the
# wine package, hence the full paths. 32-bit programs need a machine that
# executes 32-bit code; some cannot (a kernel without IA-32 emulation, as
# "Exec format error" from /usr/lib/wine/wine tells). There, with
# MORVELANT_WINE32_EMULATED=1, Wine's 32-bit loader runs under qemu's
# user-mode emulation (qemu-user-static): the loader re-executes its
# preloader from its own folder, so a folder of its own holds copies of the
# two and a preloader that goes through qemu again. Emulated, a prefix takes
# minutes to create and hangs in it now and then (hence three tries),
# programs that end right after they start (a test that skips) may crash in
# Wine's exit, and Wine's heap ends at about 112 MB, too little for the Qt
# program: a way to look at the 32-bit test programs, not a check.
WINE64=/usr/lib/wine/wine64
WINE32_NATIVE=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver
QEMU_I386=/usr/bin/qemu-i386-static

# True when this machine executes 32-bit programs itself.
wine32_native() {
    "$WINE32_NATIVE" --version >/dev/null 2>&1
}

# The folder that runs the 32-bit loader under qemu, made once in `folder`.
wine32_emulated() {
    local folder=$1 lib=$1/usr/lib
    if [ ! -x "$lib/wine/wine32" ]; then
        mkdir -p "$lib/wine" "$lib/i386-linux-gnu" "$folder/usr/share"
        cp /usr/lib/wine/wine /usr/lib/wine/wine-preloader.static "$lib/wine/"
        ln -sfn /usr/lib/i386-linux-gnu/wine "$lib/i386-linux-gnu/wine"
        ln -sfn /usr/share/wine "$folder/usr/share/wine"
        ln -sfn "$WINESERVER" "$lib/wine/wineserver"
        printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$QEMU_I386" "$lib/wine/wine-preloader.static" \
            >"$lib/wine/wine-preloader"
        printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$QEMU_I386" "$lib/wine/wine" >"$lib/wine/wine32"
        chmod +x "$lib/wine/wine-preloader" "$lib/wine/wine32"
    fi
    echo "$lib/wine/wine32"
}

wine_loader() {
    if [ "$1" = win64 ]; then
        echo "$WINE64"
    elif wine32_native; then
        echo "$WINE32_NATIVE"
    elif [ "${MORVELANT_WINE32_EMULATED:-}" = 1 ] && [ -x "$QEMU_I386" ]; then
        wine32_emulated "$(scripts_folder)/../build-wine32-qemu"
    fi
}

# Says why ARCH's programs cannot run here, and is false, when they cannot.
wine_runs() {
    [ -n "$(wine_loader "$1")" ] && return 0
    echo "not run under Wine: this machine cannot execute 32-bit programs (scripts/wine-session.sh says more)"
    return 1
}

scripts_folder() {
    cd "$(dirname "${BASH_SOURCE[0]}")" && pwd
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

# Creates the prefix; false when Wine failed or hung.
wine_session_boot() {
    local attempt
    for attempt in 1 2 3; do
        WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/morvelant-wine.XXXXXX")
        export WINEPREFIX
        # The system processes the server starts inherit its stdio; left on
        # the caller's, they would hold ctest's pipes open.
        ("$WINESERVER" -p </dev/null >/dev/null 2>&1 &)
        if timeout 300 "$WINE" wineboot -i </dev/null >/dev/null 2>&1 &&
            # A debugger name that does not exist: a crash then always exits 5.
            timeout 120 "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
                /v Debugger /d nodebugger /f </dev/null >/dev/null 2>&1 &&
            timeout 120 "$WINE" wineboot </dev/null >/dev/null 2>&1; then
            return 0
        fi
        echo "wine_session_start: creating a $WINEARCH prefix failed or hung (attempt $attempt)" >&2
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
    wine_session_boot
}

wine_session_end() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    timeout 60 "$WINESERVER" -k >/dev/null 2>&1 || true
    timeout 60 "$WINESERVER" -w >/dev/null 2>&1 || true
    # Emulated processes stuck in a read outlive the server.
    local pids
    pids=$(wine_session_processes)
    [ -z "$pids" ] || kill -9 $pids 2>/dev/null || true
    case $WINEPREFIX in
        "${TMPDIR:-/tmp}"/morvelant-wine.*) rm -rf "$WINEPREFIX" ;;
    esac
    unset WINEPREFIX
}
