#!/usr/bin/python3
"""Plays a whole game with keys alone and reads the board through the AT-SPI bus, as a screen
reader would: start, choose each kind, place thirty turtles, run and pause, save (Ctrl+S, the file
dialog answered by keys), open a world saved as a meteor was about to strike (Ctrl+O) and watch
the strike, then open the saved game again. Every counter is read by its name as the game goes,
the field's description agrees with them, the run's news is read from the board window, and no
node of the board is nameless.

Usage: atspi_play.py POKOPOKO [--lang ja|en] [--tree FILE]; run on an X server with a session bus
and the AT-SPI bus launched (tests/atspi-play.sh does both). --tree writes the board's tree (role,
name and description of each node, indented) once the thirty turtles stand on it."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

options = argparse.ArgumentParser()
options.add_argument("game")
options.add_argument("--lang", choices=("ja", "en"), default="ja")
options.add_argument("--tree")
args = options.parse_args()
japanese = args.lang == "ja"
# A world saved by pokosim on the day a strike began: opened, it strikes as soon as time starts.
strike_world = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data", "format1",
                            "pokosim-strike-frame2.poko")

# What the board's nodes read, in the game's language.
if japanese:
    WORDS = {
        "total": r"合計 (\d+) 匹", "kind": r"%s (\d+) 匹", "day": r"(\d+) 日目",
        "field": "フィールド", "clear": "再配置", "separator": "、", "save": "ワールドを保存", "open": "ワールドを開く",
        "started": "スタートしました", "paused": "一時停止しました", "strike": "隕石が落ちてきます",
        "timeline": "タイムライン", "shown": r"(\d+) 日目（(\d+) 日目まで）",
    }
else:
    WORDS = {
        "total": r"Total (\d+)", "kind": r"%s (\d+)", "day": r"Day (\d+)",
        "field": "Field", "clear": "Clear", "separator": ", ", "save": "Save the World", "open": "Open a World",
        "started": "Started", "paused": "Paused", "strike": "A meteor is falling",
        "timeline": "Timeline", "shown": r"Day (\d+) \(to day (\d+)\)",
    }
KINDS = ("Blue", "Red", "Yellow")


def fail(message):
    print("atspi_play: " + message, file=sys.stderr)
    app = application()
    if app is not None:
        for n in nodes(app):
            print("  %s %r %r" % (n.getRoleName(), n.name, n.description), file=sys.stderr)
    sys.exit(1)


def nodes(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


def write_tree(node, out, depth=0):
    out.write("%s%s %r %r\n" % ("  " * depth, node.getRoleName(), node.name, node.description))
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            write_tree(child, out, depth + 1)


def wait_for(what, find, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found:
            return found
        time.sleep(0.1)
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


def matching(app, role, pattern):
    for n in nodes(app):
        if n.getRole() == role and re.fullmatch(pattern, n.name):
            return n
    return None


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def tab_to(node, what, back=False):
    for _ in range(12):
        if focused(node):
            return
        keys("shift+Tab" if back else "Tab")
        time.sleep(0.1)
    fail("Tab never reaches " + what)


def game_windows():
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid),
                           "--name", "."], capture_output=True, text=True, timeout=10).stdout.split()


def focus_window():
    """Gives the game's visible window the keyboard, as a window manager gives a new window."""
    for window in game_windows():
        # A window going away as it is asked (a closing dialog, a tip) never answers: let it go.
        try:
            subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False, timeout=3)
        except subprocess.TimeoutExpired:
            pass


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "30", *names], check=True, timeout=30)
    time.sleep(0.1)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True, timeout=30)
    time.sleep(0.1)


