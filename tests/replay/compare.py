#!/usr/bin/env python3
"""Runs the scripted game twice, for example natively and in WebAssembly, and checks that both
runs print the same lines: every picture shown (its hash), every mark, every trace line.

    compare.py [--args "--bits 32"] COMMAND_A COMMAND_B

Each command is a replay (a path, or a command line such as "node build/web/replay.js"), run
in the current directory with the extra arguments. At the first picture that differs, both
commands run again to write that picture, and the first differing pixel is reported with both
colours, the number of differing pixels and the largest difference per channel.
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


def pixel_report(width, pixels_a, pixels_b):
    first = None
    differing = 0
    worst = [0, 0, 0]
    for i in range(0, len(pixels_a), 3):
        a, b = pixels_a[i:i + 3], pixels_b[i:i + 3]
        if a == b:
            continue
        differing += 1
        worst = [max(w, abs(x - y)) for w, x, y in zip(worst, a, b)]
        if first is None:
            first = (i // 3 % width, i // 3 // width, tuple(a), tuple(b))
    return first, differing, worst


def compare_pictures(commands, labels, args, show):
    with tempfile.TemporaryDirectory() as scratch:
        pictures = []
        for command, label in zip(commands, labels):
            path = os.path.join(scratch, f"{label}.ppm")
            status, _, err = run(command, args + ["--dump", str(show), path])
            if not os.path.exists(path):
                print(f"{label}: show {show} was not written (exit status {status})\n{err}")
                return
            pictures.append(read_ppm(path))
    (wa, ha, pa), (wb, hb, pb) = pictures
    if (wa, ha) != (wb, hb):
        print(f"the pictures differ in size: {wa}x{ha} and {wb}x{hb}")
        return
    first, differing, worst = pixel_report(wa, pa, pb)
    if first is None:
        print("the pixels read back are the same: the difference is in bits the colours do not use")
        return
    x, y, a, b = first
    print(f"first differing pixel ({x}, {y}): {labels[0]} {a}, {labels[1]} {b}")
    print(f"{differing} pixels differ; largest difference per channel (R, G, B): {tuple(worst)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--args", default="", help="arguments for both replays")
    parser.add_argument("--labels", default="first,second", help="names of the two runs in the report")
    parser.add_argument("command_a")
    parser.add_argument("command_b")
    options = parser.parse_args()
    args = shlex.split(options.args)
    commands = [options.command_a, options.command_b]
    labels = options.labels.split(",")

    outputs = []
    for command, label in zip(commands, labels):
        status, lines, err = run(command, args)
        if status != 0:
            print(f"{label} ({command}) exited with status {status}:\n{err}")
            return 1
        outputs.append(lines)
    a, b = outputs

    for n, (line_a, line_b) in enumerate(zip(a, b), start=1):
        if line_a == line_b:
            continue
        print(f"line {n} differs:\n  {labels[0]}: {line_a}\n  {labels[1]}: {line_b}")
        fa, fb = line_a.split(), line_b.split()
        if fa[:4] == fb[:4] and fa[0] == "show":
            print(f"the picture shown after frame {fa[3]} differs")
            compare_pictures(commands, labels, args, int(fa[1]))
        return 1
    if len(a) != len(b):
        longer, line = (labels[0], a[len(b)]) if len(a) > len(b) else (labels[1], b[len(a)])
        print(f"{longer} goes on after the other ends: {line}")
        return 1
    shows = [line.split() for line in a if line.startswith("show ")]
    if not shows:
        print("no picture was shown")
        return 1
    print(f"the same {len(shows)} pictures over {shows[-1][3]} frames, and the same marks")
    return 0


if __name__ == "__main__":
    sys.exit(main())
