# What the tests share: pokosim beside the module, to hold the module to pokosim's output.
import io
import os
import signal
import subprocess

import pandas as pd
import pytest

POKOSIM = os.path.abspath(os.environ["POKOSIM"]) if "POKOSIM" in os.environ else "pokosim"


def pokosim_bytes(*args, cwd=None):
    """pokosim's standard output for these arguments; it must succeed."""
    done = subprocess.run([POKOSIM, *map(str, args)], capture_output=True, cwd=cwd)
    assert done.returncode == 0, done.stderr.decode()
    return done.stdout


def pokosim_table(*args):
    return pd.read_csv(io.BytesIO(pokosim_bytes(*args)))


def pokosim_refusal(*args, cwd=None):
    """pokosim's one-line refusal for these arguments, without its 'pokosim: ' prefix."""
    done = subprocess.run([POKOSIM, *map(str, args)], capture_output=True, cwd=cwd)
    assert done.returncode == 2, (args, done.returncode, done.stderr)
    assert done.stdout == b""
    line = done.stderr.decode()
    assert line.startswith("pokosim: ") and line.count("\n") == 1, line
    return line[len("pokosim: "):-1]


def place_file(tmp_path, turtles):
    path = tmp_path / "place.txt"
    path.write_text("".join(f"{x} {y} {kind}\n" for x, y, kind in turtles))
    return path


def run_with_alarm(world, days, handler):
    """world.run(days) with handler called every 5 ms meanwhile, as SIGALRM's handler."""
    previous = signal.signal(signal.SIGALRM, handler)
    signal.setitimer(signal.ITIMER_REAL, 0.005, 0.005)
    try:
        return world.run(days)
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)


@pytest.fixture
def pokosim():
    return POKOSIM