class Board:
    """The board's counters, field and window as a screen reader finds them."""

    def __init__(self, app):
        self.app = app
        self.window = wait_for("board window", lambda: next(
            (n for n in nodes(app) if n.getRole() == pyatspi.ROLE_FRAME), None))
        self.total = wait_for("total counter",
                              lambda: matching(app, pyatspi.ROLE_LABEL, WORDS["total"]))
        self.kinds = [wait_for(kind + " counter", lambda kind=kind: matching(
            app, pyatspi.ROLE_LABEL, WORDS["kind"] % kind)) for kind in KINDS]
        self.day = wait_for("day counter", lambda: matching(app, pyatspi.ROLE_LABEL, WORDS["day"]))
        self.field = wait_for("field", lambda: named(app, pyatspi.ROLE_IMAGE, WORDS["field"]))
        # The run button, whichever of 再配置 (Clear), Start and Stop it reads.
        self.run = wait_for("run button", lambda: next(
            (n for n in nodes(app) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and
             n.name in ("Start", "Stop", WORDS["clear"])), None))

    def read(self):
        """The counters as read: (day, total, [blue, red, yellow]); each name must hold its
        number in the language's words, and the field's description the same counters."""
        names = [self.day.name, self.total.name] + [k.name for k in self.kinds]
        patterns = [WORDS["day"], WORDS["total"]] + [WORDS["kind"] % k for k in KINDS]
        numbers = []
        for name, pattern in zip(names, patterns):
            found = re.fullmatch(pattern, name)
            if not found:
                fail("a counter reads %r, not %s" % (name, pattern))
            numbers.append(int(found.group(1)))
        description = self.field.description.split("\n")[0]
        if description != WORDS["separator"].join(names):
            # A day may have passed between the readings: read once more before judging.
            again = [self.day.name, self.total.name] + [k.name for k in self.kinds]
            if again == names:
                fail("the field reads %r, the counters %r" % (description, names))
            return self.read()
        return numbers[0], numbers[1], numbers[2:]

    def news(self):
        return self.window.description


def wait_counts(board, what, check, seconds=10):
    end = time.time() + seconds
    read = None
    while time.time() < end:
        read = board.read()
        if check(*read):
            return read
        time.sleep(0.1)
    fail("%s: the counters read day %d, total %d, kinds %r" % ((what,) + read))


def answer_file_dialog(key, title, path):
    """Opens a file dialog by its key on the board and answers it by keys: the whole path typed
    into its file name, then Enter."""
    for attempt in range(3):
        # The keyboard is the board's again, as a window manager gives it back.
        focus_window()
        time.sleep(0.2)
        keys(key)
        end = time.time() + 5
        while time.time() < end and named(app, pyatspi.ROLE_DIALOG, title) is None:
            time.sleep(0.1)
        if named(app, pyatspi.ROLE_DIALOG, title) is not None:
            break
    else:
        fail("no file dialog " + title + " after " + key)
    time.sleep(0.3)
    focus_window()
    keys("ctrl+a")
    type_text(path)
    keys("Return")
    wait_for("the file dialog closing", lambda: named(app, pyatspi.ROLE_DIALOG, title) is None)


home = tempfile.mkdtemp(prefix="atspi-play-")
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1", HOME=home,
           XDG_CONFIG_HOME=os.path.join(home, ".config"))
