# batch() returns pokosim's batch output as data frames, the same for every number of threads,
# without holding the GIL and stopping at Ctrl-C.
import io
import signal
import subprocess
import sys
import textwrap
import threading
import time

import pandas as pd
import pytest

import pokopoko
from conftest import pokosim_bytes, pokosim_table

BATCHES = [
    pytest.param(dict(runs=3, seed=3, days=200, sweep={"red.at": range(0, 101, 50)}),
                 ["--runs", 3, "--seed", 3, "--days", 200, "--sweep", "red.at=0:100:50"],
                 id="replicates of a sweep"),
    pytest.param(dict(runs=2, seed=4294967294, days=150, sweep={"meteor": [0, 1],
                                                                "blue.gr": range(10, 31, 20)},
                      red=(90, 40, 50, 30), random=50),
                 ["--runs", 2, "--seed", 4294967294, "--days", 150, "--sweep", "meteor=0:1:1",
                  "--sweep", "blue.gr=10:30:20", "--red", "90,40,50,30", "--random", 50],
                 id="two sweeps, seeds wrapping past 2**32"),
    pytest.param(dict(runs=5, seed=9, days=130, mutation=False),
                 ["--runs", 5, "--seed", 9, "--days", 130, "--mutation", "off"],
                 id="replicates only"),
    pytest.param(dict(seed=9, days=130), ["--runs", 1, "--seed", 9, "--days", 130],
                 id="a single run"),
]


def pokosim_summary(tmp_path, *args):
    """pokosim's --summary table of the runs and its --combos table of the combinations."""
    runs = pd.read_csv(io.BytesIO(pokosim_bytes(*args, "--summary", "--combos",
                                                tmp_path / "combos.csv")))
    return runs, pd.read_csv(tmp_path / "combos.csv")


@pytest.mark.parametrize("jobs", [1, 2, 5])
@pytest.mark.parametrize("keywords, args", BATCHES)
def test_daily_rows_are_pokosims_for_every_jobs(keywords, args, jobs):
    got = pokopoko.batch(**keywords, jobs=jobs)
    pd.testing.assert_frame_equal(got, pokosim_table(*args))
    assert got.attrs["seed"] == keywords["seed"]


@pytest.mark.parametrize("jobs", [1, 3])
@pytest.mark.parametrize("keywords, args", BATCHES)
def test_summaries_are_pokosims_two_tables(tmp_path, keywords, args, jobs):
    runs, combinations = pokopoko.batch(**keywords, jobs=jobs, summary=True)
    expected_runs, expected_combinations = pokosim_summary(tmp_path, *args)
    pd.testing.assert_frame_equal(runs, expected_runs)
    pd.testing.assert_frame_equal(combinations, expected_combinations)


@pytest.mark.parametrize("values, text", [
    pytest.param(range(0, 101, 1000), "0:0:1", id="one value, a step past the range"),
    pytest.param(range(100, -1, -1000), "100:100:1", id="one value, stepping down"),
    pytest.param(range(30, 31, 7), "30:30:1", id="one value"),
    pytest.param(range(0, 101, 100), "0:100:100", id="two values"),
    pytest.param([70], "70:70:1", id="a list of one"),
    pytest.param(range(10, 95, 42), "10:94:42", id="TO not on the range's stop"),
])
def test_a_sweep_is_its_values(values, text):
    got = pokopoko.batch(runs=2, seed=5, days=30, sweep={"red.at": values})
    pd.testing.assert_frame_equal(
        got, pokosim_table("--runs", 2, "--seed", 5, "--days", 30, "--sweep", "red.at=" + text))


def test_a_single_run_is_the_worlds_run():
    frame = pokopoko.batch(seed=17, days=300, random=40, blue=(70, 50, 100, 70))
    world = pokopoko.World(seed=17, random=40, blue=(70, 50, 100, 70))
    pd.testing.assert_frame_equal(frame, world.run(300))


def test_batches_from_a_saved_world(tmp_path):
    world = pokopoko.World(seed=2)
    world.step(250)
    world.save(str(tmp_path / "start.poko"))
    args = ["--load", tmp_path / "start.poko", "--runs", 2, "--seed", 40, "--days", 100,
            "--sweep", "yellow.at=0:100:100"]
    got = pokopoko.batch(load=tmp_path / "start.poko", runs=2, seed=40, days=100,
                         sweep={"yellow.at": [0, 100]}, jobs=2)
    pd.testing.assert_frame_equal(got, pokosim_table(*args))
    assert (got["day"].iloc[[0, 101]] == 250).all()


def test_without_a_seed_the_clock_seed_is_told():
    runs, combinations = pokopoko.batch(runs=2, days=20, summary=True)
    seed = runs.attrs["seed"]
    assert list(runs["seed"]) == [seed, (seed + 1) % 2**32]
    again, _ = pokopoko.batch(runs=2, days=20, seed=seed, summary=True)
    pd.testing.assert_frame_equal(runs, again)


def test_the_threads_run_without_the_gil():
    # While the batch runs on its threads, this thread goes on running Python: the longest
    # pause between its turns is a small part of the batch's time. Holding the GIL, the pause
    # would be the whole batch.
    times = {}

    def work():
        times["start"] = time.monotonic()
        pokopoko.batch(runs=24, seed=1, days=2000, jobs=2, summary=True)
        times["end"] = time.monotonic()

    thread = threading.Thread(target=work)
    ticks = []
    thread.start()
    while thread.is_alive():
        ticks.append(time.monotonic())
        time.sleep(0.001)  # waking up needs the GIL back
    thread.join()
    turns = [times["start"], *(t for t in ticks if times["start"] < t < times["end"]),
             times["end"]]
    pauses = [b - a for a, b in zip(turns, turns[1:])]
    assert max(pauses) < (times["end"] - times["start"]) / 2


INTERRUPTED = textwrap.dedent("""
    import pokopoko
    {setup}
    print("ready", flush=True)
    try:
        {call}
    except KeyboardInterrupt:
        print("interrupted", {after})
""")


@pytest.mark.parametrize("setup, call, after", [
    pytest.param("", "pokopoko.batch(runs=10**6, seed=1, days=10**6, jobs=2)", "''",
                 id="batch"),
    pytest.param("w = pokopoko.World(seed=1)", "w.step(10**10)", "w.day > 0", id="step"),
])
def test_ctrl_c_stops_a_long_call(setup, call, after):
    # Uninterrupted, each call runs for days; Ctrl-C must end it with KeyboardInterrupt.
    script = INTERRUPTED.format(setup=setup, call=call, after=after)
    child = subprocess.Popen([sys.executable, "-c", script], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "ready\n"
        time.sleep(0.3)
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=60)
    finally:
        child.kill()
    assert child.returncode == 0, err
    assert out.split() in (["interrupted"], ["interrupted", "True"])
