#!/usr/bin/env python3
"""The same bits from the WebAssembly build as from the native batch runner.

Every case is run by both runners in copies of one folder: the messages on standard error and output, the exit
status, the report's bytes, the BMP file's bytes, the SVG file and the --check output must be equal. The cases
are the golden runs (tests/golden/*/case.txt) and a generated set of constructions, normal and hostile. Then the
page's module (zorvanta-web.js, under node) is held to the native runner on the same cases: report, BMP, SVG,
checker output and exit status, every other case through a run made ahead (zv_foresee) and given by zv_run later;
and to the explain layer's words (the native explain_words): each drawn point's pick, note, tooltip and chain, and
the hint of a run that drew nothing.
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser()
parser.add_argument("--node", required=True)
parser.add_argument("--web-batch", required=True)
parser.add_argument("--web-module", required=True)
parser.add_argument("--native", required=True)
parser.add_argument("--source", required=True)
parser.add_argument("--generated", type=int, default=60, help="how many generated constructions")
parser.add_argument("--native-words", help="the native explain_words (default: beside the native runner's build)")
args = parser.parse_args()
if not args.native_words:
    args.native_words = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(args.native))), "tests",
                                     "explain", "explain_words")

if not os.access(args.native, os.X_OK):
    print(f"the native batch runner {args.native} is not built (scripts/build build zorvanta-batch)")
    sys.exit(1)


def crlf(lines):
    return ("\r\n".join(lines) + "\r\n").encode("cp1251")


def generated_cases(count):
    """Constructions made from a seed: good ones of every size, and hostile ones (bad numbers, missing records,
    parallel lines, unknown points, overlong tokens, bytes that are not text)."""
    rng = random.Random(26)
    cases = []
    for i in range(count):
        n = rng.randint(2, 40)
        points = ["Points"]
        for k in range(1, n + 1):
            x, y, z = (round(rng.uniform(-100, 100), rng.randint(0, 4)) for _ in range(3))
            y = abs(y) + 1
            points.append(f"{k} {x} {y} {z} p{k}")
        points.append("0")
        commands = ["Commands", "1 1"]
        for k in range(2, n + 1):
            if k > 3 and rng.random() < 0.4:
                a, b = rng.sample(range(1, k), 2)
                commands.append(f"2 {k} {a} {b}")
            else:
                commands.append(f"1 {k} {rng.randint(1, k - 1)}")
        commands.append("0")
        kind = i % 6
        if kind == 1:  # a typo in a coordinate
            j = rng.randint(1, n)
            points[j] = points[j].replace(" ", " x", 1)
        elif kind == 2:  # the end record missing, or a command on an unknown point
            if rng.random() < 0.5:
                points.pop()
            else:
                commands.insert(-1, f"1 {n + 5} {n + 7}")
        elif kind == 3:  # parallel lines: a command 2 on a point's own line
            commands.insert(-1, "2 1 2 2")
        elif kind == 4:  # an overlong token and bytes that are no text
            points[1] = "1" + "0" * 300 + " 1 1 1"
            commands[0] = "\u0416\u0443\u0440 @@"  # Cyrillic, then bytes that are no text (below)
        axyz = crlf(points)
        cmd = crlf(commands) if kind != 5 else "\n".join(commands).encode()
        cmd = cmd.replace(b"@@", b"\x98\xff\x00")
        l_text = rng.choice(["0", "40", "-15", "7", "abc", "", " 3", "99999999999", "-1"])
        size = rng.choice(["512x384", "160x120", "97x61", "1x1"])
        nomera = rng.random() < 0.5
        cases.append((f"generated-{i}", {"Axyz.txt": axyz, "Cmd.txt": cmd}, l_text, nomera, size))
    # Files that are not there.
    cases.append(("no-files", {}, "0", False, "512x384"))
    cases.append(("no-commands", {"Axyz.txt": crlf(["P", "1 0 1 0", "0"])}, "0", True, "512x384"))
    return cases


def golden_cases():
    cases = []
    golden = os.path.join(args.source, "tests", "golden")
    for name in sorted(os.listdir(golden)):
        with open(os.path.join(golden, name, "case.txt")) as f:
            example, l_text, nomera, size = f.read().split("\n")[:4]
        folder = os.path.join(args.source, "examples", example)
        files = {}
        for file in ("Axyz.txt", "Cmd.txt"):
            with open(os.path.join(folder, file), "rb") as f:
                files[file] = f.read()
        cases.append((name, files, l_text, nomera == "1", size))
    return cases


def run(command, folder):
    done = subprocess.run(command, cwd=folder, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def prepare(folder, files):
    os.makedirs(folder)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def batch_outcome(runner, folder, l_text, nomera, size):
    """A run with --bmp and --svg, then --check on the same folder."""
    options = ["-L", l_text, "--size", size, "--bmp", "--svg", "picture.svg"] + (["--nomera"] if nomera else [])
    status, out, err = run(runner + options, folder)
    outcome = {
        "status": status,
        "stdout": out,
        "stderr": err,
        "Otvet.txt": read(os.path.join(folder, "Otvet.txt")),
        "OtvetBMP.bmp": read(os.path.join(folder, "OtvetBMP.bmp")),
        "picture.svg": read(os.path.join(folder, "picture.svg")),
    }
    check_status, check_out, check_err = run(runner + ["--check", "-L", l_text, "--size", size], folder)
    outcome.update({"check status": check_status, "check": check_out, "check stderr": check_err})
    return outcome


# An output of the module's last calls, as the page's worker reads it: its bytes, or null.
READ_OUTPUT = r"""
function output(module, name) {
  const size = module.ccall('zv_output_size', 'number', ['string'], [name]);
  if (size < 0) return null;
  const at = module.ccall('zv_output_data', 'number', ['string'], [name]);
  return Buffer.from(module.HEAPU8.slice(at, at + size));
}
"""


MODULE_DRIVER = READ_OUTPUT + r"""
const fs = require('fs');
const [modulePath, casesPath] = process.argv.slice(2);
const factory = require(modulePath);
const cases = JSON.parse(fs.readFileSync(casesPath, 'utf8'));
(async () => {
  const module = await factory({ wasmBinary: fs.readFileSync(modulePath.replace(/\.js$/, '.wasm')),
                                 print: () => {}, printErr: () => {} });
  const FS = module.FS;
  const save = (name, to) => { const bytes = output(module, name); if (bytes) fs.writeFileSync(to, bytes); };
  const types = ['string', 'number', 'number', 'number'];
  const asked = [];  // each earlier case's files and settings: the runs that the module may still keep
  for (const [k, c] of cases.entries()) {
    for (const name of ['Axyz.txt', 'Cmd.txt']) {
      try { FS.unlink('/run/' + name); } catch (e) {}
    }
    try { FS.mkdir('/run'); } catch (e) {}
    for (const [name, file] of Object.entries(c.files)) FS.writeFile('/run/' + name, fs.readFileSync(file));
    const [w, h] = c.size.split('x').map(Number);
    const args = [c.L, c.nomera ? 1 : 0, w, h];
    // A run kept from an earlier case is given only for the same files and settings.
    const key = JSON.stringify([args, Object.entries(c.files).map(([name, file]) => [name, fs.readFileSync(file, 'latin1')])]);
    const seen = asked.includes(key);
    asked.push(key);
    const kept = {};
    if (k % 2) {
      // Every other case run ahead, another run made meanwhile, and then the one ahead given: its outputs must be
      // those of a run made now.
      module.ccall('zv_foresee', 'number', types, args);
      module.ccall('zv_run', 'number', types, [c.L + '1', 1 - args[1], w, h]);
    }
    const status = module.ccall('zv_run', 'number', types, args);
    const given = module.ccall('zv_run_kept', 'number', [], []) === 1;
    kept.stale = given && !seen && !(k % 2);
    kept.missing = !given && k % 2 === 1;
    const result = JSON.parse(output(module, 'result.json').toString('utf8'));
    save('Otvet.txt', c.out + '/Otvet.txt');
    // The picture's file as the page asks for it: from the run's pixels, which the page keeps.
    const pixels = output(module, 'pixels');
    if (pixels) {
      FS.writeFile('/picture.pixels', pixels);
      if (module.ccall('zv_bmp', 'number', ['number', 'number'], [w, h]) === 0) save('OtvetBMP.bmp', c.out + '/OtvetBMP.bmp');
    }
    // The SVG as the page asks for it: from the run's picture, after the run.
    if (module.ccall('zv_svg', 'number', [], []) === 0) save('picture.svg', c.out + '/picture.svg');
    // The checker's findings, as the page's worker asks for them after the picture.
    if (module.ccall('zv_check', 'number', [], []) === 0)
      Object.assign(result, JSON.parse(output(module, 'check.json').toString('utf8')));
    // What the page says of the run: each drawn point's pick at its pixel, note, tooltip and chain.
    const words = { hint: result.hint, points: [] };
    const records = result.drawn ? output(module, 'points') : null;
    const text = (name) => output(module, name).toString('utf8');
    for (let at = 0; records && at < records.length; at += 14 * 8) {
      const [n, X, Y, drawn] = [0, 1, 2, 3].map((k) => records.readDoubleLE(at + 8 * k));
      if (drawn !== 1) continue;
      module.ccall('zv_pick', 'number', ['number', 'number', 'number'], [X, Y, 1]);
      const pick = JSON.parse(text('pick.json'));
      module.ccall('zv_note', 'number', ['number'], [n]);
      module.ccall('zv_tip', 'number', ['number'], [n]);
      module.ccall('zv_chain', 'number', ['number'], [n]);
      words.points.push({ n, X, Y, pick, note: text('note.txt'), tip: text('tip.txt'), chain: JSON.parse(text('chain.json')) });
    }
    fs.writeFileSync(c.out + '/result.json', JSON.stringify({ status, result, kept, words }));
  }
})();
"""


SWEEP_DRIVER = READ_OUTPUT + r"""
const fs = require('fs');
const [modulePath, folder, list, nomera, sameScale, out] = process.argv.slice(2);
require(modulePath)({ print: () => {}, printErr: () => {} }).then((module) => {
  try { module.FS.mkdir('/run'); } catch (e) {}
  for (const name of ['Axyz.txt', 'Cmd.txt']) module.FS.writeFile('/run/' + name, fs.readFileSync(folder + '/' + name));
  const status = module.ccall('zv_sweep', 'number', ['string', 'number', 'number', 'number', 'number'],
                              [list, Number(nomera), 512, 384, Number(sameScale)]);
  if (status === 0) fs.writeFileSync(out, output(module, 'sheet.svg'));
  process.exit(status);
});
"""


def sweep_sheets(work):
    """The sweep's SVG sheet from the page's module against the native runner's --sweep --sheet."""
    failures = []
    driver = os.path.join(work, "sweep.js")
    with open(driver, "w") as f:
        f.write(SWEEP_DRIVER)
    for example, values, nomera, same in (("corridor", "-15,0,40", False, False), ("house", "-20:20:10", True, True)):
        folder = os.path.join(args.source, "examples", example)
        native_sheet = os.path.join(work, f"sweep-{example}-native.svg")
        module_sheet = os.path.join(work, f"sweep-{example}-module.svg")
        options = ["--sweep", values, "--sheet", native_sheet] + (["--nomera"] if nomera else []) + \
                  (["--same-scale"] if same else [])
        native = subprocess.run([args.native] + options + [folder], capture_output=True, timeout=120)
        module = subprocess.run([args.node, driver, os.path.abspath(args.web_module), folder, values,
                                 "1" if nomera else "0", "1" if same else "0", module_sheet],
                                capture_output=True, timeout=120)
        if native.returncode != 0 or module.returncode != 0 or read(native_sheet) != read(module_sheet):
            failures.append(f"sweep of {example} ({values}): the page's module's sheet differs from the native one "
                            f"(exit {native.returncode} and {module.returncode})")
    return failures


