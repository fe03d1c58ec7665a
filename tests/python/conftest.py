"""Shared fixtures of the Python tests: the source tree, the examples and a scripted session
of the desktop program."""
import os
import subprocess

import pytest

SOURCE_DIR = os.environ.get("BLIV_SOURCE_DIR",
                            os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
BLIV_BINARY = os.environ.get("BLIV_BINARY", os.path.join(SOURCE_DIR, "build", "bliv"))
BLIV_CLI = os.environ.get("BLIV_CLI", os.path.join(SOURCE_DIR, "build", "bliv-cli"))


def example(name):
    return os.path.join(SOURCE_DIR, "examples", name)


def run_session(script_lines, workdir):
    """Runs the desktop headless on a script; returns the message log's lines (CR LF ends
    removed). The script's relative files are written in workdir."""
    script = os.path.join(workdir, "session.txt")
    with open(script, "w") as f:
        f.write("\n".join(script_lines + ['log "log.txt"', "quit"]) + "\n")
    done = subprocess.run([BLIV_BINARY, "--headless", "--script", script], cwd=workdir,
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stdout + done.stderr
    with open(os.path.join(workdir, "log.txt"), newline="") as f:
        return f.read().split("\r\n")


def contains_block(lines, block):
    """Whether block occurs in lines as consecutive lines."""
    n = len(block)
    return any(lines[i:i + n] == block for i in range(len(lines) - n + 1))


@pytest.fixture(scope="session")
def biquad():
    import bliv
    return bliv.read(example("si_biquad.net"), phases=2)
