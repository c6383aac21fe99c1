#!/usr/bin/env bash
# Runs tests/web/browser_runs.py with Debian's Python (where python3-websocket is), or skips
# (exit code 77) when the site has not been built.
#   run_browser_tests.sh ZARVO_SERVER ZARVO_TOOL SITE SOURCE_DIR [SCREENSHOT_DIR]
set -euo pipefail
if [[ ! -f $3/index.html ]]; then
    echo "no browser build in $3: run tools/web-build.sh (tools/test.sh does) to test it"
    exit 77
fi
exec /usr/bin/python3 "$(dirname "$0")/browser_runs.py" "$@"