def compare_and_steps(work):
    """--compare (the overlay's SVG file and the table of moves) and --steps (the sheet) under node against the
    native runner, on the examples. (The house's overlay is left out: its ghost has dotted lines that start off the
    picture, and the dash offset of such a line comes from the C library's hypot, which is not correctly rounded
    and differs in its last bit between the two.)"""
    failures = []
    compare = ["--compare", "0", "--arrows", "--svg", "o.svg", "--moves", "m.csv"]
    steps = ["--steps", "s.svg", "--steps-every", "3"]
    for example, options in (("corridor", compare + steps), ("house", steps)):
        files = ("Otvet.txt", "o.svg", "m.csv", "s.svg")
        outcomes = []
        for who, runner in (("native", [args.native]), ("node", [args.node, args.web_batch])):
            folder = os.path.join(work, f"compare-{example}-{who}")
            source = os.path.join(args.source, "examples", example)
            prepare(folder, {name: read(os.path.join(source, name)) for name in ("Axyz.txt", "Cmd.txt")})
            status, out, err = run(runner + ["-L", "40", "--nomera"] + options, folder)
            outcomes.append([status, out, err] + [read(os.path.join(folder, name)) for name in files])
        for what, native, node in zip(("exit status", "stdout", "stderr") + files, *outcomes):
            if native != node:
                failures.append(f"--compare and --steps of {example}: the runner under node differs in {what}")
    return failures


