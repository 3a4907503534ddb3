# docs/python.md shows its worked examples as the scripts that draw the page's charts.
import pathlib
import subprocess
import sys

import pytest

DOCS = pathlib.Path(__file__).resolve().parents[2] / "docs"


@pytest.mark.parametrize("name", ["extinction", "branch"])
def test_the_page_shows_the_example_script_as_it_is(name):
    page = (DOCS / "python.md").read_text()
    script = (DOCS / "python" / f"{name}.py").read_text()
    assert "```python\n" + script + "```\n" in page
    assert "![" in page and f"(python/{name}.png)" in page
    assert (DOCS / "python" / f"{name}.png").read_bytes().startswith(b"\x89PNG")


def test_the_branch_example_runs(tmp_path):
    # It checks on its way that the branch starts from the day it went back to.
    pytest.importorskip("matplotlib")
    done = subprocess.run([sys.executable, DOCS / "python" / "branch.py", tmp_path / "b.png"],
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert (tmp_path / "b.png").read_bytes().startswith(b"\x89PNG")
