#!/usr/bin/env python3
"""The layer check refuses, with a line that names the files or libraries, each way in which a change breaks the
layer table: an upward link or include, however the include is written, a library in no row, a cycle, an include of
what is not linked and a platform header outside the engine; and it lets pass an include that a comment holds or that
the preprocessor leaves out. Usage: check_layers_test.py CHECKER COMPILER"""
import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

checker, compiler = Path(sys.argv[1]), sys.argv[2]

TABLE = """# Architecture

| From the top | Is |
|---|---|
| `shop` | the screens |
| `stock` | the records |
"""

# Each case changes the files of a sound tree, in which shop links and includes stock.
UPWARD = "src/stock/ware.cpp includes src/shop/till.h, of shop, which the layer table puts above stock: move"

# Each case changes the files of a sound tree, in which shop links and includes stock.
CASES = [
    ("a sound tree", {}, None),
    ("an upward include", {"src/stock/ware.cpp": '#include "shop/till.h"\n'}, UPWARD),
    ("an upward include in angle brackets", {"src/stock/ware.cpp": "#include <shop/till.h>\n"}, UPWARD),
    ("an upward include through a macro", {"src/stock/ware.cpp": '#define UPWARD "shop/till.h"\n#include UPWARD\n'},
     UPWARD),
    ("an upward include continued on the next line", {"src/stock/ware.cpp": '#include \\\n  "shop/till.h"\n'}, UPWARD),
    ("an upward include by a relative path", {"src/stock/ware.cpp": '#include "../shop/till.h"\n'}, UPWARD),
    ("an upward include through another folder", {"src/stock/ware.cpp": '#include "stock/../shop/till.h"\n'}, UPWARD),
    # Only shop/till.cpp includes stock/ware.h, after shop/till.h, so the preprocessor skips it there.
    ("an upward include of a header included already",
     {"src/stock/ware.cpp": "", "src/stock/ware.h": '#include "shop/till.h"\n',
      "src/shop/till.h": "#pragma once\nstruct Till {};\n"},
     "src/stock/ware.h includes src/shop/till.h, of shop, which the layer table puts above stock"),
    ("an upward include in a header", {"src/stock/ware.h": '#include "shop/till.h"\n'},
     "src/stock/ware.h includes src/shop/till.h, of shop, which the layer table puts above stock"),
    ("an include that the preprocessor leaves out",
     {"src/stock/ware.cpp": '#if 0\n#include "shop/till.h"\n#endif\n#ifdef NOWHERE\n#include <shop/till.h>\n#endif\n'},
     None),
    ("a commented-out include", {"src/stock/ware.cpp": '#include "stock/ware.h"  // not "shop/till.h"\n'
                                                        '// #include "shop/till.h"\n/* Once:\n#include <shop/till.h>\n*/\n'},
     None),
    ("an include after a literal that looks like a comment",
     {"src/stock/ware.cpp": 'const char* all = "shop/*";\n#include "shop/till.h"\nconst char* end = "*/";\n'}, UPWARD),
    ("an include of a file that is not there", {"src/stock/ware.cpp": '#include "stock/gone.h"\n'},
     "src/stock/ware.cpp does not preprocess, so its includes are unknown"),
    ("a platform header outside the engine", {"src/stock/ware.cpp": "#include <SDL.h>\n"},
     "src/stock/ware.cpp includes {system}/SDL2/SDL.h, a platform header, which only src/engine may include"),
    ("an upward link", {"src/stock/CMakeLists.txt": "tillhouse_library(DEPS shop)\n",
                        "src/shop/CMakeLists.txt": "tillhouse_library()\n", "src/shop/till.cpp": ""},
     "stock links shop, which the layer table puts above it"),
    ("a library in no row", {"src/cellar/CMakeLists.txt": "tillhouse_library()\n"},
     "src/cellar is in no row of the layer table of docs/architecture.md"),
    ("a cycle", {"src/stock/CMakeLists.txt": "tillhouse_library(DEPS shop)\n",
                 "src/shop/CMakeLists.txt": "tillhouse_library(DEPS stock)\n"},
     "the libraries form a cycle"),
    ("an include of what is not linked", {"src/shop/CMakeLists.txt": "tillhouse_library()\n"},
     "src/shop/till.cpp includes src/stock/ware.h, but shop does not link stock: add stock to the DEPS of "
     "src/shop/CMakeLists.txt"),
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
        root, system = Path(folder) / "checkout", Path(folder) / "system"
        (system / "SDL2").mkdir(parents=True)
        (system / "SDL2" / "SDL.h").write_text("")
        for path, text in {**SOUND, **changes}.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text)
        (root / "tools").mkdir()
        shutil.copy(checker, root / "tools" / "check_layers")
        # As CMake writes them: one entry for each source file that the build compiles.
        commands = root / "compile_commands.json"
        commands.write_text(json.dumps([{
            "directory": str(root),
            "command": f"{compiler} -I{root}/src -isystem {system}/SDL2 -std=c++20 -o {file.name}.o -c {file}",
            "file": str(file),
        } for file in sorted((root / "src").rglob("*.cpp"))]))
        result = subprocess.run([sys.executable, root / "tools" / "check_layers", commands], capture_output=True,
                                text=True)
        expected = expected and expected.format(system=system.resolve())
        if expected is None and (result.returncode != 0 or result.stderr):
            failures.append(f"{name}: refused with {result.stderr!r}")
        elif expected is not None and (result.returncode == 0 or expected not in result.stderr):
            failures.append(f"{name}: ended with {result.returncode} and said {result.stderr!r}, not {expected!r}")

print("\n".join(failures) or "ok")
sys.exit(1 if failures else 0)
