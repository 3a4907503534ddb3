# A world goes back to any day of its past exactly, and branches from there as pokosim would
# continue the world saved at that point.
import pathlib
import struct
import zlib

import numpy as np
import pandas as pd
import pytest

import pokopoko
from conftest import run_with_alarm, pokosim_bytes, pokosim_table

CORPUS = pathlib.Path(__file__).resolve().parents[2] / "fuzz" / "world_corpus"

DAY, ORIGIN, CHECKSUM = 9045, 9063, 11572  # offsets in a saved world of the current format


def saved_bytes(world, tmp_path):
    path = tmp_path / "now.poko"
    world.save(path)
    return path.read_bytes()


def late_world(tmp_path, shift):
    """pokosim's world of seed 1 on day 300 with its day count and graph origin moved on by
    `shift` days: the same world, late in the count (seed 1 starts a strike on day 323)."""
    path = tmp_path / "late.poko"
    pokosim_bytes("--seed", 1, "--days", 300, "--save", path)
    data = bytearray(path.read_bytes())
    for offset in (DAY, ORIGIN):
        struct.pack_into("<i", data, offset, struct.unpack_from("<i", data, offset)[0] + shift)
    struct.pack_into("<I", data, CHECKSUM, zlib.crc32(bytes(data[:CHECKSUM])))
    path.write_bytes(bytes(data))
    return path


# How a world is made, how many days it runs, a day a strike starts on, and the days it goes
# back to (each earlier than the one before: the days after a day gone back to are forgotten).
RUNS = [
    pytest.param(lambda tmp: pokopoko.World(seed=1), 1000, 323, [900, 324, 323, 300, 0],
                 id="seeded, back into and before a strike"),
    pytest.param(lambda tmp: pokopoko.World.load(late_world(tmp, 99_600)), 500, 99_923,
                 [350, 0, 99_999, 99_924, 99_900],
                 id="across the wrap of the day count, a strike before it"),
    pytest.param(lambda tmp: pokopoko.World.load(CORPUS / "seed3-strike.poko"), 400, 283,
                 [300, 243, 242], id="loaded inside a strike"),
    pytest.param(lambda tmp: pokopoko.World.load(CORPUS / "placing.poko"), 300, 126,
                 [299, 1, 0], id="loaded while placing"),
]


@pytest.mark.parametrize("make, days, strike, back", RUNS)
def test_running_the_same_days_again_repeats_them(tmp_path, make, days, strike, back):
    world = make(tmp_path)
    first_day = world.day
    rows = world.run(days)
    assert rows["meteor"][rows["day"] == strike].tolist() == [1]
    end = saved_bytes(world, tmp_path)
    for day in back:
        world.rewind(day)
        assert world.day == day
        gone = int(np.flatnonzero(rows["day"].to_numpy() == day)[-1])
        again = world.run(days - gone)
        pd.testing.assert_frame_equal(again, rows.iloc[gone:].reset_index(drop=True))
        assert saved_bytes(world, tmp_path) == end
    # The whole past is still there: its first day comes back as the world was made or loaded.
    world.rewind(first_day)
    pd.testing.assert_frame_equal(world.run(days), rows)


def test_in_a_past_longer_than_the_day_count_a_day_is_its_latest(tmp_path):
    # Days 0..99999, then 0..60 again: day 30 is the one 100,030 days on.
    world = pokopoko.World(seed=9, meteor=False)
    world.step(100_030)
    day30 = saved_bytes(world, tmp_path)
    world.step(30)
    world.rewind(30)
    assert saved_bytes(world, tmp_path) == day30
    world.rewind(99_999)  # still there, before it
    assert world.day == 99_999


def test_a_strike_in_the_past_is_where_it_was(tmp_path):
    # The rows above already hold seed 1's strike on day 323; going back into it brings back
    # the strike's frames to come, not only its world.
    world = pokopoko.World(seed=1)
    world.step(324)
    inside = saved_bytes(world, tmp_path)
    assert struct.unpack_from("<B", inside, 9068)[0] in (2, 3, 4)
    world.step(100)
    world.rewind(324)
    assert saved_bytes(world, tmp_path) == inside
    world.rewind(323)
    assert world.run(0)["meteor"][0] == 1  # the day it started shows it, as pokosim's row does


def test_a_clock_seeded_world_comes_back_as_it_was(tmp_path):
    # Its clock seeds the stream again every tenth day: each seed is kept with the past.
    world = pokopoko.World()
    days = {}
    for day in range(0, 301):
        if day:
            world.step()
        if day in (0, 9, 10, 11, 137, 250, 300):
            days[day] = saved_bytes(world, tmp_path)
    assert days[0][9073] == 0  # on the clock
    for day in sorted(days, reverse=True):
        world.rewind(day)
        assert saved_bytes(world, tmp_path) == days[day], day


def test_changed_conditions_are_part_of_the_past(tmp_path):
    world = pokopoko.World(seed=2)
    world.step(410)
    before = saved_bytes(world, tmp_path)
    world.set_conditions(red=(0, 0, 0, 0), meteor=False)
    changed = saved_bytes(world, tmp_path)
    world.step(5)
    day415 = saved_bytes(world, tmp_path)
    world.step(300)
    # The change is run again on the way to a later day (from a world kept before it); on its
    # own day, the world is back as that day left it, before the change.
    world.rewind(415)
    assert saved_bytes(world, tmp_path) == day415
    world.rewind(410)
    assert saved_bytes(world, tmp_path) == before
    assert before != changed
    # And without the change, the days that follow are the unchanged run's.
    expected = pokosim_table("--seed", 2, "--days", 600).iloc[410:].reset_index(drop=True)
    pd.testing.assert_frame_equal(world.run(190), expected)


