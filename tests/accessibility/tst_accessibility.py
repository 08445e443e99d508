#!/usr/bin/python3
"""The control panel as assistive technology meets it: through the AT-SPI bus, on a real X server, with
X key events.

Each case starts one control panel on a page, seeded through ag-tool, in an X server (Xvfb) with the
accessibility bus on it (scripts/a11ysession.py), finds its switches by role and name under the page's
panel, and checks them against the account store read by ag-tool, another process: their states, their
actions, writes made elsewhere, the keyboard (Tab, Shift+Tab, Space, Return), the mention options coming and
going, and names that come from the catalogue.

Run inside "socialctl sandbox" (a private session bus and account store):
    socialctl sandbox -- /usr/bin/python3 tests/accessibility/tst_accessibility.py [-v] [TestCase.test]
CONTROLPANEL, AG_TOOL and LRELEASE name the programs (default: found on PATH); CTest passes the build
tree's.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass

sys.dont_write_bytecode = True
SOURCE_DIR = os.environ.get("SOURCE_DIR") or os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE_DIR, "scripts"))
import a11ysession as a11y  # noqa: E402

CONTROLPANEL = os.environ.get("CONTROLPANEL") or "controlpanel"
AG_TOOL = os.environ.get("AG_TOOL") or "ag-tool"
LRELEASE = os.environ.get("LRELEASE") or shutil.which("lrelease") or "/usr/lib/qt5/bin/lrelease"
TRANSLATIONS = os.path.join(SOURCE_DIR, "data", "translations")

# Bound of every wait: for an application to show its page, an event, a value in the store.
TIMEOUT = 10.0

CHECKED = "object:state-changed:checked"
FOCUSED = "object:state-changed:focused"
ADDED = "object:children-changed:add"
REMOVED = "object:children-changed:remove"


@dataclass(frozen=True)
class Switch:
    role: str  # "check box" or "radio button"
    name: str
    account: str  # the provider whose account holds the key
    key: str
    # False where the page by design does not show another process's write (the Twitter brief: the events
    # state written elsewhere is not followed).
    follows_store: bool = True


@dataclass(frozen=True)
class Page:
    title: str
    command: tuple
    seed: dict  # (account, key) -> value written before the panel starts
    switches: tuple  # in page order
    widgets: tuple  # (role, name) of the panel's labels, check boxes and radio buttons, in reading order
    main_switch: bool = False  # the first switch turns the page's notifications on: the others follow it


TWITTER = Page(
    title="Twitter notifications page",
    command=("page", "TwitterNotifications"),
    seed={("twitter", "tw-notif-main"): True, ("twitter", "tw-notif-msg"): False,
          ("twitter", "tw-notif-mention"): True, ("twitter", "tw-notif-followed"): True,
          ("twitter", "tw-notif-anyone"): False},
    switches=(
        Switch("check box", "Twitter notifications", "twitter", "tw-notif-main"),
        Switch("check box", "Direct messages", "twitter", "tw-notif-msg"),
        Switch("check box", "Mentions", "twitter", "tw-notif-mention"),
        Switch("radio button", "From people I follow", "twitter", "tw-notif-followed"),
        Switch("radio button", "From anyone", "twitter", "tw-notif-anyone"),
    ),
    widgets=(("label", "Twitter notifications"), ("check box", "Twitter notifications"),
             ("label", "Direct messages"), ("check box", "Direct messages"),
             ("label", "Mentions"), ("check box", "Mentions"),
             ("radio button", "From people I follow"), ("radio button", "From anyone")),
    main_switch=True,
)

FACEBOOK = Page(
    title="Facebook notifications page",
    command=("page", "FacebookNotifications"),
    seed={("facebook", "fb-notif_main"): True, ("facebook", "fb-notif-msg"): True,
          ("facebook", "fb-notif-friendreq"): False, ("facebook", "fb-notif-general"): True},
    switches=(
        Switch("check box", "Facebook notifications", "facebook", "fb-notif_main"),
        Switch("check box", "Messages", "facebook", "fb-notif-msg"),
        Switch("check box", "Friend requests", "facebook", "fb-notif-friendreq"),
        Switch("check box", "Notifications", "facebook", "fb-notif-general"),
    ),
    widgets=(("label", "Facebook notifications"), ("check box", "Facebook notifications"),
             ("label", "Messages"), ("check box", "Messages"),
             ("label", "Friend requests"), ("check box", "Friend requests"),
             ("label", "Notifications"), ("check box", "Notifications")),
    main_switch=True,
)

EVENTS_FEED = Page(
    title="events-feed category",
    command=("category", "qtn_home_events_settings_title"),
    seed={("twitter", "events"): False, ("facebook", "fb-news_main"): True},
    switches=(
        Switch("check box", "Twitter", "twitter", "events", follows_store=False),
        Switch("check box", "Facebook", "facebook", "fb-news_main"),
    ),
    widgets=(("label", "Events feed"), ("label", "Twitter"), ("check box", "Twitter"),
             ("label", "Facebook"), ("check box", "Facebook")),
)

PAGES = (TWITTER, FACEBOOK, EVENTS_FEED)
SHOWN_ROLES = {"label", "check box", "radio button"}

session = None
events = None
store = None


def setUpModule():
    global session, events, store
    # Missing packages fail the run; they are not a reason to skip it.
    missing = a11y.missing_packages()
    for program in (CONTROLPANEL, AG_TOOL, LRELEASE):
        if not shutil.which(program):
            missing.append(program)
    if missing:
        raise RuntimeError("cannot test accessibility, missing: %s (scripts/deps.sh installs the packages)"
                           % "; ".join(missing))
    if not os.environ.get("SOCIAL_SANDBOX"):
        raise RuntimeError("run inside 'socialctl sandbox --': the test changes the account store")
    logs = os.path.join(os.environ["SOCIAL_SANDBOX"], "a11y")
    os.makedirs(logs, exist_ok=True)
    session = a11y.Session(log_dir=logs).start()
    session.enter()
    # Listening before any panel starts: Qt's bridge sends only the events someone listens to.
    events = a11y.EventLog()
    store = Store()


def tearDownModule():
    if events is not None:
        events.close()
    if session is not None:
        session.close()


class Store:
    """The account store as another process sees it: ag-tool."""

    def __init__(self):
        self.ids = {}
        for line in self._run("list-accounts").splitlines():
            fields = line.split()
            if len(fields) >= 2 and fields[0].isdigit():
                self.ids.setdefault(fields[1], fields[0])
        for provider in ("twitter", "facebook"):
            if provider not in self.ids:
                raise RuntimeError("the sandbox has no %s account: ag-tool list-accounts says:\n%s"
                                   % (provider, self._run("list-accounts")))

    @staticmethod
    def _run(*args):
        result = subprocess.run([AG_TOOL] + list(args), capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise RuntimeError("ag-tool %s failed (%d): %s" % (" ".join(args), result.returncode, result.stderr))
        return result.stdout

    def read(self, account, key):
        """True or False, or None when the account holds no such key."""
        output = self._run("get-account", self.ids[account], "bool:" + key)
        for line in output.splitlines():
            if line.startswith(key + " = "):
                value = line[len(key) + 3:].strip()
                return {"true": True, "false": False, "1": True, "0": False}.get(value, value)
        return None

    def write(self, account, key, value):
        self._run("update-account", self.ids[account], "bool:%s=%d" % (key, int(value)))


class Panel:
    """One control panel showing a page in the session, and its accessible application."""

    def __init__(self, page, environment=None):
        self.page = page
        env = session.environment()
        env.update(environment or {})
        self.log = tempfile.NamedTemporaryFile(prefix="controlpanel-", suffix=".log", delete=False,
                                               dir=session.log_dir).name
        self.child = a11y.Child([CONTROLPANEL] + list(page.command), env=env, log=self.log)
        self.pid = self.child.pid
        self.app = a11y.application(self.pid, TIMEOUT)
        if self.app is not None:
            a11y.wait_until(lambda: self.switch_children(), TIMEOUT, interval=0.1)

    def close(self):
        if os.path.exists(self.log):
            self.child.end()
            os.unlink(self.log)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def window(self):
        if self.app is None:
            return None
        return next((child for child in a11y.children(self.app) if child is not None
                     and a11y.role(child) == "frame"), None)

    def panel(self):
        window = self.window()
        if window is None:
            return None
        return next((child for child in a11y.children(window) if child is not None
                     and a11y.role(child) == "panel"), None)

    def switch_children(self):
        panel = self.panel()
        if panel is None:
            return []
        return [child for child in a11y.children(panel)
                if child is not None and a11y.role(child) in ("check box", "radio button")]

    def widgets(self):
        """(role, name) of the panel's labels, check boxes and radio buttons, in their order."""
        panel = self.panel()
        if panel is None:
            return None
        return [(a11y.role(child), a11y.name(child)) for child in a11y.children(panel)
                if child is not None and a11y.role(child) in SHOWN_ROLES]

    def find(self, role, name):
        """The panel's child of that role and name, or None."""
        panel = self.panel()
        if panel is None:
            return None
        return next((child for child in a11y.children(panel) if child is not None
                     and a11y.role(child) == role and a11y.name(child) == name), None)

    def states(self, role, name):
        found = self.find(role, name)
        return a11y.states(a11y.fresh(found)) if found is not None else None

    def report(self):
        tree = a11y.describe(self.app, with_states=True) if self.app is not None else "(no application)"
        seen = "\n".join("  %r" % event for event in events.of(self.pid)) or "  (none)"
        output = "\n".join("  " + line for line in self.child.output().strip().splitlines()[-15:])
        return ("\n--- accessible tree of controlpanel (pid %d):\n%s\n--- its events since the last step:\n%s"
                "\n--- its output:\n%s" % (self.pid, tree, seen, output or "  (none)"))


