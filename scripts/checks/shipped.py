#!/usr/bin/env python3
"""Fails when a program that ships names a test variable (QX_TEST_...):
what play.sh builds and velmio -b packs carries no test hook.

Usage: shipped.py program... ; prints "name: QX_TEST_..." for each hit."""

import os
import re
import sys

NAME = re.compile(rb"QX_TEST_[A-Z0-9_]*")


def main():
    hits = 0
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            data = f.read()
        for name in sorted(set(NAME.findall(data))):
            print(f"{os.path.basename(path)}: {name.decode()}")
            hits += 1
    print(f"shipped: {len(sys.argv) - 1} programs, {hits} test names")
    return 1 if hits else 0


if __name__ == "__main__":
    sys.exit(main())
