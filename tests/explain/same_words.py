#!/usr/bin/env python3
"""The Python module says of a run what the explain layer says (explain_words): each drawn point's note and chain,
and the hint of a run that drew nothing, on the golden runs and on constructions made from a seed."""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser()
parser.add_argument("--words", required=True, help="the explain_words program")
parser.add_argument("--python-dir", required=True, help="where the built package zorvanta is")
parser.add_argument("--source", required=True)
parser.add_argument("--generated", type=int, default=40)
args = parser.parse_args()
sys.path.insert(0, args.python_dir)
import zorvanta  # noqa: E402


def crlf(lines):
    return ("\r\n".join(lines) + "\r\n").encode("cp1251")


def cases():
    found = []
    golden = os.path.join(args.source, "tests", "golden")
    for name in sorted(os.listdir(golden)):
        with open(os.path.join(golden, name, "case.txt")) as f:
            example, l_text, _, size = f.read().split("\n")[:4]
        folder = os.path.join(args.source, "examples", example)
        files = []
        for file in ("Axyz.txt", "Cmd.txt"):
            with open(os.path.join(folder, file), "rb") as f:
                files.append(f.read())
        found.append((name, files[0], files[1], l_text, size))
    rng = random.Random(40)
    for i in range(args.generated):
        n = rng.randint(2, 40)
        points = ["Points"] + [f"{k} {round(rng.uniform(-100, 100), 2)} {round(abs(rng.uniform(1, 100)), 2)} "
                               f"{round(rng.uniform(-100, 100), 2)} p{k}" + (" Первая" if k % 3 == 0 else "")
                               for k in range(1, n + 1)] + ["0"]
        commands = ["Commands", "1 1"]
        for k in range(2, n + 1):
            if k > 3 and rng.random() < 0.4:
                a, b = rng.sample(range(1, k), 2)
                commands.append(f"2 {k} {a} {b}")
            else:
                commands.append(f"1 {k} {rng.randint(1, k - 1)}")
        if i % 5 == 1:
            commands.append(f"1 {n + 5} {n + 7}")
        if i % 5 == 2:
            commands.append("2 1 2 2")
        commands.append("0")
        l_text = rng.choice(["0", "40", "-15", "7", "abc", "0x10", "2.5", "99999999999"])
        size = rng.choice(["512x384", "160x120", "97x61"])
        found.append((f"generated-{i}", crlf(points), crlf(commands), l_text, size))
    found.append(("no-files", None, None, "0", "512x384"))
    found.append(("no-commands", crlf(["P", "1 0 1 0", "0"]), None, "0", "512x384"))
    return found


def main():
    failures = []
    drawn = hints = 0
    with tempfile.TemporaryDirectory(prefix="zorvanta-words-") as work:
        for name, points, commands, l_text, size in cases():
            paths = []
            for file, data in (("Axyz.txt", points), ("Cmd.txt", commands)):
                if data is None:
                    paths.append("-")
                    continue
                path = os.path.join(work, f"{name}-{file}")
                with open(path, "wb") as f:
                    f.write(data)
                paths.append(path)
            done = subprocess.run([args.words, *paths, l_text, size], capture_output=True, timeout=60)
            if done.returncode != 0:
                failures.append(f"{name}: explain_words failed: {done.stderr!r}")
                continue
            words = json.loads(done.stdout.decode("utf-8"))
            width, height = (int(v) for v in size.split("x"))
            if points is None or commands is None:
                # A missing file, which the package's run() does not take: its result made as run() makes one.
                core = zorvanta._core.run(points, commands, l_text.encode(), width, height, False, 0)
                result = zorvanta.Result(core, (points, commands, l_text.encode(), (width, height), False))
            else:
                result = zorvanta.run(points, commands, L=l_text, size=(width, height))
            if result.hint != words["hint"]:
                failures.append(f"{name}: the hint {result.hint!r}, not {words['hint']!r}")
            hints += bool(words["hint"])
            for point in words["points"]:
                drawn += 1
                n = point["n"]
                if result.note(n) != point["note"]:
                    failures.append(f"{name}: point {n}'s note {result.note(n)!r}, not {point['note']!r}")
                if result.chain(n) != point["chain"]:
                    failures.append(f"{name}: point {n}'s chain {result.chain(n)}, not {point['chain']}")
    print(f"{drawn} drawn points' notes and chains, {hints} hints")
    if drawn < 100 or hints < 5:
        failures.append("too few points or hints met")
    for failure in failures[:20]:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