class AccessibilityTest(unittest.TestCase):
    """Shared steps: a panel per page, and waits that say what they expected and what they saw."""

    maxDiff = None

    def open(self, page, seed=None, environment=None):
        """Seeds the store (page.seed, then seed) and starts a panel on the page. It ends when its with
        block does, or else with the test."""
        values = dict(page.seed)
        values.update(seed or {})
        for (account, key), value in values.items():
            store.write(account, key, value)
        events.clear()
        panel = Panel(page, environment)
        self.addCleanup(panel.close)
        if panel.app is None:
            self.fail("%s: no accessible application of controlpanel (pid %d) within %.0f s%s"
                      % (page.title, panel.pid, TIMEOUT, panel.report()))
        if panel.panel() is None:
            self.fail("%s: expected application > frame > panel, saw no such panel%s"
                      % (page.title, panel.report()))
        return panel

    def find(self, panel, role, name):
        found = panel.find(role, name)
        if found is None:
            self.fail('%s: expected a %s named "%s" among the panel\'s children%s'
                      % (panel.page.title, role, name, panel.report()))
        return found

    def assertChecked(self, panel, switch, expected, why):
        seen = panel.states(switch.role, switch.name)
        if seen is None or ("checked" in seen) != expected:
            self.fail('%s: %s "%s" %s: expected %s, saw %s%s'
                      % (panel.page.title, switch.role, switch.name, why,
                         "checked" if expected else "not checked",
                         "no such object" if seen is None else "states [%s]" % " ".join(sorted(seen)),
                         panel.report()))

    def awaitEvent(self, panel, event_type, why, **match):
        """Waits for an event of the panel's process; returns the events that matched."""
        found = events.wait(lambda: events.matching(event_type, pid=panel.pid, **match), TIMEOUT)
        if not found:
            self.fail("%s: %s: expected %s with %s within %.0f s, none came%s"
                      % (panel.page.title, why, event_type,
                         ", ".join("%s=%r" % item for item in sorted(match.items())), TIMEOUT, panel.report()))
        return found

    def awaitStored(self, panel, switch, expected, why):
        seen = events.wait(lambda: store.read(switch.account, switch.key) == expected, TIMEOUT)
        if not seen:
            self.fail('%s: %s: expected %s (%s) stored as %s within %.0f s, ag-tool reads %r%s'
                      % (panel.page.title, why, switch.key, switch.name, expected, TIMEOUT,
                         store.read(switch.account, switch.key), panel.report()))

    def awaitChecked(self, panel, switch, expected, why):
        """The switch announces its new state, and reading it again gives that state."""
        self.awaitEvent(panel, CHECKED, why, role=switch.role, name=switch.name, detail1=int(expected))
        self.assertChecked(panel, switch, expected, why)

    def others(self, page, switch):
        """The radio button of switch's group that is not switch."""
        return next(other for other in page.switches if other.role == "radio button" and other != switch)


