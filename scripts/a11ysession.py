#!/usr/bin/python3
"""An accessibility session: an X server (Xvfb) with the AT-SPI accessibility bus on it, and what assistive
technology does with the applications there: find one by its process id, read its tree, run actions,
listen to its events.

Run as a program it starts the session, runs a command in it and ends everything afterwards:

    /usr/bin/python3 scripts/a11ysession.py [--] COMMAND [ARG...]

The command gets DISPLAY (the session's server) and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1; it exits with the
command's status. The session needs a session bus (DBUS_SESSION_BUS_ADDRESS, e.g. "socialctl sandbox"'s):
the bus launcher registers org.a11y.Bus on it.

Qt finds the accessibility bus through the root window's AT_SPI_BUS property, so the launcher must run
before the application and the X server must not reset when its last client leaves (-noreset), which
would take the property away.
"""

import atexit
import os
import select
import shutil
import signal
import subprocess
import sys
import time
import warnings

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# What the session runs, and the Debian package each comes from.
PROGRAMS = [
    ("Xvfb", "xvfb"),
    ("xprop", "x11-utils"),
    ("xdpyinfo", "x11-utils"),
    ("xdotool", "xdotool"),
    (LAUNCHER, "at-spi2-core"),
]

START_TIMEOUT = 20.0
END_TIMEOUT = 5.0


class SessionError(RuntimeError):
    pass


def missing_packages():
    """Lines naming what is missing, with its package; empty when everything is there."""
    missing = []
    for program, package in PROGRAMS:
        if not shutil.which(program):
            missing.append("%s (package %s)" % (program, package))
    try:
        atspi()
    except (ImportError, ValueError) as error:
        missing.append("the AT-SPI client for Python, gi.repository.Atspi (package python3-pyatspi): %s" % error)
    return missing


def atspi():
    """The Atspi module (libatspi through GObject introspection), imported on first use: it connects to the
    accessibility bus it finds through DISPLAY, so that has to be set first."""
    with warnings.catch_warnings():
        # PyGObject's importer predates Python's exec_module() and says so on every import.
        warnings.simplefilter("ignore", ImportWarning)
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
    return Atspi


def glib():
    from gi.repository import GLib
    return GLib


# Every Child not yet ended: this process ends them when it exits, or when it is asked to end (SIGTERM,
# SIGHUP) while nobody else handles that.
_live = []


def _end_all():
    while _live:
        _live[-1].end()


def _on_termination(number, frame):
    _end_all()
    os._exit(128 + number)


atexit.register(_end_all)


class Child:
    """A process started in a process group of its own, so that ending it ends whatever it started too."""

    def __init__(self, argv, env=None, log=None, **popen):
        self.argv = list(argv)
        self.log_path = log
        self._log = open(log, "ab") if log else subprocess.DEVNULL
        for number in (signal.SIGTERM, signal.SIGHUP):
            if signal.getsignal(number) == signal.SIG_DFL:
                signal.signal(number, _on_termination)
        self.process = subprocess.Popen(self.argv, env=env, stdin=subprocess.DEVNULL, stdout=self._log,
                                        stderr=self._log, start_new_session=True, **popen)
        self.pid = self.process.pid
        _live.append(self)

    def running(self):
        return self.process.returncode is None and self._exit() is None

    def exit_description(self):
        if self.process.returncode is not None:
            status = self.process.returncode
            return "exited with %d" % status if status >= 0 else "killed by signal %d" % -status
        info = self._exit()
        if info is None:
            return "still running"
        if info.si_code == os.CLD_EXITED:
            return "exited with %d" % info.si_status
        return "killed by signal %d" % info.si_status

    def _exit(self):
        """How the process ended, or None while it runs. It is not reaped: until end() its process group id
        stays its own and cannot name anyone else's processes."""
        return os.waitid(os.P_PID, self.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT)

    def _signal_group(self, number):
        try:
            os.killpg(self.pid, number)
        except ProcessLookupError:
            pass

    def _ends_within(self, timeout):
        fd = os.pidfd_open(self.pid)
        try:
            return bool(select.select([fd], [], [], timeout)[0])
        finally:
            os.close(fd)

    def end(self, timeout=END_TIMEOUT):
        """Ends the process group: SIGTERM, then SIGKILL if the process has not ended within timeout; what it
        started and left behind goes too. Returns the process's exit status (negative: the signal)."""
        if self.process.returncode is None:
            if self.running():
                self._signal_group(signal.SIGTERM)
                if not self._ends_within(timeout):
                    self._signal_group(signal.SIGKILL)
                    self._ends_within(timeout)
            # Reaped only now: the group is still the process's own.
            self._signal_group(signal.SIGKILL)
            self.process.wait()
        if self._log is not subprocess.DEVNULL:
            self._log.close()
            self._log = subprocess.DEVNULL
        if self in _live:
            _live.remove(self)
        return self.process.returncode

    def output(self):
        if not self.log_path:
            return ""
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")


