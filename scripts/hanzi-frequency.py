#!/usr/bin/env python3
"""Writes bench/data/hanzi-frequency.txt: each of GB2312's 6,763 hanzi and how often the
zh_CN translations of this machine's gettext catalogues (/usr/share/locale) use it, plus
one, most used first, so that the benchmark draws its texts' characters as real texts
have them. Needs msgunfmt (gettext)."""
import collections
import glob
import re
import subprocess
import sys

counts = collections.Counter()
catalogues = sorted(glob.glob("/usr/share/locale/zh_CN/LC_MESSAGES/*.mo"))
for catalogue in catalogues:
    po = subprocess.run(["msgunfmt", catalogue], capture_output=True, check=False).stdout
    text = po.decode("utf-8", errors="ignore")
    for strings in re.findall(r'msgstr(?:\[\d+\])? ((?:"(?:[^"\\]|\\.)*"\s*)+)', text):
        counts.update(strings)
hanzi = []
for high in range(0xB0, 0xF8):
    for low in range(0xA1, 0xFF):
        try:
            hanzi.append(bytes([high, low]).decode("gb2312"))
        except UnicodeDecodeError:
            pass
if len(hanzi) != 6763:
    sys.exit(f"GB2312 holds 6,763 hanzi, not {len(hanzi)}")
out = sys.argv[1] if len(sys.argv) > 1 else "bench/data/hanzi-frequency.txt"
with open(out, "w", encoding="utf-8") as f:
    f.write(f"# {len(catalogues)} zh_CN catalogues; each count is the uses plus one\n")
    for c in sorted(hanzi, key=lambda c: (-counts[c], c)):
        f.write(f"{c} {counts[c] + 1}\n")