process = subprocess.Popen([args.game, "--lang", args.lang], env=env)
try:
    app = wait_for("game on the AT-SPI bus", application)
    wait_for("start screen", lambda: named(app, pyatspi.ROLE_DIALOG, ""))
    # The start screen has the focus, as a window manager gives it; Enter starts.
    focus_window()
    time.sleep(0.5)
    keys("Return")
    blue = wait_for("Blue radio button", lambda: named(app, pyatspi.ROLE_RADIO_BUTTON, "Blue"))
    board = Board(app)
    if board.read() != (0, 0, [0, 0, 0]):
        fail("a new board does not read zeros: %r" % (board.read(),))
    # Tab to the kinds; the arrows choose each in turn, read back as checked.
    time.sleep(0.5)
    focus_window()
    tab_to(blue, "the kinds")
    for kind, key in (("Red", "Right"), ("Yellow", "Right"), ("Blue", "Right")):
        keys(key)
        radio = named(app, pyatspi.ROLE_RADIO_BUTTON, kind)
        if not radio.getState().contains(pyatspi.STATE_CHECKED):
            fail(kind + " is not checked after " + key)
    # On to the field (after the run button): thirty turtles, kinds in turn by 1-3, five a row,
    # each read on the counters as it lands.
    tab_to(board.field, "the field")
    placed = [0, 0, 0]
    for i in range(30):
        kind = i % 3
        keys(str(1 + kind), "space")
        placed[kind] += 1
        wait_counts(board, "turtle %d placed" % (i + 1),
                    lambda day, total, kinds: day == 0 and total == i + 1 and kinds == placed)
        keys("Right", "Right")
        if i % 5 == 4:
            keys("Down", "Down", *["Left"] * 10)
    if args.tree:
        with open(args.tree, "w", encoding="utf-8") as out:
            write_tree(app, out)
    # Back to the run button, which now starts time; the board tells that it started.
    keys("shift+Tab")
    if not focused(board.run) or board.run.name != "Start":
        fail("shift+Tab does not go back from the field to Start")
    keys("space")
    wait_for("the news that time started", lambda: board.news() == WORDS["started"])
    days = []
    while len(days) < 3 or days[-1] < 3:
        day, total, kinds = board.read()
        if days and day < days[-1]:
            fail("the day went back from %d to %d" % (days[-1], day))
        days.append(day)
        time.sleep(0.1)
        if len(days) > 200:
            fail("the days stand still at %d" % day)
    # The same button stops time; the counters then hold still and add up.
    keys("space")
    wait_for("the news of the pause", lambda: board.news() == WORDS["paused"])
    time.sleep(0.3)
    kept = board.read()
    if kept[1] != sum(kept[2]) or kept[0] < 3:
        fail("paused, the counters read day %d, total %d, kinds %r" % kept)
    print("paused: day %d, total %d, kinds %r" % kept)

    # The timeline by keys: 表示 → タイムライン, its bar read as the day shown and the latest day;
    # a day back with the left arrow and the counters are that day's; End and Escape come back.
    keys("alt+v", "t")
    bar = wait_for("the timeline's bar", lambda: next(
        (n for n in nodes(app) if n.getRole() == pyatspi.ROLE_SCROLL_BAR and n.name == WORDS["timeline"]),
        None))
    def bar_reads():
        found = re.fullmatch(WORDS["shown"], bar.description)
        if not found:
            fail("the timeline's bar reads %r, not %s" % (bar.description, WORDS["shown"]))
        return int(found.group(1)), int(found.group(2))
    if bar_reads() != (kept[0], kept[0]):
        fail("the timeline reads %r on day %d" % (bar_reads(), kept[0]))
    if not focused(bar):
        tab_to(bar, "the timeline's bar")
    keys("Left")
    wait_for("the bar a day back", lambda: bar_reads() == (kept[0] - 1, kept[0]))
    back = wait_counts(board, "the day before", lambda day, total, kinds: day == kept[0] - 1)
    print("timeline: %s; %s" % (bar.description, board.day.name))
    keys("End")
    wait_for("the bar on the latest day", lambda: bar_reads() == (kept[0], kept[0]))
    wait_counts(board, "the latest day again", lambda *read: read == kept)
    keys("Escape")
    focus_window()

    # Saved by keys: Ctrl+S, the whole path typed into the dialog.
    saved = os.path.join(home, "played.poko")
    answer_file_dialog("ctrl+s", WORDS["save"], saved)
    wait_for("the saved file", lambda: os.path.isfile(saved) and os.path.getsize(saved) > 0)

    # A world saved as a meteor was about to strike, opened by keys: it stands still until Start,
    # then the strike is told, the button waits for it and time runs on after it.
    answer_file_dialog("ctrl+o", WORDS["open"], strike_world)
    opened = wait_counts(board, "the strike world opened", lambda day, total, kinds: day > 120)
    time.sleep(0.3)
    if board.read() != opened:
        fail("an opened world does not stand still")
    focus_window()
    tab_to(board.run, "Start")
    keys("space")
    wait_for("the news of the strike", lambda: board.news() == WORDS["strike"], seconds=5)
    wait_for("the button waiting for the strike",
             lambda: not board.run.getState().contains(pyatspi.STATE_SENSITIVE), seconds=5)
    wait_for("the button back after the strike",
             lambda: board.run.getState().contains(pyatspi.STATE_SENSITIVE), seconds=20)
    wait_counts(board, "days after the strike", lambda day, total, kinds: day > opened[0] + 2)
    focus_window()
    tab_to(board.run, "Stop")
    keys("space")
    wait_for("the news of the pause", lambda: board.news() == WORDS["paused"])

    # The saved game opens again as it was saved.
    answer_file_dialog("ctrl+o", WORDS["open"], saved)
    wait_counts(board, "the saved game opened", lambda *read: read == kept)
    print("counters: " + "; ".join(n.name for n in [board.day, board.total] + board.kinds))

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
    shutil.rmtree(home, ignore_errors=True)