class SwitchesTest(AccessibilityTest):

    # Every switch and option is there by role and name, shows the stored value, can be focused and used.
    def test_switches_show_the_store(self):
        for page in PAGES:
            with self.subTest(page=page.title), self.open(page) as panel:
                self.assertEqual(panel.widgets(), list(page.widgets),
                                 "%s: the panel's labels and switches in reading order%s"
                                 % (page.title, panel.report()))
                for switch in page.switches:
                    stored = store.read(switch.account, switch.key)
                    self.assertChecked(panel, switch, stored, "after ag-tool read %s = %s" % (switch.key, stored))
                    seen = panel.states(switch.role, switch.name)
                    # Not "checkable": Qt 5.15's AT-SPI bridge does not carry it, not even a QCheckBox's.
                    wanted = {"focusable", "enabled", "sensitive"}
                    self.assertTrue(wanted <= seen, '%s: %s "%s": expected states %s, saw %s%s'
                                    % (page.title, switch.role, switch.name, sorted(wanted), sorted(seen),
                                       panel.report()))

    # Each action does what a click does: the value is stored and announced. A check box's Toggle and Press
    # turn it there and back; an option's Press selects it and the other goes off. The main switch turned
    # off disables the page's other switches.
    def test_actions_write_the_store(self):
        for page in PAGES:
            with self.subTest(page=page.title), self.open(page) as panel:
                for switch in page.switches:
                    if switch.role == "check box":
                        before = store.read(switch.account, switch.key)
                        for action, value in (("Toggle", not before), ("Press", before)):
                            self.act(panel, switch, action)
                            why = "after its %s action" % action
                            self.awaitChecked(panel, switch, value, why)
                            self.awaitStored(panel, switch, value, why)
                            if switch == page.switches[0] and page.main_switch:
                                self.assertOthersEnabled(panel, page, value, why + " on the main switch")
                    elif not store.read(switch.account, switch.key):
                        other = self.others(page, switch)
                        for chosen, dropped in ((switch, other), (other, switch)):
                            self.act(panel, chosen, "Press")
                            why = 'after the Press action of "%s"' % chosen.name
                            self.awaitChecked(panel, chosen, True, why)
                            self.awaitChecked(panel, dropped, False, why)
                            self.awaitStored(panel, chosen, True, why)
                            self.awaitStored(panel, dropped, False, why)

    def act(self, panel, switch, action):
        target = self.find(panel, switch.role, switch.name)
        names = a11y.actions(target)
        if action not in names:
            self.fail('%s: %s "%s": expected an action "%s", saw %s%s'
                      % (panel.page.title, switch.role, switch.name, action, names, panel.report()))
        events.clear()
        self.assertTrue(a11y.do_action(target, action), '%s: %s "%s": the %s action was refused%s'
                        % (panel.page.title, switch.role, switch.name, action, panel.report()))

    def assertOthersEnabled(self, panel, page, enabled, why):
        for other in page.switches[1:]:
            seen = panel.states(other.role, other.name)
            if seen is None or ("enabled" in seen) != enabled or ("sensitive" in seen) != enabled:
                self.fail('%s: %s "%s" %s: expected %s, saw %s%s'
                          % (page.title, other.role, other.name, why, "enabled" if enabled else "disabled",
                             "no such object" if seen is None else "states [%s]" % " ".join(sorted(seen)),
                             panel.report()))

    # Another process's write reaches the page: the switch announces it and shows it.
    def test_writes_elsewhere_reach_the_switches(self):
        for page in PAGES:
            with self.subTest(page=page.title), self.open(page) as panel:
                for switch in page.switches:
                    if not switch.follows_store:
                        continue
                    before = store.read(switch.account, switch.key)
                    if switch.role == "check box":
                        for value in (not before, before):
                            events.clear()
                            store.write(switch.account, switch.key, value)
                            self.awaitChecked(panel, switch, value, "after ag-tool wrote %s=%d"
                                              % (switch.key, value))
                    elif not before:
                        # An option is selected elsewhere as the page would: it on, the other off.
                        other = self.others(page, switch)
                        for chosen, dropped in ((switch, other), (other, switch)):
                            events.clear()
                            store.write(chosen.account, chosen.key, True)
                            store.write(dropped.account, dropped.key, False)
                            why = "after ag-tool wrote %s=1 %s=0" % (chosen.key, dropped.key)
                            self.awaitChecked(panel, chosen, True, why)
                            self.awaitChecked(panel, dropped, False, why)


