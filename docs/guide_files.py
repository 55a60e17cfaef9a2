#!/usr/bin/env python3
"""The guide's tutorial shows each step's two files whole, taken from docs/constructions/ so that they never drift.

A block in the guide between `<!-- files: NAME -->` and `<!-- end files -->` is made from docs/constructions/NAME:
both files as they stand, and how to open that step in the window.

    guide_files.py ROOT            writes the blocks into ROOT/docs/guide.md
    guide_files.py --check ROOT    exit status 1, naming the block, when one differs from its files
"""
import pathlib
import re
import sys

BLOCK = re.compile(r"(<!-- files: (?P<name>[\w-]+) -->\n)(?P<body>.*?)(<!-- end files -->)", re.S)


def block(root: pathlib.Path, name: str) -> str:
    folder = root / "docs" / "constructions" / name
    parts = []
    for file in ("Axyz.txt", "Cmd.txt"):
        text = (folder / file).read_bytes().decode("ascii")
        lines = text.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        parts.append(f"`docs/constructions/{name}/{file}`:\n\n" + "".join(f"    {line}\n" for line in lines) + "\n")
    parts.append(f"To open this step in the window, copy it to a folder of its own (the run writes `Otvet.txt`\n"
                 f"there) and start the window in it:\n\n    cp -r docs/constructions/{name} /tmp/{name} && "
                 f"zorvanta /tmp/{name}\n\n")
    return "".join(parts)


def made(root: pathlib.Path, guide: str) -> str:
    return BLOCK.sub(lambda m: m.group(1) + block(root, m.group("name")) + m.group(4), guide)


def main(argv: list[str]) -> int:
    check = argv[:1] == ["--check"]
    args = argv[1:] if check else argv
    if len(args) != 1:
        print(__doc__.strip().splitlines()[-2].strip(), file=sys.stderr)
        return 2
    root = pathlib.Path(args[0])
    path = root / "docs" / "guide.md"
    guide = path.read_text(encoding="utf-8")
    new = made(root, guide)
    if not check:
        if new != guide:
            path.write_text(new, encoding="utf-8")
        return 0
    if not BLOCK.search(guide):
        print("guide_files.py: no block of files in docs/guide.md", file=sys.stderr)
        return 1
    stale = [m.group("name") for m in BLOCK.finditer(guide)
             if m.group("body") != block(root, m.group("name"))]
    for name in stale:
        print(f"docs/guide.md: the files of {name} differ from docs/constructions/{name} (scripts/docs makes them again)",
              file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
