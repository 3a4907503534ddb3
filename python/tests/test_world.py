# A world made and run from Python gives pokosim's rows, counts and grids, day for day.
import signal
import subprocess
import sys
import textwrap

import numpy as np
import pandas as pd
import pytest

import pokopoko
from conftest import run_with_alarm, place_file, pokosim_bytes, pokosim_table

# Worlds as keywords, and the same as pokosim's options (a place list becomes a place file).
WORLDS = [
    pytest.param(dict(seed=3), [], id="default world"),
    pytest.param(dict(seed=4294967295, random=200), ["--random", 200], id="largest seed, crowded"),
    pytest.param(
        dict(seed=11, blue=(0, 100, 5, 95), red=(35, 0, 100, 0), yellow=(100, 100, 100, 100),
             mutation=False, meteor=False),
        ["--blue", "0,100,5,95", "--red", "35,0,100,0", "--yellow", "100,100,100,100",
         "--mutation", "off", "--meteor", "off"],
        id="conditions and switches"),
    pytest.param(dict(seed=5, place=[(3, 4, 1), (-5, 30, 2), (34, 24, 3), (10, 10, 2)], random=12),
                 "PLACE", id="place list, margins, then random"),
    pytest.param(dict(seed=5, place=[]), "PLACE", id="empty place list: an empty field"),
]


def pokosim_args(tmp_path, keywords, extra):
    if extra == "PLACE":
        extra = ["--place", place_file(tmp_path, keywords["place"])]
        if "random" in keywords:
            extra += ["--random", keywords["random"]]
    return ["--seed", keywords["seed"], *extra]


@pytest.mark.parametrize("keywords, extra", WORLDS)
def test_run_gives_pokosims_rows(tmp_path, keywords, extra):
    days = 400  # past day 120, so meteors may fall where they are on
    expected = pokosim_table(*pokosim_args(tmp_path, keywords, extra), "--days", days)
    got = pokopoko.World(**keywords).run(days)
    pd.testing.assert_frame_equal(got, expected)


def test_runs_in_pieces_join_into_one_run():
    # Each run's first row is the world as the previous one left it. With seed 1 a strike
    # starts on day 323, the last day of the third piece: its impact steps and crater come in
    # the fourth.
    whole = pokosim_table("--seed", 1, "--days", 700)
    assert whole["meteor"][323] == 1
    world = pokopoko.World(seed=1)
    pieces = [world.run(0), world.run(1), world.run(322), world.run(377)]
    joined = pd.concat([pieces[0]] + [p.iloc[1:] for p in pieces[1:]], ignore_index=True)
    pd.testing.assert_frame_equal(joined, whole)


def test_step_and_properties_follow_the_census():
    rows = pokosim_table("--seed", 8, "--days", 500)
    world = pokopoko.World(seed=8)
    for day in (0, 1, 137, 500):
        world.step(day - world.day)
        row = rows.iloc[day]
        assert world.day == row["day"]
        assert world.counts == {"total": row["total"], "blue": row["blue"], "red": row["red"],
                                "yellow": row["yellow"]}
        assert (world.food, world.growth) == (row["food"], row["growth"])


def read_dump(text):
    blocks = {}
    lines = text.splitlines()
    for start in (0, 26, 52):
        base = 16 if lines[start] == "world" else 10
        blocks[lines[start]] = np.array(
            [[int(v, base) for v in line.split()] for line in lines[start + 1:start + 26]],
            dtype=np.uint8)
    return blocks


def test_grids_are_pokosims_dump(tmp_path):
    dump = tmp_path / "dump.txt"
    pokosim_bytes("--seed", 12, "--days", 250, "--dump", dump)
    expected = read_dump(dump.read_text())
    world = pokopoko.World(seed=12)
    world.step(250)
    grids = world.grids()
    np.testing.assert_array_equal(grids["cell"], expected["world"])
    np.testing.assert_array_equal(grids["timer"], expected["timer"])
    np.testing.assert_array_equal(grids["grass"], expected["grass"])
    # Kind and stage spelt out from the cell byte.
    cell = expected["world"]
    occupied = (cell & 1) == 1
    kind = np.select([cell & 0x0F == 3, cell & 0x0F == 5, cell & 0x0F == 9], [1, 2, 3], 0)
    np.testing.assert_array_equal(grids["kind"], kind)
    np.testing.assert_array_equal(grids["stage"], np.where(occupied, (cell >> 5) & 3, 0))
    assert set(np.unique(grids["stage"])) <= {0, 1, 2, 3} and (grids["stage"] > 0).any()


