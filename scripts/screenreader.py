#!/usr/bin/python3
"""Reads a running control panel as a screen reader meets it, through the AT-SPI bus.

    /usr/bin/python3 scripts/screenreader.py --pid PID [--toggle NAME] [--timeout SECONDS]

Prints the application's accessible tree, one object a line, indented by depth: its role, its name and the
states a screen reader announces (checked or not checked, disabled, focused). With --toggle NAME it then runs
the Toggle action of the check box named NAME and prints its state before and after.

Needs DISPLAY naming an X server whose root window carries the accessibility bus (AT_SPI_BUS), as
scripts/a11y-session.sh gives, and the control panel started there with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1.
Exit status: 0 done, 1 no such application or check box, or the toggle changed nothing, 2 bad arguments.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11ysession as a11y  # noqa: E402


def find_check_box(app, wanted):
    for _, node in a11y.walk(app):
        if a11y.role(node) == "check box" and a11y.name(node) == wanted:
            return node
    return None


def toggle(app, pid, wanted, timeout):
    log = a11y.EventLog(("object:state-changed:checked",))
    try:
        box = find_check_box(app, wanted)
        if box is None:
            print('screenreader: no check box named "%s"' % wanted, file=sys.stderr)
            return 1
        before = "checked" in a11y.states(a11y.fresh(box))
        print('Toggle on check box "%s"' % wanted)
        print("  before: %s" % ("checked" if before else "not checked"))
        if not a11y.do_action(box, "Toggle"):
            print('screenreader: the check box has no Toggle action (its actions: %s)'
                  % ", ".join(a11y.actions(box)), file=sys.stderr)
            return 1
        # The application announces the change; a listener that registered this late may miss the
        # announcement, so the state is read again meanwhile too.
        log.wait(lambda: log.matching("object:state-changed:checked", pid=pid, name=wanted,
                                      role="check box", detail1=int(not before))
                 or ("checked" in a11y.states(a11y.fresh(box))) != before, timeout)
        after = "checked" in a11y.states(a11y.fresh(box))
        print("  after: %s" % ("checked" if after else "not checked"))
        if after == before:
            print("screenreader: the state did not change within %.0f s" % timeout, file=sys.stderr)
            return 1
        return 0
    finally:
        log.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("--pid", type=int, required=True, help="the control panel's process id")
    parser.add_argument("--toggle", metavar="NAME", help="run the Toggle action of the check box named NAME")
    parser.add_argument("--timeout", type=float, default=10.0,
                        help="how long to wait for the application and for events (seconds, default 10)")
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        parser.error("DISPLAY is not set: run inside scripts/a11y-session.sh")
    missing = a11y.missing_packages()
    if missing:
        print("screenreader: missing: %s (scripts/deps.sh installs them)" % "; ".join(missing), file=sys.stderr)
        return 1

    app = a11y.application(args.pid, args.timeout)
    if app is None:
        print("screenreader: no accessible application of process %d on %s within %.0f s"
              % (args.pid, os.environ["DISPLAY"], args.timeout), file=sys.stderr)
        return 1
    # The window and its page come a moment after the application registers.
    a11y.wait_until(lambda: a11y.has_content(app), args.timeout, interval=0.1)
    print(a11y.describe(app))
    if args.toggle is not None:
        return toggle(app, args.pid, args.toggle, args.timeout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
