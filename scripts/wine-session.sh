# Sourced by the scripts that run Windows programs under Wine (64-bit only:
# this machine kind cannot execute Wine's 32-bit loader).
#   wine_session_start   a fresh WINEPREFIX of its own, exported with the
#                        settings below, and a Wine server that stays up, so
#                        that each program starts in a tenth of a second
#                        rather than one and a half
#   wine_session_end     ends the server and removes the prefix
# $WINE64 runs a program: "$WINE64" program.exe args...
# The Debian package puts neither wine nor wineserver on PATH without the
# 32-bit half, hence the full paths.
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver

wine_session_start() {
    export WINEDEBUG=-all
    # No Mono or Gecko prompts; and no winedbg, which may turn a crash into
    # exit code 0 or hang.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
    WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/morvelant-wine.XXXXXX")
    export WINEPREFIX
    # The system processes the server starts inherit its stdio; left on the
    # caller's, they would hold ctest's pipes open.
    ("$WINESERVER" -p </dev/null >/dev/null 2>&1 &)
    if ! timeout 300 "$WINE64" wineboot -i </dev/null >/dev/null 2>&1; then
        echo "wine_session_start: wineboot -i failed or timed out" >&2
        wine_session_end
        return 1
    fi
    # A debugger name that does not exist: a crash then always exits 5.
    timeout 60 "$WINE64" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
        /v Debugger /d nodebugger /f </dev/null >/dev/null 2>&1
    timeout 120 "$WINE64" wineboot </dev/null >/dev/null 2>&1
}

wine_session_end() {
    [ -n "${WINEPREFIX:-}" ] || return 0
    timeout 60 "$WINESERVER" -k >/dev/null 2>&1 || true
    timeout 60 "$WINESERVER" -w >/dev/null 2>&1 || true
    case $WINEPREFIX in
        "${TMPDIR:-/tmp}"/morvelant-wine.*) rm -rf "$WINEPREFIX" ;;
    esac
    unset WINEPREFIX
}