def test_writing_to_grids_leaves_the_world_alone():
    world = pokopoko.World(seed=13)
    world.step(50)
    before = world.grids()
    scribbled = world.grids()
    for array in scribbled.values():
        array[...] = 0x77
    for name, array in world.grids().items():
        np.testing.assert_array_equal(array, before[name])
    # And the run goes on as pokosim's.
    expected = pokosim_table("--seed", 13, "--days", 150).iloc[50:].reset_index(drop=True)
    pd.testing.assert_frame_equal(world.run(100), expected)


def test_placed_turtles_are_adults_at_their_cells():
    world = pokopoko.World(seed=1, place=[(0, 0, 1), (34, 24, 3), (17, 12, 2)])
    grids = world.grids()
    assert grids["kind"][0, 0] == 1 and grids["kind"][24, 34] == 3 and grids["kind"][12, 17] == 2
    assert (grids["stage"] == 3).sum() == 3 and world.counts["total"] == 3


def test_clock_seeded_worlds_differ():
    # Without a seed the clock's nanoseconds seed the world, as in the game: two worlds made
    # one after the other place their turtles differently (the same 30 cells and kinds by
    # chance is beyond any real chance).
    first = pokopoko.World().grids()["kind"]
    second = pokopoko.World().grids()["kind"]
    assert (first > 0).sum() == 30 and not np.array_equal(first, second)


# A run's table grows with its days: with the address space held to what the child has now
# plus 1 GiB, a run of more days than could ever be held runs until an alarm stops it.
LONG_RUN = textwrap.dedent("""
    import resource, signal
    import pokopoko
    world = pokopoko.World(seed=1)
    world.run(10)
    with open("/proc/self/status") as status:
        size = next(int(line.split()[1]) for line in status if line.startswith("VmSize:"))
    resource.setrlimit(resource.RLIMIT_AS, (size * 1024 + 2**30, resource.RLIM_INFINITY))
    signal.signal(signal.SIGALRM, signal.default_int_handler)
    signal.setitimer(signal.ITIMER_REAL, 0.5)
    try:
        world.run({days})
        print("finished")
    except KeyboardInterrupt:
        print("interrupted", world.day != 10)
""")


@pytest.mark.parametrize("days", [10**9, 2**63 - 1])
def test_a_run_holds_only_the_days_it_ran(days):
    done = subprocess.run([sys.executable, "-c", LONG_RUN.format(days=days)],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["interrupted", "True"]


@pytest.mark.parametrize("call", ["step", "run"])
def test_a_running_world_is_not_stepped_from_a_signal_handler(tmp_path, call):
    # A handler that runs between two days of run() may look at the world and save it; stepping
    # it would leave gaps in the run's table, and is refused.
    world = pokopoko.World(seed=1)
    refusals, saved = [], []

    def handler(signum, frame):
        if not saved:
            world.save(tmp_path / "between.poko")
            saved.append(world.day)
        try:
            getattr(world, call)(1)
        except RuntimeError as refused:
            refusals.append(str(refused))

    rows = run_with_alarm(world, 6000, handler)
    assert refusals and all(r.startswith(call + ": the World is running days") for r in refusals)
    expected = pokosim_table("--seed", 1, "--days", 6000)
    pd.testing.assert_frame_equal(rows, expected)
    # What was saved between two days is the world of that day's row.
    day = saved[0]
    assert 0 < day < 6000
    between = pokopoko.World.load(tmp_path / "between.poko")
    row = expected.iloc[day]
    assert between.day == day
    assert between.counts == {k: row[k] for k in ("total", "blue", "red", "yellow")}
    # Once the run is over the world steps again.
    world.step(1)
    assert world.day == 6001
