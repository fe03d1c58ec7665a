"""A file that cannot be read, wherever the module reads one, raises an exception that is both
a bliv.Error (the system's message, the file) and an OSError with the reason's errno, a
FileNotFoundError when the file does not exist."""
import errno
import os

import pytest

import bliv
from conftest import example


@pytest.fixture(scope="module")
def h():
    return bliv.read(example("si_biquad.net")).analyze().transfer(6)


def too_large(directory):
    path = os.path.join(directory, "huge.net")
    with open(path, "wb") as f:
        f.truncate(17 << 20)  # sparse: beyond what a text file may hold
    return path


# what is read, how, and the file it is given.
READERS = [
    ("netlist", lambda h, path: bliv.read(path)),
    ("group file", lambda h, path: h.analysis.circuit.with_selection(groups=path)),
    ("mask", lambda h, path: bliv.montecarlo(h, samples=2, mask=path)),
    ("signal file", lambda h, path: h.transient(input="file", signal=path)),
]
def unreadable(directory):
    path = os.path.join(directory, "locked.net")
    with open(path, "w") as f:
        f.write("1 locked\n")
    os.chmod(path, 0)
    return path


# the file, its errno and what the reader says of it.
FILES = [
    pytest.param(lambda d: os.path.join(d, "no", "such.file"), errno.ENOENT, "not found",
                 id="missing"),
    pytest.param(lambda d: d, errno.EISDIR, "is a directory", id="directory"),
    pytest.param(too_large, errno.EFBIG, "is too large", id="too large"),
    pytest.param(unreadable, errno.EACCES, "is not readable", id="no permission",
                 marks=pytest.mark.skipif(os.geteuid() == 0, reason="root reads any file")),
]


@pytest.mark.parametrize("what,read", READERS, ids=[r[0] for r in READERS])
@pytest.mark.parametrize("make,reason,said", FILES)
def test_an_unreadable_file_is_a_bliv_error_and_an_os_error(tmp_path, h, what, read, make,
                                                            reason, said):
    path = make(str(tmp_path))
    with pytest.raises(bliv.FileError) as caught:
        read(h, path)
    e = caught.value
    assert isinstance(e, bliv.Error) and isinstance(e, OSError)
    assert isinstance(e, FileNotFoundError) == (reason == errno.ENOENT)
    assert isinstance(e, bliv.MissingFileError) == (reason == errno.ENOENT)
    assert (e.errno, e.strerror, e.filename) == (reason, os.strerror(reason), path)
    assert (e.message, e.path, e.line, e.kind) == (f"File {path} {said}", path, None, "input")
    assert str(e) == f"{path}: File {path} {said}"


def test_other_input_errors_are_not_os_errors():
    with pytest.raises(bliv.Error) as caught:
        bliv.read("2 divider\nR1 1 2 1x5\n", name="divider.net")
    assert not isinstance(caught.value, OSError)
