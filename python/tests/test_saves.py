# Saved worlds pass between the module, pokosim and the game's files without a byte changing.
import pathlib
import struct
import zlib

import pandas as pd
import pytest

import pokopoko
from conftest import pokosim_bytes, pokosim_table

CORPUS = pathlib.Path(__file__).resolve().parents[2] / "fuzz" / "world_corpus"


@pytest.mark.parametrize("days", [
    pytest.param(0, id="still placing"),
    pytest.param(300, id="after 300 days"),
    pytest.param(323, id="a strike just started"),
    pytest.param(325, id="its last impact step run, crater to come"),
])
def test_save_writes_pokosims_bytes(tmp_path, days):
    # Seed 1 starts a strike on day 323.
    pokosim_bytes("--seed", 1, "--days", days, "--save", tmp_path / "pokosim.poko")
    world = pokopoko.World(seed=1)
    world.step(days)
    world.save(tmp_path / "module.poko")
    assert (tmp_path / "module.poko").read_bytes() == (tmp_path / "pokosim.poko").read_bytes()


@pytest.mark.parametrize("days", [0, 323, 324, 500])
def test_a_saved_world_goes_on_in_pokosim_and_back(tmp_path, days):
    unbroken = pokosim_table("--seed", 1, "--days", days + 400)
    world = pokopoko.World(seed=1)
    world.step(days)
    world.save(str(tmp_path / "a.poko"))
    # The module's file goes on in pokosim for 200 days, pokosim's file in the module for 200.
    first = pokosim_table("--load", tmp_path / "a.poko", "--days", 200,
                          "--save", tmp_path / "b.poko")
    second = pokopoko.World.load(tmp_path / "b.poko").run(200)
    joined = pd.concat([first, second.iloc[1:]], ignore_index=True)
    # The first row is the saved day's, its meteor column included.
    expected = unbroken.iloc[days:].reset_index(drop=True)
    pd.testing.assert_frame_equal(joined, expected)


@pytest.mark.parametrize("name", ["placing.poko", "seed3-day500.poko", "seed3-strike.poko"])
def test_saves_of_the_game_and_pokosim_load_as_pokosim_loads_them(tmp_path, name):
    path = CORPUS / name
    expected = pokosim_table("--load", path, "--days", 300)
    pd.testing.assert_frame_equal(pokopoko.World.load(str(path)).run(300), expected)
    # Loaded and saved at once, the file is the same as pokosim makes of it.
    pokosim_bytes("--load", path, "--days", 0, "--save", tmp_path / "pokosim.poko")
    pokopoko.World.load(path).save(tmp_path / "module.poko")
    assert (tmp_path / "module.poko").read_bytes() == (tmp_path / "pokosim.poko").read_bytes()


def test_a_clock_seeded_save_keeps_its_conditions(tmp_path):
    # A world of the game's clock mode: its own conditions and switches come with it.
    path = CORPUS / "clock-conditions.poko"
    pokosim_bytes("--load", path, "--days", 0, "--save", tmp_path / "pokosim.poko")
    pokopoko.World.load(path).save(tmp_path / "module.poko")
    assert (tmp_path / "module.poko").read_bytes() == (tmp_path / "pokosim.poko").read_bytes()


@pytest.mark.parametrize("target, error", [
    pytest.param("missing/a.poko", FileNotFoundError, id="missing folder"),
    pytest.param("folder", IsADirectoryError, id="a folder in the way"),
])
def test_a_failed_save_raises_and_leaves_nothing_behind(tmp_path, target, error):
    (tmp_path / "folder").mkdir()
    (tmp_path / "folder" / "inside").write_bytes(b"kept")
    with pytest.raises(error) as refused:
        pokopoko.World(seed=1).save(str(tmp_path / target))
    assert str(tmp_path / target) in str(refused.value)
    assert sorted(p.name for p in tmp_path.rglob("*")) == ["folder", "inside"]
    assert (tmp_path / "folder" / "inside").read_bytes() == b"kept"


def test_a_world_cleared_for_a_new_placement_counts_as_pokosim_prints_it(tmp_path):
    # The game's re-placement empties the field and zeroes the population without a census:
    # the kinds of the last census stay. Made here from a placement pokosim saved.
    pokosim_bytes("--seed", 2, "--random", 7, "--days", 0, "--save", tmp_path / "placed.poko")
    data = bytearray((tmp_path / "placed.poko").read_bytes())
    for x in range(-2, 38):
        for y in range(-2, 28):
            data[17 + (x + 5) * 36 + (y + 5)] = 0
    struct.pack_into("<h", data, 9049, 0)
    struct.pack_into("<I", data, 11572, zlib.crc32(bytes(data[:11572])))
    path = tmp_path / "replaced.poko"
    path.write_bytes(bytes(data))
    kinds = struct.unpack_from("<3h", data, 9051)
    assert sum(kinds) == 7

    world = pokopoko.World.load(path)
    assert world.counts == {"total": 7, "blue": kinds[0], "red": kinds[1], "yellow": kinds[2]}
    expected = pokosim_table("--load", path, "--days", 20)
    assert expected["total"][0] == 7
    pd.testing.assert_frame_equal(world.run(20), expected)
