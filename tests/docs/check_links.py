#!/usr/bin/env python3
"""Every relative link and image of README.md and docs/*.md resolves: the file it names is there and its #anchor
is a heading of that file (as the Markdown renderers make anchors of headings).

    check_links.py ROOT         checks ROOT's README.md and docs/*.md; one line for each link that does not resolve
    check_links.py --self-test  holds the checker to a small fixture of good and broken links
"""
import pathlib
import re
import sys
import tempfile

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)", re.S)
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")


def prose(text, inline=True):
    """The text without its code: fenced and indented blocks as blank lines, inline code spans blanked (unless
    not `inline`)."""
    lines, in_fence, previous_blank = [], False, True
    for line in text.split("\n"):
        if FENCE.match(line):
            in_fence = not in_fence
            lines.append("")
            continue
        indented = line.startswith("    ") and previous_blank
        if in_fence or indented:
            lines.append("")
            continue
        previous_blank = line.strip() == ""
        lines.append(re.sub(r"`[^`]*`", lambda m: " " * len(m.group(0)), line) if inline else line)
    return "\n".join(lines)


def slug(heading):
    """The anchor a heading gets: lower case, its punctuation dropped, its blanks as hyphens."""
    text = re.sub(r"`([^`]*)`", r"\1", heading)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    text = text.strip().lower()
    text = "".join(c for c in text if c.isalnum() or c in " -_")
    return text.replace(" ", "-")


def anchors(path):
    found, seen = set(), {}
    for line in prose(path.read_text(encoding="utf-8"), inline=False).split("\n"):
        m = HEADING.match(line)
        if not m:
            continue
        base = slug(m.group(2))
        n = seen.get(base, 0)
        seen[base] = n + 1
        found.add(base if n == 0 else f"{base}-{n}")
    return found


def broken_links(root):
    root = pathlib.Path(root)
    documents = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    problems = []
    for document in documents:
        if not document.exists():
            problems.append(f"{document.relative_to(root)}: missing")
            continue
        text = prose(document.read_text(encoding="utf-8"))
        for m in LINK.finditer(text):
            target = m.group(1)
            line = text.count("\n", 0, m.start()) + 1
            where = f"{document.relative_to(root)}:{line}"
            if not target or re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
                continue  # an address of the web, mail and the like: not a file of the tree
            name, _, anchor = target.partition("#")
            linked = document if not name else (document.parent / name).resolve()
            if not linked.exists():
                problems.append(f"{where}: {target}: no file {name}")
            elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
                problems.append(f"{where}: {target}: no heading #{anchor} in {name or document.name}")
    return problems


def self_test():
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "docs").mkdir()
        (root / "docs" / "a.png").write_bytes(b"")
        (root / "README.md").write_text(
            "# Top\n\n[good](docs/b.md#the-files-and-their-kinds) ![image](docs/a.png) [here](#top)\n"
            "[gone](docs/none.md) ![gone image](docs/none.png) [bad anchor](docs/b.md#nowhere)\n"
            "[web](https://example.org/x) `[code](docs/none.md)`\n\n    [indented code](docs/none.md)\n\n"
            "```\n[fenced](docs/none.md)\n```\n", encoding="utf-8")
        (root / "docs" / "b.md").write_text(
            "# B\n\n## The files, and their `kinds`\n\n[up](../README.md#top) [twice](#b-1)\n\n## B\n",
            encoding="utf-8")
        got = broken_links(root)
        want = [
            "README.md:4: docs/none.md: no file docs/none.md",
            "README.md:4: docs/none.png: no file docs/none.png",
            "README.md:4: docs/b.md#nowhere: no heading #nowhere in docs/b.md",
        ]
        if got != want:
            print("self-test: got", got, "want", want, sep="\n", file=sys.stderr)
            return 1
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    problems = broken_links(argv[1])
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
