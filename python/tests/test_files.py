# Files of saved worlds: a name is taken as open() takes it, what is not a file is refused at once,
# and file work leaves the GIL to other threads.
import os
import pathlib
import subprocess
import sys
import textwrap

import pandas as pd
import pytest

import pokopoko
from conftest import pokosim_refusal

CALLS = {
    "World.load": lambda path: pokopoko.World.load(path),
    "batch": lambda path: pokopoko.batch(load=path, days=3),
    "World.save": lambda path: pokopoko.World(seed=1).save(path),
}


class BytesPath:
    """An os.PathLike whose path is bytes."""

    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path


# The same file named in every way open() takes: str, bytes, os.PathLike of either, and a name
# that is not UTF-8 (as bytes, and as str with the surrogates os.fsdecode gives it).
NAMES = [
    pytest.param(lambda d: str(d / "w.poko"), b"w.poko", id="str"),
    pytest.param(lambda d: bytes(d) + b"/w.poko", b"w.poko", id="bytes"),
    pytest.param(lambda d: d / "w.poko", b"w.poko", id="pathlib"),
    pytest.param(lambda d: BytesPath(bytes(d) + b"/w.poko"), b"w.poko", id="PathLike of bytes"),
    pytest.param(lambda d: bytes(d) + b"/w\xff\xfe.poko", b"w\xff\xfe.poko", id="bytes, not UTF-8"),
    pytest.param(lambda d: os.fsdecode(bytes(d) + b"/w\xe9.poko"), b"w\xe9.poko",
                 id="str of undecodable bytes"),
    pytest.param(lambda d: str(d / "wörld.poko"), "wörld.poko".encode(), id="str, not ASCII"),
]


@pytest.mark.parametrize("name, stored", NAMES)
def test_a_name_is_taken_as_open_takes_it(tmp_path, name, stored):
    world = pokopoko.World(seed=4)
    world.step(40)
    world.save(name(tmp_path))
    assert os.listdir(bytes(tmp_path)) == [stored]
    with open(name(tmp_path), "rb") as file:
        assert file.read() == (tmp_path / os.fsdecode(stored)).read_bytes()
    expected = world.run(20)
    pd.testing.assert_frame_equal(pokopoko.World.load(name(tmp_path)).run(20), expected)
    pd.testing.assert_frame_equal(pokopoko.batch(load=name(tmp_path), seed=1, days=20),
                                  pokopoko.batch(load=tmp_path / os.fsdecode(stored), seed=1,
                                                 days=20))


@pytest.mark.parametrize("call", CALLS)
@pytest.mark.parametrize("name", [
    pytest.param(lambda d: str(d / "good.poko") + "\0x", id="str after the name"),
    pytest.param(lambda d: str(d / "out\0.poko"), id="str inside the name"),
    pytest.param(lambda d: bytes(d / "good.poko") + b"\0", id="bytes"),
    pytest.param(lambda d: BytesPath(bytes(d / "good.poko") + b"\0.x"), id="PathLike"),
])
def test_a_nul_in_a_name_is_refused(tmp_path, call, name):
    # Cut at the NUL, the names would be good.poko or out: neither may be read nor written.
    pokopoko.World(seed=2).save(tmp_path / "good.poko")
    before = (tmp_path / "good.poko").read_bytes()
    with pytest.raises(ValueError, match="^(path|load): embedded null byte$"):
        CALLS[call](name(tmp_path))
    assert os.listdir(tmp_path) == ["good.poko"]
    assert (tmp_path / "good.poko").read_bytes() == before


@pytest.mark.parametrize("call", CALLS)
def test_an_unreadable_name_that_is_not_utf8_is_told_plainly(tmp_path, call):
    # The name's bytes that are not UTF-8 are shown escaped in the message.
    with pytest.raises(FileNotFoundError) as refused:
        CALLS[call](bytes(tmp_path) + b"/missing\xff/w.poko")
    assert "missing\\xff/w.poko: cannot " in refused.value.strerror


@pytest.mark.parametrize("call, name", [
    *((call, name) for call in CALLS for name in (3, 1.5, ["w.poko"])),
    # None is no name; for batch() it is no world to load.
    ("World.load", None), ("World.save", None),
])
def test_a_name_of_another_type_is_a_type_error(call, name):
    with pytest.raises(TypeError, match="^(path|load): expected str, bytes or os.PathLike"):
        CALLS[call](name)


# What is not a regular file, as pokosim refuses to load it. Run in a child process: a call that
# waited on a pipe while holding the GIL would freeze every thread of this one.
REFUSED_AT_ONCE = textwrap.dedent("""
    import os, sys, threading
    import pokopoko
    path = sys.argv[1]
    calls = {
        "World.load": lambda: pokopoko.World.load(path),
        "batch": lambda: pokopoko.batch(load=path, days=3),
        "World.save": lambda: pokopoko.World(seed=1).save(path),
    }
    try:
        calls[sys.argv[2]]()
        print("accepted")
    except OSError as error:
        print(type(error).__name__, error.errno, error.strerror, sep="\\n")
""")


