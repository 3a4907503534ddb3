# The type stub describes the module as it is: the same public names, and every parameter it
# names is taken by the module under that name, with the stub's default meaning the default.
import ast
import pathlib

import pandas as pd

import pokopoko

STUB = ast.parse((pathlib.Path(pokopoko.__file__).parent / "__init__.pyi").read_text())


def stub_functions(body):
    return {node.name: node for node in body if isinstance(node, ast.FunctionDef)}


def defaults(function):
    """The keyword parameters of a stub function with their default values."""
    args = function.args
    named = args.args[len(args.args) - len(args.defaults):] + args.kwonlyargs
    values = args.defaults + args.kw_defaults
    return {a.arg: ast.literal_eval(v) for a, v in zip(named, values) if v is not None}


def test_public_names_match():
    classes = {n.name for n in STUB.body if isinstance(n, ast.ClassDef)}
    stubbed = set(stub_functions(STUB.body)) | {"World", "__version__"}
    assert {"World", "Counts", "Grids"} <= classes
    assert set(pokopoko.__all__) == stubbed


def test_batch_takes_the_stubs_keywords_and_defaults():
    keywords = defaults(stub_functions(STUB.body)["batch"])
    keywords.update(seed=1, days=5)
    assert set(keywords) >= {"runs", "sweep", "jobs", "summary", "load", "mutation"}
    frame = pokopoko.batch(**keywords)
    pd.testing.assert_frame_equal(frame, pokopoko.batch(seed=1, days=5))


def test_world_takes_the_stubs_keywords_and_defaults():
    world_class = next(n for n in STUB.body if isinstance(n, ast.ClassDef) and n.name == "World")
    methods = stub_functions(world_class.body)
    keywords = defaults(methods["__init__"])
    keywords.update(seed=1)
    world = pokopoko.World(**keywords)
    assert world.grids()["cell"].tobytes() == pokopoko.World(seed=1).grids()["cell"].tobytes()
    world.step(**defaults(methods["step"]))
    assert world.day == 1
    public = {name for name in dir(pokopoko.World) if not name.startswith("_")}
    assert public == set(methods) - {"__init__"}

