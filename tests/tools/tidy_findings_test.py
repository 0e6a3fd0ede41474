#!/usr/bin/env python3
"""Under the checks of .clang-tidy, a coroutine's own reference parameter is a finding that stands, in a function or in
a lambda, on one line or on the next; the parameters of what a coroutine holds inside, a lambda's, a function type's
or a closure's, are dropped, and so is a plain function's. Usage: tidy_findings_test.py FILTER CONFIG CLANG_TIDY"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path

findings, config, clang_tidy = sys.argv[1:4]

# Each line that holds a finding that stands ends with "// stands".
SAMPLE = """#include <coroutine>
#include <functional>

struct Task {
    struct promise_type {
        Task get_return_object() { return {}; }
        std::suspend_never initial_suspend() { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
};

Task Keeps(const int& kept, int copied) { co_return; }  // stands
Task KeepsOnTheNextLine(int copied,
                        const int& kept) {  // stands
    co_return;
}
Task Calls(std::function<void(const int&)> call, std::function<void(int&)> change) {
    const auto twice = [](const int& value) { return 2 * value; };
    const auto again = [call] { call(1); };
    again();
    twice(1);
    co_return;
}
int Plain(const int& value) { return value; }
const auto lambdaCoroutine = [](int copied, const int& kept) -> Task { co_return; };  // stands
"""

with tempfile.TemporaryDirectory() as folder:
    source = Path(folder) / "sample.cpp"
    source.write_text(SAMPLE)
    tidy = subprocess.run([clang_tidy, f"--config-file={config}", "-quiet", source, "--", "-std=c++20"],
                          capture_output=True, text=True)
    result = subprocess.run([sys.executable, findings, str(tidy.returncode)], input=tidy.stdout + tidy.stderr,
                            capture_output=True, text=True)

stands = {index + 1 for index, line in enumerate(SAMPLE.splitlines()) if line.endswith("// stands")}
reported = {int(row) for row in re.findall(r"sample\.cpp:(\d+):\d+: error:", result.stderr)}
failures = []
if reported != stands:
    failures.append(f"the findings that stand are on lines {sorted(reported)}, not {sorted(stands)}:\n{result.stderr}")
if result.returncode == 0:
    failures.append("the filter let the findings pass")
print("\n".join(failures) or "ok")
sys.exit(1 if failures else 0)