def wait_until(condition, timeout, interval=0.05):
    """Polls condition() until it is true or timeout seconds have passed; returns its last value. For what
    gives no event to wait for (an X property, another process's file)."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(min(interval, max(0.0, deadline - time.monotonic())))


class Session:
    """Xvfb on a free display and the AT-SPI bus launcher on it. start() raises SessionError with the
    reason; close() ends both, whatever state they are in."""

    def __init__(self, log_dir=None):
        self.log_dir = log_dir
        self.display = None
        self.bus_address = None
        self.children = []

    def _log(self, name):
        return os.path.join(self.log_dir, name) if self.log_dir else None

    def start(self, timeout=START_TIMEOUT):
        missing = missing_packages()
        if missing:
            raise SessionError("missing: " + "; ".join(missing) + " (scripts/deps.sh installs them)")
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise SessionError("no session bus (DBUS_SESSION_BUS_ADDRESS): run inside 'socialctl sandbox'")
        try:
            self._start_server(timeout)
            self._start_launcher(timeout)
        except BaseException:
            self.close()
            raise
        return self

    def _start_server(self, timeout):
        # Xvfb picks a free display itself and writes its number once it accepts clients.
        read_end, write_end = os.pipe()
        try:
            server = Child(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x1024x24",
                            "-nolisten", "tcp", "-noreset"],
                           log=self._log("xvfb.log"), pass_fds=(write_end,))
            self.children.append(server)
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + timeout
            while not number.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                ready = select.select([read_end], [], [], max(0.0, remaining))[0] if remaining > 0 else []
                chunk = os.read(read_end, 16) if ready else b""
                if not chunk:
                    raise SessionError("Xvfb did not report its display within %.0f s (%s)%s"
                                       % (timeout, server.exit_description(), _tail(server)))
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        if subprocess.run(["xdpyinfo", "-display", self.display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=timeout).returncode != 0:
            raise SessionError("Xvfb reported display %s, but xdpyinfo cannot open it" % self.display)

    def _start_launcher(self, timeout):
        env = dict(os.environ, DISPLAY=self.display)
        launcher = Child([LAUNCHER, "--launch-immediately"], env=env, log=self._log("at-spi-bus-launcher.log"))
        self.children.append(launcher)
        self.bus_address = wait_until(lambda: self.root_bus_address() or not launcher.running(), timeout)
        if not isinstance(self.bus_address, str):
            state = launcher.exit_description()
            if not launcher.running():
                state += "; it ends at once when another launcher has org.a11y.Bus on this session bus"
            raise SessionError("the AT-SPI bus launcher set no AT_SPI_BUS on %s's root window within %.0f s "
                               "(%s)%s" % (self.display, timeout, state, _tail(launcher)))

    def root_bus_address(self):
        """The AT_SPI_BUS property of the root window, or None."""
        result = subprocess.run(["xprop", "-display", self.display, "-root", "AT_SPI_BUS"],
                                capture_output=True, text=True, timeout=10)
        line = result.stdout.strip()
        if result.returncode != 0 or "=" not in line:
            return None
        return line.split("=", 1)[1].strip().strip('"') or None

    def environment(self, base=None):
        """base (os.environ by default) with DISPLAY and accessibility turned on for Qt."""
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.display
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        return env

    def enter(self):
        """Points this process's AT-SPI client at the session: call before atspi() is first used."""
        os.environ["DISPLAY"] = self.display

    def close(self):
        # The launcher first: it ends the accessibility bus and the registry it started.
        while self.children:
            self.children.pop().end()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.close()


