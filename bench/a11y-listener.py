#!/usr/bin/python3
"""bench_applets' assistive technology: registers for every event of the
accessibility bus, as a screen reader does, so that applications send them;
prints "listening" once registered and drops what arrives until it is ended."""
import pyatspi


def drop(event):
    pass


pyatspi.Registry.registerEventListener(drop, "object", "focus", "window", "document")
print("listening", flush=True)
pyatspi.Registry.start()
