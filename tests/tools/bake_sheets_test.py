#!/usr/bin/env python3
"""A row of a sheet that does not fit its pattern is refused with a line that says what the row needs."""
import subprocess
import sys
import tempfile
from pathlib import Path

baker = sys.argv[1]

CASES = [
    ("@ _face.svg glyph coat\nfarmer 🌾 #336699\npostwoman 📮\n",
     "faces.sheet:3: 'postwoman' needs 2 values (glyph coat), as line 1 says, and has 1"),
    ("farmer 🌾\n", "faces.sheet:1: a line '@ PATTERN column...' must come before the first picture"),
]

failures = []
for sheet, expected in CASES:
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder, "source")
        source.mkdir()
        (source / "_face.svg").write_text('<svg xmlns="http://www.w3.org/2000/svg"/>\n')
        (source / "faces.sheet").write_text(sheet)
        result = subprocess.run([baker, source, Path(folder, "output"), Path(folder, "scratch")], capture_output=True,
                                text=True)
        if result.returncode == 0 or expected not in result.stderr:
            failures.append(f"ended with {result.returncode} and said {result.stderr!r}, not {expected!r}")

print("\n".join(failures) or "ok")
sys.exit(1 if failures else 0)
