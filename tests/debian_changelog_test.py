"""The Debian changelog made from CHANGELOG.md: dates, sections, items and [Unreleased]."""
import pathlib
import sys
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "cmake"))
import debian_changelog  # noqa: E402 (found through the path above)

CHANGES = """# Changelog

Prose above the first release is not copied.

## [Unreleased]

### Added
- Something not yet released.

## [1.1.0] - 2024-02-29

### Added
- A new export, whose item runs
  over two lines.

### Fixed
- A fault.

## [1.0.0] - 2026-12-22

- The first release.

[Unreleased]: https://example.org/compare/v1.1.0...HEAD
[1.1.0]: https://example.org/compare/v1.0.0...v1.1.0
"""

EXPECTED = """i18nres (1.1.0) unstable; urgency=medium

  Added:
  * A new export, whose item runs
    over two lines.

  Fixed:
  * A fault.

 -- M <m@example.org>  Thu, 29 Feb 2024 00:00:00 +0000

i18nres (1.0.0) unstable; urgency=medium

  * The first release.

 -- M <m@example.org>  Tue, 22 Dec 2026 00:00:00 +0000
"""


class DebianChangelog(unittest.TestCase):
    def test_releases_newest_first_with_their_weekdays_and_no_unreleased_section(self):
        self.assertEqual(debian_changelog.convert(CHANGES, "M <m@example.org>"), EXPECTED)

    def test_lines_that_the_indent_makes_too_long_are_wrapped_at_80(self):
        item = "- " + " ".join(["word"] * 14) + " ends-79"  # 79 columns, 81 once indented
        body = debian_changelog.convert(f"# C\n\n## [1.0.0] - 2026-12-22\n\n{item}\n", "M")
        lines = body.split("\n")
        self.assertTrue(all(len(line) <= 80 for line in lines), lines)
        self.assertEqual(lines[2:4], ["  * " + " ".join(["word"] * 14), "    ends-79"])

    def test_a_heading_that_is_no_release_is_refused(self):
        for heading in ("## [1.2] - 2027-01-03", "## [1.2.0] 2027-01-03",
                        "## [1.2.0] - 03.01.2027", "## [1.2.0] - 2027-02-30"):
            with self.subTest(heading=heading), self.assertRaises(ValueError):
                debian_changelog.convert(f"# C\n\n{heading}\n\n- x\n", "M")


if __name__ == "__main__":
    sys.exit(unittest.main())
