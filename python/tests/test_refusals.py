# Bad input is refused with pokosim's own words: ValueError, or OSError for a file that cannot
# be read; Python's own mistakes (a float for a count, a string for a switch) are TypeError.
import numpy as np
import pytest

import pokopoko
from conftest import pokosim_refusal

# Keywords of World() or batch(), the pokosim arguments that mean the same, and a place list
# that becomes pokosim's file "place".
REFUSED = [
    ("World", dict(blue=(101, 50, 100, 70)), ["--blue", "101,50,100,70"]),
    ("World", dict(red=(1, 2, 3)), ["--red", "1,2,3"]),
    ("World", dict(yellow=(0, 0, 0, 0, 0)), ["--yellow", "0,0,0,0,0"]),
    ("World", dict(yellow=(-1, 0, 0, 0)), ["--yellow", "-1,0,0,0"]),
    ("World", dict(seed=-1), ["--seed", "-1"]),
    ("World", dict(seed=2**32), ["--seed", str(2**32)]),
    ("World", dict(seed=10**30), ["--seed", str(10**30)]),
    ("World", dict(random=876), ["--random", "876"]),
    ("World", dict(place=[(1, 2, 4)]), ["--place", "place"]),
    ("World", dict(place=[(1, 2, 1), (0, 0, 2), (1, 2, 3)]), ["--place", "place"]),
    ("World", dict(place=[(3, 3, 1), (41, 0, 1)]), ["--place", "place"]),
    ("World", dict(place=[(0, -6, 1)]), ["--place", "place"]),
    ("World", dict(place=[(1, 2)]), ["--place", "place"]),
    ("World", dict(place=[(0, 0, 1)], random=875), ["--place", "place", "--random", "875"]),
    ("batch", dict(runs=0), ["--runs", "0"]),
    ("batch", dict(runs=2**32 + 1), ["--runs", str(2**32 + 1)]),
    ("batch", dict(jobs=0), ["--jobs", "0"]),
    ("batch", dict(days=-1), ["--days", "-1"]),
    ("batch", dict(sweep={"green.at": range(3)}), ["--sweep", "green.at=0:2:1"]),
    ("batch", dict(sweep={"red.at": range(50, 111, 20)}), ["--sweep", "red.at=50:110:20"]),
    ("batch", dict(sweep={"red.at": range(60, 10, -10)}), ["--sweep", "red.at=60:20:-10"]),
    ("batch", dict(sweep={"meteor": [0, 1]}, meteor=False),
     ["--sweep", "meteor=0:1:1", "--meteor", "off"]),
    ("batch", dict(sweep={"mutation": range(3)}), ["--sweep", "mutation=0:2:1"]),
    ("batch", dict(runs=500000, sweep={"red.at": range(101), "blue.at": range(101)}),
     ["--runs", "500000", "--sweep", "red.at=0:100:1", "--sweep", "blue.at=0:100:1"]),
]


def place_text(keywords):
    return "".join(" ".join(map(str, turtle)) + "\n" for turtle in keywords.get("place", []))


@pytest.mark.parametrize("call, keywords, args", REFUSED,
                         ids=[f"{c}-{a[0]}-{a[1]}"[:60] for c, _, a in REFUSED])
def test_refusals_are_pokosims(tmp_path, call, keywords, args):
    (tmp_path / "place").write_text(place_text(keywords))
    expected = pokosim_refusal(*args, cwd=tmp_path)
    with pytest.raises(ValueError) as refused:
        (pokopoko.World if call == "World" else pokopoko.batch)(**keywords)
    assert str(refused.value) == expected


@pytest.fixture
def files(tmp_path):
    (tmp_path / "folder").mkdir()
    (tmp_path / "text.poko").write_text("x y kind\n")
    good = tmp_path / "good.poko"
    pokopoko.World(seed=1).save(str(good))
    damaged = bytearray(good.read_bytes())
    damaged[500] ^= 1
    (tmp_path / "damaged.poko").write_bytes(bytes(damaged))
    (tmp_path / "short.poko").write_bytes(good.read_bytes()[:-1])
    return tmp_path


@pytest.mark.parametrize("name, error", [
    ("missing.poko", FileNotFoundError),
    ("folder", IsADirectoryError),
    ("text.poko", ValueError),
    ("damaged.poko", ValueError),
    ("short.poko", ValueError),
])
@pytest.mark.parametrize("load", [
    pytest.param(lambda path: pokopoko.World.load(path), id="World.load"),
    pytest.param(lambda path: pokopoko.batch(load=path, days=1), id="batch"),
])
def test_a_world_that_cannot_be_loaded(files, name, error, load):
    path = files / name
    expected = pokosim_refusal("--load", path)
    with pytest.raises(error) as refused:
        load(str(path))
    message = refused.value.strerror if isinstance(refused.value, OSError) else str(
        refused.value)
    assert message == expected