def branch_of(tmp_path, world):
    world.rewind(500)
    world.set_conditions(red=(0, 0, 0, 0))
    world.save(tmp_path / "branch.poko")
    return world.run(300)


@pytest.mark.parametrize("meteor", [True, False])
def test_a_branch_goes_on_as_pokosim_continues_its_saved_world(tmp_path, meteor):
    world = pokopoko.World(seed=4, meteor=meteor)
    original = world.run(1000)
    rows = branch_of(tmp_path, world)
    expected = pokosim_bytes("--load", tmp_path / "branch.poko", "--days", 300)
    assert rows.to_csv(index=False, lineterminator="\n").encode() == expected
    # The branch differs from the original future, which is gone.
    assert not rows.equals(original.iloc[500:801].reset_index(drop=True))
    with pytest.raises(ValueError):
        world.rewind(801)
    # The world it branched from is the day's own: the same file as a world run to day 500
    # and changed there.
    unbroken = pokopoko.World(seed=4, meteor=meteor)
    unbroken.step(500)
    unbroken.set_conditions(red=(0, 0, 0, 0))
    unbroken.save(tmp_path / "unbroken.poko")
    assert (tmp_path / "unbroken.poko").read_bytes() == (tmp_path / "branch.poko").read_bytes()


def test_set_conditions_changes_only_what_it_is_given(tmp_path):
    world = pokopoko.World(seed=6, blue=(1, 2, 3, 4), mutation=False)
    world.step(50)
    world.set_conditions(yellow=(9, 8, 7, 6), meteor=False)
    world.save(tmp_path / "changed.poko")
    # Blue and mutation as made, red as by default, yellow and meteor as set: value / 100 in
    # single precision, as the condition window sets them.
    data = (tmp_path / "changed.poko").read_bytes()
    conditions = struct.unpack_from("<12f", data, 8995)
    percent = np.array([1, 2, 3, 4, 100, 30, 50, 30, 9, 8, 7, 6], dtype=np.float32)
    assert conditions == tuple((percent / np.float32(100)).tolist())
    assert (data[9043], data[9044]) == (0, 0)
    expected = pokosim_table("--load", tmp_path / "changed.poko", "--days", 200)
    pd.testing.assert_frame_equal(world.run(200), expected)


# Refusals of rewind(): a day outside the past, or not a whole number.
def test_a_day_outside_the_past_is_refused(tmp_path):
    world = pokopoko.World.load(late_world(tmp_path, 99_600))
    world.step(300)  # days 99900..99999, then 0..200
    outside = [99_899, 201, 99_000, -1, 100_000, 2**64, -(2**80)]
    for day in outside:
        with pytest.raises(ValueError) as refused:
            world.rewind(day)
        assert str(refused.value) == (f"rewind: day {day} is not in the World's past, which "
                                      "runs from day 99900 to day 200")
    world.rewind(np.int64(150))
    with pytest.raises(ValueError, match=r"day 151 is not .* from day 99900 to day 150$"):
        world.rewind(151)
    assert world.day == 150


@pytest.mark.parametrize("day, type_name", [
    (150.0, "float"), ("150", "str"), (None, "NoneType"), (True, "bool"), (np.bool_(False), "bool_"),
])
def test_a_day_that_is_not_a_whole_number_is_refused(day, type_name):
    world = pokopoko.World(seed=1)
    world.step(200)
    with pytest.raises(TypeError) as refused:
        world.rewind(day)
    assert str(refused.value) == f"day: expected a whole number, got {type_name}"
    assert world.day == 200


@pytest.mark.parametrize("keywords", [
    dict(red=(0, 0, 101, 0)),
    dict(blue=(-1, 0, 0, 0)),
    dict(yellow=(1, 2, 3)),
    dict(blue=(1, 2, 3, 4), red=(1, 2, 3, 4, 5)),  # the good one is not kept either
    dict(red="0,0,0,0"),
    dict(red=(0, 0, 0.5, 0)),
    dict(red=(0, 0, True, 0)),
    dict(mutation=1),
    dict(meteor="off"),
])
def test_bad_conditions_are_refused_as_world_refuses_them(tmp_path, keywords):
    with pytest.raises((ValueError, TypeError)) as made:
        pokopoko.World(seed=1, **keywords)
    world = pokopoko.World(seed=1)
    world.step(30)
    before = saved_bytes(world, tmp_path)
    with pytest.raises(made.type) as refused:
        world.set_conditions(**keywords)
    assert str(refused.value) == str(made.value)
    assert saved_bytes(world, tmp_path) == before
    # Nothing was recorded either: the next days are those of the unchanged world.
    expected = pokosim_table("--seed", 1, "--days", 100).iloc[30:].reset_index(drop=True)
    pd.testing.assert_frame_equal(world.run(70), expected)


@pytest.mark.parametrize("name, call", [
    ("rewind", lambda world: world.rewind(1)),
    ("set_conditions", lambda world: world.set_conditions(red=(0, 0, 0, 0))),
])
def test_a_running_world_is_not_taken_back_from_a_signal_handler(name, call):
    world = pokopoko.World(seed=1)
    refusals = []

    def handler(signum, frame):
        try:
            call(world)
        except RuntimeError as refused:
            refusals.append(str(refused))

    rows = run_with_alarm(world, 6000, handler)
    assert refusals and all(r.startswith(name + ": the World is running days") for r in refusals)
    pd.testing.assert_frame_equal(rows, pokosim_table("--seed", 1, "--days", 6000))