class KeyboardTest(AccessibilityTest):

    # With the window focused, Tab moves the focus through the switches in page order; Space and Return
    # turn the focused check box, Space selects the focused option; Shift+Tab goes back.
    def test_tab_reaches_each_switch_and_space_turns_it(self):
        for page in PAGES:
            with self.subTest(page=page.title), self.open(page) as panel:
                self.tab_into(panel)
                for index, switch in enumerate(page.switches):
                    if index > 0:
                        self.press(panel, "Tab", switch)
                    before = store.read(switch.account, switch.key)
                    if switch.role == "check box":
                        for key, value in (("space", not before), ("Return", before)):
                            events.clear()
                            self.key(key)
                            why = "after %s on it" % key
                            self.awaitChecked(panel, switch, value, why)
                            self.awaitStored(panel, switch, value, why)
                    elif not before:
                        other = self.others(page, switch)
                        events.clear()
                        self.key("space")
                        self.awaitChecked(panel, switch, True, "after space on it")
                        self.awaitChecked(panel, other, False, 'after space on "%s"' % switch.name)
                        self.awaitStored(panel, switch, True, "after space on it")
                        self.awaitStored(panel, other, False, 'after space on "%s"' % switch.name)
                        # Back to the option before, which Space selects again.
                        self.press(panel, "shift+Tab", other)
                        events.clear()
                        self.key("space")
                        self.awaitChecked(panel, other, True, "after space on it")
                        self.awaitStored(panel, other, True, "after space on it")
                        self.awaitStored(panel, switch, False, 'after space on "%s"' % other.name)
                        self.press(panel, "Tab", switch)
                # Around the page: after the last comes the first, before the first the last.
                self.press(panel, "Tab", page.switches[0])
                self.press(panel, "shift+Tab", page.switches[-1])

    # With the main switch off the others are disabled, and Tab passes them by: it stays on the main
    # switch, which Return turns on; then Tab reaches the next one.
    def test_tab_skips_disabled_switches(self):
        for page in PAGES:
            if not page.main_switch:
                continue
            main, second = page.switches[:2]
            with self.subTest(page=page.title), self.open(page, seed={(main.account, main.key): False}) as panel:
                self.tab_into(panel)
                self.key("Tab")
                events.clear()
                self.key("Return")
                self.awaitChecked(panel, main, True, "after Tab and Return (the only enabled switch)")
                self.awaitStored(panel, main, True, "after Tab and Return")
                self.press(panel, "Tab", second)

    def tab_into(self, panel):
        """Focuses the window and brings the keyboard focus to the page's first switch."""
        self.focus_window(panel)
        first = panel.page.switches[0]
        focused = [switch for switch in panel.page.switches
                   if "focused" in (panel.states(switch.role, switch.name) or ())]
        # The window's activation leaves the focus nowhere on the page, or on the first switch.
        self.assertIn(focused, ([], [first]), "%s: the focus when the window is activated%s"
                      % (panel.page.title, panel.report()))
        if not focused:
            self.press(panel, "Tab", first)

    def focus_window(self, panel):
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(panel.pid)],
                               capture_output=True, text=True, timeout=TIMEOUT, env=session.environment())
        windows = found.stdout.split()
        self.assertTrue(windows, "%s: xdotool finds no visible window of pid %d: %s%s"
                        % (panel.page.title, panel.pid, found.stderr, panel.report()))
        # No window manager: the X focus is set on the window directly.
        focused = subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], capture_output=True,
                                 text=True, timeout=TIMEOUT, env=session.environment())
        self.assertEqual(focused.returncode, 0, "xdotool windowfocus: %s" % focused.stderr)

    def key(self, key):
        subprocess.run(["xdotool", "key", key], check=True, timeout=TIMEOUT, env=session.environment())

    def press(self, panel, key, switch):
        """Presses key and waits until the focus is on switch."""
        events.clear()
        self.key(key)
        why = "after %s" % key
        self.awaitEvent(panel, FOCUSED, why, role=switch.role, name=switch.name, detail1=1)
        seen = panel.states(switch.role, switch.name)
        self.assertIn("focused", seen, '%s: %s "%s" %s: expected focused, saw [%s]%s'
                      % (panel.page.title, switch.role, switch.name, why, " ".join(sorted(seen)), panel.report()))


