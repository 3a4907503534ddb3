# docs/python.md shows its worked example as the script that draws the page's chart.
import pathlib

DOCS = pathlib.Path(__file__).resolve().parents[2] / "docs"


def test_the_page_shows_the_example_script_as_it_is():
    page = (DOCS / "python.md").read_text()
    script = (DOCS / "python" / "extinction.py").read_text()
    assert "```python\n" + script + "```\n" in page
    assert "![" in page and "(python/extinction.png)" in page