def explain_words(case):
    """The explain layer's words on a case, from the native explain_words; None when it failed."""
    files = [case["files"].get(name, "-") for name in ("Axyz.txt", "Cmd.txt")]
    done = subprocess.run([args.native_words, *files, case["L"], case["size"]], capture_output=True, timeout=120)
    if done.returncode != 0:
        return None
    words = json.loads(done.stdout.decode("utf-8"))
    for point in words["points"]:
        point.update(n=float(point["n"]), X=float(point["X"]), Y=float(point["Y"]))
    return words


def main():
    cases = golden_cases() + generated_cases(args.generated)
    failures = []
    with tempfile.TemporaryDirectory(prefix="zorvanta-web-") as work:
        module_cases = []
        outcomes = {}
        explained = [0, 0]  # drawn points explained, hints
        for name, files, l_text, nomera, size in cases:
            # Both runners in the same folder, one after the other: the messages name it.
            folder = os.path.join(work, name, "run")
            inputs = os.path.join(work, name, "inputs")
            module_dir = os.path.join(work, name, "module")
            prepare(inputs, files)
            prepare(folder, files)
            native = batch_outcome([args.native], folder, l_text, nomera, size)
            shutil.rmtree(folder)
            prepare(folder, files)
            web = batch_outcome([args.node, args.web_batch], folder, l_text, nomera, size)
            os.makedirs(module_dir)
            outcomes[name] = native
            for key in native:
                if native[key] != web[key]:
                    failures.append(f"{name}: the runner under node differs in {key}: native {native[key]!r:.300} "
                                    f"against {web[key]!r:.300}")
            # The page's module reads the files' bytes, which lie in no folder: a missing file is "no Axyz.txt".
            native["check"] = native["check"].replace(b" in " + folder.encode(), b"")
            module_cases.append({"files": {f: os.path.join(inputs, f) for f in files},
                                 "L": l_text, "nomera": nomera, "size": size, "out": module_dir, "name": name})

        driver = os.path.join(work, "driver.js")
        with open(driver, "w") as f:
            f.write(MODULE_DRIVER)
        cases_file = os.path.join(work, "cases.json")
        with open(cases_file, "w") as f:
            json.dump(module_cases, f)
        done = subprocess.run([args.node, driver, os.path.abspath(args.web_module), cases_file],
                              capture_output=True, timeout=600)
        if done.returncode != 0:
            failures.append(f"the module's driver failed: {done.stderr.decode(errors='replace')[:2000]}")
        else:
            for case in module_cases:
                name, out = case["name"], case["out"]
                native = outcomes[name]
                with open(os.path.join(out, "result.json")) as f:
                    got = json.load(f)
                checks = {
                    "exit status": (native["status"], got["status"]),
                    "report": (native["Otvet.txt"], read(os.path.join(out, "Otvet.txt"))),
                    "BMP": (native["OtvetBMP.bmp"], read(os.path.join(out, "OtvetBMP.bmp"))),
                    "SVG": (native["picture.svg"], read(os.path.join(out, "picture.svg"))),
                    "checker output": (native["check"].decode("utf-8", "replace"), got["result"]["checkOutput"]),
                    "checker status": (native["check status"], got["result"]["checkStatus"]),
                    # The boxes, as the native runner tells them on standard error; its own note on a run that
                    # drew nothing is the runner's, not a box of the run.
                    "boxes": ("".join(line for line in native["stderr"].decode("utf-8", "replace")
                                      .splitlines(keepends=True)
                                      if not line.startswith("zorvanta-batch: note: ")),
                              "".join(b["text"] + "\n" for b in got["result"]["boxes"])),
                }
                if got["kept"].get("stale"):
                    failures.append(f"{name}: the page's module gave a run kept of other files or settings")
                if got["kept"].get("missing"):
                    failures.append(f"{name}: the page's module did not keep the run made ahead")
                words = explain_words(case)
                if words is None:
                    failures.append(f"{name}: the native explain_words failed")
                else:
                    checks["hint"] = (words["hint"], got["words"]["hint"])
                    checks["points' picks, notes, tooltips and chains"] = (words["points"], got["words"]["points"])
                    explained[0] += len(words["points"])
                    explained[1] += bool(words["hint"])
                for what, (want, have) in checks.items():
                    if want != have:
                        failures.append(f"{name}: the page's module differs in {what}: native {want!r:.300} "
                                        f"against {have!r:.300}")
        failures.extend(sweep_sheets(work))
        failures.extend(compare_and_steps(work))
    drew = sum(1 for o in outcomes.values() if o["status"] == 0)
    print(f"{len(cases)} cases ({drew} drew), each by the native runner, the runner under node and the page's module; "
          f"{explained[0]} drawn points and {explained[1]} hints in the explain layer's words")
    if explained[0] < 100 or explained[1] < 5:
        failures.append(f"too few points ({explained[0]}) or hints ({explained[1]}) explained")
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