@pytest.fixture
def not_files(tmp_path):
    os.mkfifo(tmp_path / "fifo")
    (tmp_path / "folder").mkdir()
    (tmp_path / "link").symlink_to("fifo")
    return tmp_path


@pytest.mark.parametrize("call", CALLS)
@pytest.mark.parametrize("name, error", [
    pytest.param("fifo", "OSError", id="fifo"),
    pytest.param("link", "OSError", id="link to a fifo"),
    pytest.param("/dev/null", "OSError", id="device"),
    pytest.param("folder", "IsADirectoryError", id="folder"),
])
def test_what_is_not_a_file_is_refused_at_once(not_files, call, name, error):
    path = not_files / name
    try:
        done = subprocess.run([sys.executable, "-c", REFUSED_AT_ONCE, path, call],
                              capture_output=True, text=True, timeout=30)
    except subprocess.TimeoutExpired:
        pytest.fail(f"{call}({name}) waited on what is not a file")
    assert done.returncode == 0, done.stderr
    kind, number, message = done.stdout.splitlines()
    assert kind == error
    assert number == ("21" if error == "IsADirectoryError" else "None")
    if call == "World.save":
        reason = "cannot create: Is a directory" if name == "folder" else "not a regular file"
        assert message == f"{path}: {reason}"
    else:
        assert message == pokosim_refusal("--load", path)
    assert sorted(p.name for p in not_files.iterdir()) == ["fifo", "folder", "link"]
    assert (not_files / "fifo").is_fifo()


# A file whose opening the child itself must allow (fanotify's permission events): the call
# waits in open() until the main thread answers, which it can only do if the call has let go
# of the GIL.
FILE_WORK_WITHOUT_GIL = textwrap.dedent("""
    import ctypes, os, select, struct, sys, threading
    import pokopoko

    folder, call = sys.argv[1], sys.argv[2]
    path = os.path.join(folder, "w.poko")
    pokopoko.World(seed=5).save(path)
    libc = ctypes.CDLL(None, use_errno=True)
    FAN_CLASS_CONTENT, FAN_MARK_ADD, FAN_OPEN_PERM = 0x4, 0x1, 0x10000
    FAN_ONDIR, FAN_EVENT_ON_CHILD, FAN_ALLOW, AT_FDCWD = 0x40000000, 0x08000000, 0x1, -100
    fan = libc.fanotify_init(FAN_CLASS_CONTENT, os.O_RDONLY)
    if fan < 0:
        print("skip: fanotify:", os.strerror(ctypes.get_errno()))
        sys.exit()
    marked = folder if call == "World.save" else path
    mask = FAN_OPEN_PERM | FAN_ONDIR | FAN_EVENT_ON_CHILD
    if libc.fanotify_mark(fan, FAN_MARK_ADD, ctypes.c_uint64(mask), AT_FDCWD,
                          os.fsencode(marked)) != 0:
        print("skip: fanotify_mark:", os.strerror(ctypes.get_errno()))
        sys.exit()

    outcome = []
    def work():
        if call == "World.load":
            outcome.append(pokopoko.World.load(path).day)
        elif call == "batch":
            outcome.append(len(pokopoko.batch(load=path, days=3)))
        else:
            pokopoko.World(seed=6).save(path)
            outcome.append("saved")
    thread = threading.Thread(target=work)
    thread.start()
    answered = 0
    while thread.is_alive() or select.select([fan], [], [], 0)[0]:
        if not select.select([fan], [], [], 0.05)[0]:
            continue
        events = os.read(fan, 4096)
        while events:
            length, _, _, _, _, fd, _ = struct.unpack_from("IBBHQii", events)
            os.write(fan, struct.pack("iI", fd, FAN_ALLOW))
            os.close(fd)
            answered += 1
            events = events[length:]
    thread.join()
    print(answered, outcome)
""")


@pytest.mark.parametrize("call", CALLS)
def test_file_work_leaves_the_gil_to_other_threads(tmp_path, call):
    try:
        done = subprocess.run([sys.executable, "-c", FILE_WORK_WITHOUT_GIL, tmp_path, call],
                              capture_output=True, text=True, timeout=30)
    except subprocess.TimeoutExpired:
        pytest.fail(f"{call} held the GIL while waiting on its file")
    assert done.returncode == 0, done.stderr
    if done.stdout.startswith("skip: "):
        pytest.skip(done.stdout.strip())
    answered, outcome = done.stdout.split(" ", 1)
    assert int(answered) >= 1
    assert outcome.strip() == {"World.load": "[0]", "batch": "[4]",
                               "World.save": "['saved']"}[call]
