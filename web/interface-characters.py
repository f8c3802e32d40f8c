#!/usr/bin/env python3
"""Writes the characters a font cut for the interface must keep: every character beyond ASCII in
the given sources (the interface spells out all its text there), the printable ASCII, the Latin-1
letters and signs, and the kana, full-width forms and Japanese punctuation a typed name or a
standard box may use."""
import sys

output, sources = sys.argv[1], sys.argv[2:]
keep = set(chr(c) for c in range(0x20, 0x7F))
keep |= set(chr(c) for c in range(0xA0, 0x100))
for first, last in ((0x2010, 0x2027), (0x2030, 0x203B), (0x2190, 0x2193), (0x2220, 0x2220),
                    (0x3000, 0x303F), (0x3040, 0x309F), (0x30A0, 0x30FF), (0xFF01, 0xFF9F)):
    keep |= set(chr(c) for c in range(first, last + 1))
for source in sources:
    with open(source, encoding="utf-8") as f:
        keep |= set(c for c in f.read() if ord(c) > 0x7F and c.isprintable())
with open(output, "w", encoding="utf-8") as f:
    f.write("".join(sorted(keep)))
