#!/usr/bin/env python3
"""Writes md5_lengths.txt: MD5 of messages whose lengths lie on the padding
edges (one or two final blocks), computed with Python's hashlib."""
import hashlib
from pathlib import Path

LENGTHS = (55, 56, 63, 64, 119, 120)

lines = [
    "# MD5 known answers for lengths on the padding edges; message byte i is i * 7 + 1 mod 256.",
    "# Written by md5_lengths.py. Fields are hex; a blank line ends a vector.",
]
for length in LENGTHS:
    message = bytes((i * 7 + 1) % 256 for i in range(length))
    lines += [
        "",
        f"source: Python hashlib.md5, {length} bytes",
        f"message: {message.hex()}",
        f"digest: {hashlib.md5(message).hexdigest()}",
    ]
Path(__file__).with_name("md5_lengths.txt").write_text("\n".join(lines) + "\n")
