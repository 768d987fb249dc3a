"""Names every test that CTest would run without a time limit of its own.

    time_limits.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys

ctest, build = sys.argv[1], sys.argv[2]
listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True, capture_output=True,
                         text=True).stdout
tests = json.loads(listing)["tests"]
unlimited = [test["name"] for test in tests
             if not any(p["name"] == "TIMEOUT" and float(p["value"]) > 0 for p in test.get("properties", []))]
for name in unlimited:
    print(f"FAIL: {name} has no time limit", file=sys.stderr)
if not tests:
    print("FAIL: no tests are registered", file=sys.stderr)
sys.exit(1 if unlimited or not tests else 0)
