#!/usr/bin/env python3
"""A language beside English that lacks a text of an English id stops the bake, with a line for each such id that
names the language, the id and the English file; one that has them all, in files of its own, bakes."""
import subprocess
import sys
import tempfile
from pathlib import Path

baker = sys.argv[1]

ENGLISH = {
    "hud.yaml": "# The match\nLID_SELL: Sell\nLID_CREDITS: |\n  <b>Game</b>\n  NOT_AN_ID: a line of the text\n",
    "pages.yaml": "LID_MAP: Map\nbun: Bun\n",
}
CASES = [
    ("every text, in one file", {"all.yaml": "LID_SELL: Verkaufen\nLID_CREDITS: Spiel\nLID_MAP: Karte\nbun: Brötchen\n"},
     []),
    ("two texts left out", {"hud.yaml": "LID_SELL: Verkaufen\n", "pages.yaml": "LID_MAP: Karte\n"},
     ["locales/de has no text for LID_CREDITS of locales/en/hud.yaml",
      "locales/de has no text for bun of locales/en/pages.yaml"]),
]

failures = []
for name, german, expected in CASES:
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder, "source")
        for language, files in (("en", ENGLISH), ("de", german)):
            (source / "locales" / language).mkdir(parents=True)
            for file, text in files.items():
                (source / "locales" / language / file).write_text(text)
        result = subprocess.run([baker, source, Path(folder, "output"), Path(folder, "scratch")], capture_output=True,
                                text=True)
        said = [line for line in result.stderr.splitlines() if " has no text for " in line]
        if (result.returncode == 0) != (not expected) or [line.removeprefix("bake_assets: ") for line in said] != expected:
            failures.append(f"{name}: ended with {result.returncode} and said {result.stderr!r}, not {expected!r}")

print("\n".join(failures) or "ok")
sys.exit(1 if failures else 0)
