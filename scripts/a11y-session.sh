#!/usr/bin/env bash
# Runs a command in an accessibility session: a private X server (Xvfb) with the AT-SPI bus on it; the command
# gets DISPLAY and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, and both end with it. Needs a session bus, e.g. inside
# "socialctl sandbox". Example:
#   scripts/a11y-session.sh bash -c 'controlpanel page TwitterNotifications & scripts/screenreader.py --pid $!; kill $!'
exec /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/a11ysession.py" -- "$@"
