#!/usr/bin/env python3
"""Keeps the scripted game as a replay file and plays the file again: the game's pictures must
be the same, picture for picture, and the playback must end as recorded.

    kept_game.py REPLAY [FOLDER]

REPLAY is the same-pixels runner. With FOLDER the kept file stays there as scripted-game.wbreplay.
"""
import os
import subprocess
import sys
import tempfile


def game_pictures(lines, whole_run):
    """The hashes of the pictures of the game: in a whole run, those between its marks."""
    pictures, in_game = [], not whole_run
    for line in lines:
        fields = line.split()
        if fields[:1] == ["mark"]:
            what = " ".join(fields[2:])
            if whole_run and what == "game":
                in_game = True
            elif whole_run and what == "titles":
                in_game = False
        elif fields[:1] == ["show"] and in_game:
            pictures.append(" ".join(fields[4:]))
    return pictures


def run(argv):
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(argv)} failed ({done.returncode}):\n{done.stderr}")
    return done.stdout.splitlines()


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    replay = sys.argv[1]
    with tempfile.TemporaryDirectory() as scratch:
        folder = sys.argv[2] if len(sys.argv) == 3 else scratch
        kept = os.path.join(folder, "scripted-game.wbreplay")
        recorded = game_pictures(run([replay, "--keep", kept]), True)
        played = game_pictures(run([replay, "--play", kept]), False)
    if not recorded:
        sys.exit("the scripted run showed no game")
    for n, (a, b) in enumerate(zip(recorded, played), 1):
        if a != b:
            sys.exit(f"picture {n} of the game differs: recorded {a}, played back {b}")
    if len(recorded) != len(played):
        sys.exit(f"the game showed {len(recorded)} pictures, its replay {len(played)}")
    print(f"{len(recorded)} pictures of the game, the same played back")


if __name__ == "__main__":
    main()
