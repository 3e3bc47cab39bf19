#!/usr/bin/env python3
"""Fails, naming them, when a test of the build has no time limit or one above 600 s: a test that
hangs must fail in bounded time, not stall CI for ctest's default of 25 minutes.

usage: test_timeout_test.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys

LIMIT = 600


def main():
    ctest, build = sys.argv[1], sys.argv[2]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    unbounded = []
    for test in tests:
        timeout = next((p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"), None)
        if timeout is None or not 0 < float(timeout) <= LIMIT:
            unbounded.append(f"{test['name']}: {timeout}")
    if not tests:
        print("no tests listed")
        return 1
    for line in unbounded:
        print(line)
    print(f"{len(tests)} tests, {len(unbounded)} without a time limit of at most {LIMIT} s")
    return 1 if unbounded else 0


if __name__ == "__main__":
    sys.exit(main())