class MentionOptionsTest(AccessibilityTest):

    # The mention options are the panel's children only while "Mentions" is on, and the panel announces
    # them as they come and go.
    def test_mention_options_come_and_go_with_mentions(self):
        panel = self.open(TWITTER, seed={("twitter", "tw-notif-mention"): False})
        options = [switch for switch in TWITTER.switches if switch.role == "radio button"]
        mentions = next(switch for switch in TWITTER.switches if switch.name == "Mentions")
        shown = list(TWITTER.widgets)
        hidden = [widget for widget in shown if widget[0] != "radio button"]
        self.assertEqual(panel.widgets(), hidden, "with Mentions off%s" % panel.report())

        box = self.find(panel, mentions.role, mentions.name)
        for on, event_type, widgets in ((True, ADDED, shown), (False, REMOVED, hidden)):
            events.clear()
            self.assertTrue(a11y.do_action(box, "Toggle"), "the Toggle action of Mentions%s" % panel.report())
            why = "after Mentions was turned %s" % ("on" if on else "off")
            self.awaitStored(panel, mentions, on, why)
            for option in options:
                self.awaitEvent(panel, event_type, why, role="panel", child_role=option.role,
                                child_name=option.name)
            self.assertEqual(panel.widgets(), widgets, "%s%s" % (why, panel.report()))


