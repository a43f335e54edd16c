#!/usr/bin/env python3
"""Writes a zip of files, the same bytes wherever and whenever it is made.

Usage: write_zip.py ZIP EPOCH ROOT MEMBER...

Each member, a path relative to ROOT, is stored in the order given, deflated, with the date
of EPOCH (seconds since 1970, UTC; SOURCE_DATE_EPOCH) and no extra field: no access or
change times, owners or other traces of the machine that made it. Programs and DLLs are
rwxr-xr-x, every other file rw-r--r--.
"""
import os
import sys
import time
import zipfile


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__.split("\n\n")[1])
    target, epoch, root, members = argv[1], int(argv[2]), argv[3], argv[4:]
    # A zip's dates start in 1980.
    date = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(target, "w") as archive:
        for member in members:
            info = zipfile.ZipInfo(member, date_time=date)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, for the modes below
            executable = member.lower().endswith((".exe", ".dll"))
            info.external_attr = (0o100755 if executable else 0o100644) << 16
            with open(os.path.join(root, member), "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)


if __name__ == "__main__":
    main(sys.argv)