def _tail(child, lines=10):
    text = child.output().strip()
    return (":\n" + "\n".join(text.splitlines()[-lines:])) if text else ""


# --- Reading the accessible tree, as a screen reader does -------------------------------------------------

def role(acc):
    return acc.get_role_name()


def name(acc):
    return acc.get_name() or ""


def states(acc):
    """The object's states by their AT-SPI names ("checked", "focused", "enabled", ...)."""
    return {state.value_nick for state in acc.get_state_set().get_states()}


def children(acc):
    return [acc.get_child_at_index(i) for i in range(acc.get_child_count())]


def actions(acc):
    """The names of the object's actions, in their order (not translated: "Toggle", "Press")."""
    if "Action" not in acc.get_interfaces():
        return []
    Action = atspi().Action
    with warnings.catch_warnings():
        # get_action_name is the untranslated name; its successor, get_name, is not in the typelib.
        warnings.simplefilter("ignore", DeprecationWarning)
        return [Action.get_action_name(acc, i) for i in range(Action.get_n_actions(acc))]


def do_action(acc, action):
    """Runs the named action; False when the object has no such action or the call was refused."""
    names = actions(acc)
    if action not in names:
        return False
    return bool(atspi().Action.do_action(acc, names.index(action)))


def fresh(acc):
    """acc with libatspi's cached properties dropped, so that the next reads ask the application."""
    acc.clear_cache()
    return acc


def application(pid, timeout=START_TIMEOUT):
    """The desktop's application of process pid, waiting for it to register; None if it does not. Its
    objects are read from the application every time (no cache)."""
    Atspi = atspi()

    def find():
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                continue  # an application that went away while we looked
        return None

    app = wait_until(find, timeout, interval=0.1)
    if app is not None:
        app.set_cache_mask(Atspi.Cache.NONE)
    return app


def has_content(app):
    """True once the application shows a window with something in it."""
    try:
        return any(window is not None and window.get_child_count() > 0 for window in children(app))
    except Exception:
        return False


def walk(acc, depth=0):
    """(depth, object) for acc and everything below it, in the tree's order."""
    yield depth, acc
    for child in children(acc):
        if child is not None:
            yield from walk(child, depth + 1)


CHECKABLE_ROLES = {"check box", "radio button", "toggle button", "check menu item", "radio menu item"}


def announcement(acc):
    """How a screen reader would say the object: role, name and the states that matter."""
    try:
        object_role, object_name, object_states = role(acc), name(acc), states(acc)
    except Exception as error:
        return "(gone: %s)" % error
    said = []
    if object_role in CHECKABLE_ROLES or "checkable" in object_states:
        said.append("checked" if "checked" in object_states else "not checked")
    if "enabled" not in object_states and "sensitive" not in object_states and object_role != "application":
        said.append("disabled")
    if "focused" in object_states:
        said.append("focused")
    line = '%s "%s"' % (object_role, object_name)
    return line + (": " + ", ".join(said) if said else "")


def describe(acc, depth=0, with_states=False):
    """The tree below acc, one object a line, indented by depth: role, name and (with_states) all states."""
    lines = []
    try:
        for level, node in walk(acc, depth):
            line = "  " * level + announcement(node)
            if with_states:
                line += "  [%s]" % " ".join(sorted(states(node)))
            lines.append(line)
    except Exception as error:
        lines.append("(tree unreadable: %s)" % error)
    return "\n".join(lines)


# --- Events -------------------------------------------------------------------------------------------------

