#!/usr/bin/env python3
"""Writes the Debian changelog that tells what CHANGELOG.md tells.

Usage: debian_changelog.py CHANGELOG.md MAINTAINER OUTPUT

One entry for each release, newest first, dated from its heading
("## [1.1.0] - 2026-12-25"), its sections as headings and its items as Debian's "*"
items. The dates are the releases', never the build's. An "## [Unreleased]" section, as
Keep a Changelog has it, is left out: it belongs to no package yet.
"""
import datetime
import re
import sys

RELEASE = re.compile(r"## \[([0-9]+\.[0-9]+\.[0-9]+)\] - ([0-9]{4})-([0-9]{2})-([0-9]{2})\n(.*)", re.DOTALL)
UNRELEASED = re.compile(r"## \[Unreleased\]\n", re.IGNORECASE)
# English names whatever the locale, as Debian's changelog format wants them.
WEEKDAYS = "Mon Tue Wed Thu Fri Sat Sun".split()
MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()


def wrapped(body, width=80):
    """The body with each line longer than width broken at a space, as an item goes on."""
    lines = []
    for line in body.split("\n"):
        while len(line) > width:
            at = line.rfind(" ", 0, width + 1)
            if at <= len(line) - len(line.lstrip()) + 2:
                break  # one word longer than the line: left as it is
            lines.append(line[:at])
            line = "    " + line[at + 1:].lstrip()
        lines.append(line)
    return "\n".join(lines)


def convert(changes, maintainer):
    """The Debian changelog of the text of a CHANGELOG.md, or ValueError for a bad heading."""
    changes = re.sub(r"\n\[[^]\n]*\]: [^\n]*", "", changes)  # the links at its foot
    entries = []
    for section in changes.split("\n## [")[1:]:
        section = "## [" + section
        if UNRELEASED.match(section):
            continue
        release = RELEASE.fullmatch(section)
        if release is None:
            heading = section.split("\n", 1)[0]
            raise ValueError(f'a release heading is not "## [X.Y.Z] - YYYY-MM-DD": {heading}')
        version, year, month, day, body = release.groups()
        date = datetime.date(int(year), int(month), int(day))
        body = re.sub(r"\n  ([^ \n])", r"\n    \1", "\n" + body)
        body = body.replace("\n- ", "\n  * ")
        body = wrapped(re.sub(r"\n### ([^\n]*)", r"\n  \1:", body).strip("\n"))
        entries.append(f"i18nres ({version}) unstable; urgency=medium\n\n{body}\n\n"
                       f" -- {maintainer}  {WEEKDAYS[date.weekday()]}, {date.day:02} "
                       f"{MONTHS[date.month - 1]} {date.year} 00:00:00 +0000\n")
    return "\n".join(entries)


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__.split("\n\n")[1])
    with open(argv[1], encoding="utf-8", newline="") as source:
        changes = source.read()
    try:
        changelog = convert(changes, argv[2])
    except ValueError as error:
        sys.exit(f"{argv[1]}: {error}")
    with open(argv[3], "w", encoding="utf-8", newline="") as out:
        out.write(changelog)


if __name__ == "__main__":
    main(sys.argv)
