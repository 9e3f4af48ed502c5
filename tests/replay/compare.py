#!/usr/bin/env python3
"""Runs the scripted game twice, for example natively and in WebAssembly, and checks that both
runs print the same lines: every picture shown (its hash), every mark, every trace line.

    compare.py [--args "--bits 32"] [--bound burst=2,2,2] COMMAND_A COMMAND_B

Each command is a replay (a path, or a command line such as
"node build/web/tests/replay/replay.js"), run in the current directory with the extra arguments.
At the first picture that differs, both commands run again to write that picture, and the first
differing pixel is reported with both colours, the number of differing pixels and the largest
difference per channel.

Pictures must be exact, with one exception: when the two runs name different SDL
implementations, pictures tagged with a bounded name (the burst's, whose blending each SDL
rounds its own way) may differ by at most the given amount per channel.
"""
import argparse
import os
import shlex
import subprocess
import sys
import tempfile


def run(command, args):
    argv = shlex.split(command) + args
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    return done.returncode, done.stdout.splitlines(), done.stderr


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        raise ValueError(f"{path} is not an 8-bit PPM picture")
    return int(fields[1]), int(fields[2]), fields[4]


class PictureDifference:
    def __init__(self, width, pixels_a, pixels_b):
        self.first = None
        self.count = 0
        self.worst = [0, 0, 0]
        for i in range(0, len(pixels_a), 3):
            a, b = pixels_a[i:i + 3], pixels_b[i:i + 3]
            if a == b:
                continue
            self.count += 1
            self.worst = [max(w, abs(x - y)) for w, x, y in zip(self.worst, a, b)]
            if self.first is None:
                self.first = (i // 3 % width, i // 3 // width, tuple(a), tuple(b))

    def within(self, bound):
        return all(w <= b for w, b in zip(self.worst, bound))


def dump_pictures(commands, labels, args, shows, scratch):
    """Both runs write the pictures of the shows; gives {show: PictureDifference}, or None."""
    listed = ",".join(str(n) for n in shows)
    for command, label in zip(commands, labels):
        folder = os.path.join(scratch, label)
        os.makedirs(folder)
        status, _, err = run(command, args + ["--dump", listed, folder])
        if status != 0:
            print(f"{label} could not write the pictures (exit status {status}):\n{err}")
            return None
    found = {}
    for n in shows:
        (wa, ha, pa), (wb, hb, pb) = (read_ppm(os.path.join(scratch, label, f"show-{n}.ppm")) for label in labels)
        if (wa, ha) != (wb, hb):
            print(f"show {n}: the pictures differ in size: {wa}x{ha} and {wb}x{hb}")
            return None
        found[n] = PictureDifference(wa, pa, pb)
    return found


def describe(labels, n, frame, difference):
    if difference.first is None:
        return f"show {n} (frame {frame}): the colours read back are the same"
    x, y, a, b = difference.first
    return (f"show {n} (frame {frame}): first differing pixel ({x}, {y}): {labels[0]} {a}, {labels[1]} {b}; "
            f"{difference.count} pixels differ, by at most (R, G, B) {tuple(difference.worst)}")


def parse_bounds(texts):
    bounds = {}
    for text in texts:
        name, _, channels = text.partition("=")
        values = [int(v) for v in channels.split(",")]
        if not name or len(values) != 3:
            raise SystemExit(f"--bound wants NAME=R,G,B, not {text}")
        bounds[name] = values
    return bounds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--args", default="", help="arguments for both replays")
    parser.add_argument("--labels", default="first,second", help="names of the two runs in the report")
    parser.add_argument("--bound", action="append", default=[],
                        help="NAME=R,G,B: pictures tagged NAME may differ by this much between SDL implementations")
    parser.add_argument("command_a")
    parser.add_argument("command_b")
    options = parser.parse_args()
    args = shlex.split(options.args)
    commands = [options.command_a, options.command_b]
    labels = options.labels.split(",")
    bounds = parse_bounds(options.bound)

    outputs, sdls = [], []
    for command, label in zip(commands, labels):
        status, lines, err = run(command, args)
        if status != 0:
            print(f"{label} ({command}) exited with status {status}:\n{err}")
            return 1
        sdls.append(lines[0] if lines and lines[0].startswith("sdl ") else "sdl unknown")
        outputs.append(lines[1:])
    a, b = outputs
    same_sdl = sdls[0] == sdls[1]
    print(f"{labels[0]}: {sdls[0]}, {labels[1]}: {sdls[1]}")

    # Pictures that differ, as (show, frame, tag); anything else that differs ends the comparison.
    differing = []
    for n, (line_a, line_b) in enumerate(zip(a, b), start=2):
        if line_a == line_b:
            continue
        fa, fb = line_a.split(), line_b.split()
        if fa[0] == "show" and fa[:4] == fb[:4] and fa[5:] == fb[5:]:
            differing.append((int(fa[1]), fa[3], fa[5] if len(fa) > 5 else None))
            continue
        print(f"line {n} differs:\n  {labels[0]}: {line_a}\n  {labels[1]}: {line_b}")
        return 1
    if len(a) != len(b):
        longer, line = (labels[0], a[len(b)]) if len(a) > len(b) else (labels[1], b[len(a)])
        print(f"{longer} goes on after the other ends: {line}")
        return 1
    shows = [line.split() for line in a if line.startswith("show ")]
    if not shows:
        print("no picture was shown")
        return 1

    exact_only = [d for d in differing if same_sdl or d[2] not in bounds]
    with tempfile.TemporaryDirectory() as scratch:
        if exact_only:
            n, frame, _ = exact_only[0]
            print(f"{len(differing)} pictures differ; the first that must be exact is show {n}, after frame {frame}")
            found = dump_pictures(commands, labels, args, [n], scratch)
            if found:
                print(describe(labels, n, frame, found[n]))
            return 1
        found = dump_pictures(commands, labels, args, [d[0] for d in differing], scratch) if differing else {}
    if found is None:
        return 1
    failed = False
    for name, bound in bounds.items():
        tagged = [d for d in differing if d[2] == name]
        if not tagged:
            continue
        worst = [max(found[n].worst[c] for n, _, _ in tagged) for c in range(3)]
        print(f"{len(tagged)} pictures of the {name} (shows {tagged[0][0]} to {tagged[-1][0]}, frames {tagged[0][1]} "
              f"to {tagged[-1][1]}) differ by at most (R, G, B) {tuple(worst)}; the bound is {tuple(bound)}")
        for n, frame, _ in tagged:
            if not found[n].within(bound):
                print(describe(labels, n, frame, found[n]))
                failed = True
                break
    if failed:
        return 1
    print(f"the same {len(shows) - len(differing)} of {len(shows)} pictures over {shows[-1][3]} frames, "
          f"and the same marks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
