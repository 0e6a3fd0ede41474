#!/usr/bin/env python3
"""A running game keeps its asset files open, and maps its fonts: a rebuild must not change a file under it."""
import mmap
import subprocess
import sys
import tempfile
from pathlib import Path

baker = sys.argv[1]


def bake(source, output, scratch):
    return subprocess.run([baker, source, output, scratch], capture_output=True, text=True)


with tempfile.TemporaryDirectory() as folder:
    source, output, scratch = (Path(folder, name) for name in ("source", "output", "scratch"))
    (source / "texts").mkdir(parents=True)
    (source / "texts" / "words.txt").write_text("the first words\n")
    assert bake(source, output, scratch).returncode == 0
    baked = output / "texts" / "words.txt"

    with open(baked, "rb") as held:
        mapped = mmap.mmap(held.fileno(), 0, access=mmap.ACCESS_READ)
        (source / "texts" / "words.txt").write_text("other words, a few more of them\n")
        result = bake(source, output, scratch)
        assert result.returncode == 0, result.stderr
        assert baked.read_text() == "other words, a few more of them\n"
        assert mapped[:] == b"the first words\n", mapped[:]
        mapped.close()

print("ok")