class CatalogueTest(AccessibilityTest):

    # The names are the catalogue's texts: a catalogue with other texts gives other names.
    def test_names_come_from_the_catalogue(self):
        directory = tempfile.mkdtemp(prefix="catalogues-")
        self.addCleanup(shutil.rmtree, directory)
        for name in ("twitter", "facebook", "controlpanel"):
            compile_catalogue(os.path.join(TRANSLATIONS, name + ".ts"), directory, name, other_text)
        for page in PAGES:
            with self.subTest(page=page.title), \
                    self.open(page, environment={"MLOCALE_CATALOGUE_PATH": directory}) as panel:
                expected = [(role, other_text(name)) for role, name in page.widgets]
                self.assertEqual(panel.widgets(), expected, "%s with the other catalogue%s"
                                 % (page.title, panel.report()))


def other_text(text):
    """The other catalogue's text for text: reversed, so that it contains no English word of it."""
    return text[::-1]


def compile_catalogue(source, directory, name, change):
    """Compiles source (a .ts file) with each translation replaced by change(source text) into
    directory/name.qm."""
    tree = ElementTree.parse(source)
    for message in tree.iter("message"):
        message.find("translation").text = change(message.find("source").text)
    changed = os.path.join(directory, name + ".ts")
    tree.write(changed, encoding="utf-8", xml_declaration=True)
    result = subprocess.run([LRELEASE, "-idbased", "-silent", changed, "-qm", os.path.join(directory, name + ".qm")],
                            capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise RuntimeError("lrelease %s failed: %s%s" % (changed, result.stdout, result.stderr))


if __name__ == "__main__":
    unittest.main()
