#!/usr/bin/env python3
"""The layer check refuses, with a line that names the files or libraries, each way in which a change breaks the
layer table: an upward link or include, written with quotes or angle brackets, a library in no row, a cycle, and an
include of what is not linked; and it lets pass an include that a comment holds."""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

checker = Path(sys.argv[1])

TABLE = """# Architecture

| From the top | Is |
|---|---|
| `shop` | the screens |
| `stock` | the records |
"""

# Each case changes the files of a sound tree, in which shop links and includes stock.
CASES = [
    ("a sound tree", {}, None),
    ("an upward include", {"src/stock/ware.cpp": '#include "shop/till.h"\n'},
     "src/stock/ware.cpp includes shop/till.h, of shop, which the layer table puts above stock"),
    ("an upward include in angle brackets", {"src/stock/ware.cpp": "#include <shop/till.h>\n"},
     "src/stock/ware.cpp includes shop/till.h, of shop, which the layer table puts above stock"),
    ("a commented-out include", {"src/stock/ware.cpp": '#include "stock/ware.h"  // not "shop/till.h"\n'
                                                        '// #include "shop/till.h"\n/* Once:\n#include <shop/till.h>\n*/\n'},
     None),
    ("an include after a literal that looks like a comment",
     {"src/stock/ware.cpp": 'const char* all = "shop/*";\n#include "shop/till.h"\nconst char* end = "*/";\n'},
     "src/stock/ware.cpp includes shop/till.h, of shop, which the layer table puts above stock"),
    ("an upward link", {"src/stock/CMakeLists.txt": "tillhouse_library(DEPS shop)\n",
                        "src/shop/CMakeLists.txt": "tillhouse_library()\n", "src/shop/till.cpp": ""},
     "stock links shop, which the layer table puts above it"),
    ("a library in no row", {"src/cellar/CMakeLists.txt": "tillhouse_library()\n"},
     "src/cellar is in no row of the layer table of docs/architecture.md"),
    ("a cycle", {"src/stock/CMakeLists.txt": "tillhouse_library(DEPS shop)\n",
                 "src/shop/CMakeLists.txt": "tillhouse_library(DEPS stock)\n"},
     "the libraries form a cycle"),
    ("an include of what is not linked", {"src/shop/CMakeLists.txt": "tillhouse_library()\n"},
     "src/shop/till.cpp includes stock/ware.h, but shop does not link stock"),
]

SOUND = {
    "docs/architecture.md": TABLE,
    "src/stock/CMakeLists.txt": "tillhouse_library()\n",
    "src/stock/ware.h": "struct Ware {};\n",
    "src/stock/ware.cpp": '#include "stock/ware.h"\n',
    "src/shop/CMakeLists.txt": "tillhouse_library(DEPS stock)\n",
    "src/shop/till.h": "struct Till {};\n",
    "src/shop/till.cpp": '#include <vector>\n#include "shop/till.h"\n#include <stock/ware.h>\n',
}

failures = []
for name, changes, expected in CASES:
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for path, text in {**SOUND, **changes}.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        (root / "tools").mkdir()
        shutil.copy(checker, root / "tools" / "check_layers")
        result = subprocess.run([sys.executable, root / "tools" / "check_layers"], capture_output=True, text=True)
        if expected is None and (result.returncode != 0 or result.stderr):
            failures.append(f"{name}: refused with {result.stderr!r}")
        elif expected is not None and (result.returncode == 0 or expected not in result.stderr):
            failures.append(f"{name}: ended with {result.returncode} and said {result.stderr!r}, not {expected!r}")

print("\n".join(failures) or "ok")
sys.exit(1 if failures else 0)
