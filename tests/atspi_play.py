#!/usr/bin/python3
"""Plays a game with keys alone and reads the board through the AT-SPI bus, as a screen reader
would: start, choose each kind, place turtles, run; every counter is read by its name and no
node of the board is nameless.

Usage: atspi_play.py POKOPOKO [--lang ja|en]; run on an X server with a session bus and the
AT-SPI bus launched (tests/atspi-play.sh does both)."""
import os
import subprocess
import sys
import time

import pyatspi

game = sys.argv[1]
lang = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--lang" else "ja"
japanese = lang == "ja"


def fail(message):
    print("atspi_play: " + message, file=sys.stderr)
    app = application()
    if app is not None:
        for n in nodes(app):
            print("  %s %r" % (n.getRoleName(), n.name), file=sys.stderr)
    sys.exit(1)


def nodes(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


def wait_for(what, find, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found:
            return found
        time.sleep(0.2)
    fail("no " + what)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name and "pokopoko" in app.name.lower():
            return app
    return None


def named(app, role, prefix):
    for n in nodes(app):
        if n.getRole() == role and n.name.startswith(prefix):
            return n
    return None


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def tab_to(node, what):
    for _ in range(10):
        if focused(node):
            return
        keys("Tab")
        time.sleep(0.2)
    fail("Tab never reaches " + what)


def focus_window():
    """Gives the game's visible window the keyboard, as a window manager gives a new window."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                          "--name", "."], capture_output=True, text=True, timeout=10).stdout.split()
    for window in ids:
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False, timeout=10)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True)
    time.sleep(0.15)


env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
process = subprocess.Popen([game, "--lang", lang], env=env)
try:
    app = wait_for("game on the AT-SPI bus", application)
    wait_for("start screen", lambda: named(app, pyatspi.ROLE_DIALOG, ""))
    # The start screen has the focus, as a window manager gives it; Enter starts.
    focus_window()
    time.sleep(0.5)
    keys("Return")
    blue = wait_for("Blue radio button", lambda: named(app, pyatspi.ROLE_RADIO_BUTTON, "Blue"))
    total_prefix = "合計" if japanese else "Total"
    # Tab to the kinds; the arrows choose each in turn, read back as checked.
    time.sleep(0.5)
    focus_window()
    tab_to(blue, "the kinds")
    for kind, key in (("Red", "Right"), ("Yellow", "Right"), ("Blue", "Right")):
        keys(key)
        radio = named(app, pyatspi.ROLE_RADIO_BUTTON, kind)
        if not radio.getState().contains(pyatspi.STATE_CHECKED):
            fail(kind + " is not checked after " + key)
    # On to the field (after the run button): thirty turtles, kinds in turn, five a row.
    tab_to(named(app, pyatspi.ROLE_IMAGE, "フィールド" if japanese else "Field"), "the field")
    for i in range(30):
        keys(str(1 + i % 3), "space", "Right", "Right")
        if i % 5 == 4:
            keys("Down", "Down", *["Left"] * 10)
    total = wait_for("total of 30", lambda: named(app, pyatspi.ROLE_LABEL, total_prefix + " 30"))
    # Back to the run button, which now starts time.
    run = named(app, pyatspi.ROLE_PUSH_BUTTON, "Start")
    keys("shift+Tab")
    if not focused(run):
        fail("shift+Tab does not go back from the field to Start")
    keys("space")
    day_prefix = "1 日目" if japanese else "Day 1"
    wait_for("a day passing", lambda: named(app, pyatspi.ROLE_LABEL, day_prefix))
    # Every counter is read by its name, with a number.
    counters = [n for n in nodes(app) if n.getRole() == pyatspi.ROLE_LABEL and n.name and
                any(c.isdigit() for c in n.name)]
    prefixes = [total_prefix, "Blue", "Red", "Yellow"]
    for prefix in prefixes:
        if not any(n.name.startswith(prefix) for n in counters):
            fail("no counter reads " + prefix)
    print("counters: " + "; ".join(sorted(n.name for n in counters)))
    # No node of the board is nameless, but for the panels and the menu bar's containers.
    unnamed = [
        n for n in nodes(app)
        if not n.name and n.getRole() not in (
            pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL, pyatspi.ROLE_MENU_BAR, pyatspi.ROLE_SEPARATOR,
            pyatspi.ROLE_APPLICATION)
    ]
    if unnamed:
        fail("nameless: " + ", ".join(n.getRoleName() for n in unnamed))
    fillers = [n for n in nodes(app) if n.getRole() == pyatspi.ROLE_FILLER and n.childCount == 0]
    if fillers:
        fail("%d childless fillers" % len(fillers))
    print("atspi_play: ok")
finally:
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
