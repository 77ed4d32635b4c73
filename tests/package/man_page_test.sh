#!/usr/bin/env bash
# Checks the built man page as man-db reads it: it renders without a warning
# from groff, and its NAME line parses, so that whatis and apropos find it.
# Usage: man_page_test.sh <page>
set -euo pipefail
page=$1

warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "FAIL: man warns: $warnings" >&2; exit 1; }
whatis=$(lexgrog "$page") || { echo "FAIL: lexgrog cannot parse the NAME section" >&2; exit 1; }
[[ "$whatis" == *'"morvelant - '* ]] || { echo "FAIL: whatis line: $whatis" >&2; exit 1; }
echo "$whatis"