def test_the_options_are_judged_before_the_file():
    # A bad option is the fault named, even with a file that does not exist.
    expected = pokosim_refusal("--load", "missing.poko", "--days", "-1")
    with pytest.raises(ValueError, match="^--days: "):
        pokopoko.batch(load="missing.poko", days=-1)
    assert expected.startswith("--days: ")


@pytest.mark.parametrize("call, keywords, words", [
    ("batch", dict(sweep={"red.at": [0, 10, 30]}), "--sweep: red.at: the values must rise"),
    ("batch", dict(sweep={"red.at": range(0)}), "--sweep: red.at: an empty range"),
    ("batch", dict(sweep={"red.at": []}), "--sweep: red.at: no values"),
    ("step", dict(days=-1), "days: -1 is out of range"),
    ("run", dict(days=-5), "days: -5 is out of range"),
])
def test_python_only_refusals(call, keywords, words):
    with pytest.raises(ValueError, match="^" + words):
        if call == "batch":
            pokopoko.batch(**keywords)
        else:
            getattr(pokopoko.World(seed=1), call)(**keywords)


@pytest.mark.parametrize("call", ["run", "step"])
@pytest.mark.parametrize("days", [-1, 2**63, 10**30, -2**64])
def test_day_counts_are_judged_as_pokosims_days(call, days):
    # Every count pokosim's --days refuses, in the same words (the keyword for the option), before
    # anything is run or held.
    world = pokopoko.World(seed=1)
    expected = pokosim_refusal("--days", str(days))
    with pytest.raises(ValueError) as refused:
        getattr(world, call)(days)
    assert "--" + str(refused.value) == expected
    assert world.day == 0


@pytest.mark.parametrize("call, keywords", [
    (pokopoko.World, dict(seed=3.0)), (pokopoko.World, dict(seed="3")),
    (pokopoko.World, dict(random=1.5)), (pokopoko.World, dict(blue="60,50,100,70")),
    (pokopoko.World, dict(blue=(60, 50.5, 100, 70))), (pokopoko.World, dict(mutation="off")),
    (pokopoko.World, dict(meteor=0)), (pokopoko.World, dict(place="1 2 3")),
    (pokopoko.World, dict(place=[(1, 2, "3")])), (pokopoko.World, dict(place=[5])),
    (pokopoko.batch, dict(runs=2.0)), (pokopoko.batch, dict(sweep=[("red.at", range(3))])),
    (pokopoko.batch, dict(sweep={1: range(3)})), (pokopoko.batch, dict(sweep={"red.at": 0.5})),
    (pokopoko.batch, dict(sweep={"red.at": "0:100:10"})),
    (pokopoko.World(seed=1).run, dict(days=10.0)), (pokopoko.World(seed=1).step, dict(days="5")),
    # True and False are switches, bytes no list of numbers: neither is taken as whole numbers.
    (pokopoko.World, dict(seed=True)), (pokopoko.World, dict(random=True)),
    (pokopoko.World, dict(seed=np.False_)), (pokopoko.World, dict(blue=b"abcd")),
    (pokopoko.World, dict(red=bytearray(b"abcd"))),
    (pokopoko.World, dict(yellow=(50, 50, 50, True))),
    (pokopoko.World, dict(place=[(1, 2, True)])), (pokopoko.World, dict(place=[b"\x01\x02\x01"])),
    (pokopoko.World, dict(place=b"\x01\x02\x01")),
    (pokopoko.World(seed=1).run, dict(days=True)), (pokopoko.World(seed=1).step, dict(days=False)),
    (pokopoko.batch, dict(runs=True)), (pokopoko.batch, dict(days=True)),
    (pokopoko.batch, dict(jobs=True)), (pokopoko.batch, dict(seed=False)),
    (pokopoko.batch, dict(sweep={"meteor": True})),
    (pokopoko.batch, dict(sweep={"meteor": [False, True]})),
    (pokopoko.batch, dict(sweep={"red.at": b"\x00\x0a"})),
    (pokopoko.batch, dict(sweep={"red.at": memoryview(b"\x00\x0a")})),
])
def test_wrong_types_are_type_errors(call, keywords):
    with pytest.raises(TypeError, match="^" + next(iter(keywords)) + ": (red.at: )?expected"):
        call(**keywords)


@pytest.mark.parametrize("call", [pokopoko.World.load, pokopoko.World(seed=1).save])
def test_a_file_name_must_be_one(call):
    with pytest.raises(TypeError):
        call(None)


def test_a_refused_world_is_not_made_and_nothing_else_changes():
    # The refusal happens before anything is placed; a world made afterwards is as ever.
    with pytest.raises(ValueError):
        pokopoko.World(seed=5, place=[(0, 0, 1), (0, 0, 1)])
    assert pokopoko.World(seed=5).counts["total"] == 30