class Event:
    """What arrived: the event's type ("object:state-changed:checked"), its numbers, and the source's (and for
    children-changed the child's) process, role and name, read when the event came."""

    def __init__(self, event):
        self.type = event.type
        self.detail1 = event.detail1
        self.detail2 = event.detail2
        self.source = event.source
        self.pid, self.role, self.name = _identity(event.source)
        child = getattr(event, "any_data", None) if self.type.startswith("object:children-changed") else None
        self.child_role, self.child_name = _identity(child)[1:] if child is not None else (None, None)

    def __repr__(self):
        text = '%s(%d) on %s "%s"' % (self.type, self.detail1, self.role, self.name)
        if self.child_role is not None:
            text += ' child %s "%s"' % (self.child_role, self.child_name)
        return text


def _identity(acc):
    if acc is None:
        return None, None, None
    try:
        return acc.get_process_id(), role(acc), name(acc)
    except Exception:
        return None, None, None


class EventLog:
    """Records the events of the given types from every application. Register before the application
    starts: Qt's bridge asks the registry at its start which events anyone listens to, and sends only those."""

    TYPES = ("object:state-changed", "object:children-changed", "focus:")

    def __init__(self, types=TYPES):
        Atspi = atspi()
        self.events = []
        self.types = types
        self.listener = Atspi.EventListener.new(self._arrived)
        for event_type in types:
            self.listener.register(event_type)

    def _arrived(self, event):
        self.events.append(Event(event))

    def close(self):
        for event_type in self.types:
            self.listener.deregister(event_type)

    def clear(self):
        self.pump()
        del self.events[:]

    def pump(self):
        """Dispatches what has arrived, without waiting."""
        context = glib().MainContext.default()
        while context.iteration(False):
            pass

    def wait(self, condition, timeout):
        """Dispatches events until condition() is true or timeout seconds have passed; returns its last
        value. condition may read other state too (another process's); it is asked again at least every
        100 ms."""
        GLib = glib()
        context = GLib.MainContext.default()
        deadline = time.monotonic() + timeout
        while True:
            self.pump()
            value = condition()
            remaining = deadline - time.monotonic()
            if value or remaining <= 0:
                return value
            # Sleep in the main loop until something arrives or the next look is due.
            fired = []
            source = GLib.timeout_add(max(1, int(min(remaining, 0.1) * 1000)), lambda: fired.append(1) and False)
            context.iteration(True)
            if not fired:
                GLib.source_remove(source)

    def matching(self, event_type, pid=None, role=None, name=None, detail1=None, child_role=None,
                 child_name=None):
        found = []
        for event in self.events:
            if event.type != event_type and not (event_type.endswith(":") and event.type.startswith(event_type)):
                continue
            if ((pid is not None and event.pid != pid) or (role is not None and event.role != role)
                    or (name is not None and event.name != name)
                    or (detail1 is not None and event.detail1 != detail1)
                    or (child_role is not None and event.child_role != child_role)
                    or (child_name is not None and event.child_name != child_name)):
                continue
            found.append(event)
        return found

    def of(self, pid):
        return [event for event in self.events if event.pid == pid]


# --- Running a command in a session ---------------------------------------------------------------------------

def main(argv):
    args = argv[1:]
    if args[:1] == ["--"]:
        args = args[1:]
    if not args or args[0] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if args else 2
    session = Session()
    try:
        session.start()
    except SessionError as error:
        print("a11ysession: %s" % error, file=sys.stderr)
        return 1
    print("a11ysession: display %s, accessibility bus %s" % (session.display, session.bus_address),
          file=sys.stderr)
    try:
        # Ctrl-C is the command's (the terminal sends it to both of us); the session ends after the command.
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        try:
            command = subprocess.Popen(args, env=session.environment(),
                                       preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        except OSError as error:
            print("a11ysession: cannot run %s: %s" % (args[0], error), file=sys.stderr)
            return 127
        for number in (signal.SIGTERM, signal.SIGHUP):
            signal.signal(number, lambda number, frame: command.send_signal(number))
        status = command.wait()
        return status if status >= 0 else 128 - status
    finally:
        session.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
