#!/usr/bin/env python3
"""Adds to a fuzz target's corpus the inputs found elsewhere that reach
branches of its code the corpus does not, as few as will do.

    python3 scripts/corpus-reduce.py TARGET FOLDER...

FOLDER holds inputs a fuzzing run kept (build/fuzz/fuzz/found/TARGET, or a
`-merge=1` of it). Each input of fuzz/corpus/TARGET and of the folders is
replayed alone by the replay binary of scripts/corpus-coverage.sh (run it
first: it builds build/corpus-coverage), and llvm-cov tells which branches
of the target's own code it took. The corpus keeps what it holds; of the
others, the input that adds the most branches is copied in, then the next,
until none adds any.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
BUILD = ROOT / "build" / "corpus-coverage"


def branches_taken(binary, sources, input_path, scratch):
    """The branches of `sources` that replaying the one input takes."""
    raw, data = scratch / "input.profraw", scratch / "input.profdata"
    subprocess.run([binary, input_path], env=dict(os.environ, LLVM_PROFILE_FILE=str(raw)),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    subprocess.run(["llvm-profdata", "merge", "-o", data, raw], check=True)
    lcov = subprocess.run(["llvm-cov", "export", "-format=lcov", binary, f"-instr-profile={data}",
                           *sources], capture_output=True, text=True, check=True).stdout
    taken, source = set(), None
    for line in lcov.splitlines():
        if line.startswith("SF:"):
            source = line[3:]
        elif line.startswith("BRDA:"):
            where, count = line[5:].rsplit(",", 1)
            if count not in ("-", "0"):
                taken.add((source, where))
    return taken


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    target, folders = sys.argv[1], [pathlib.Path(f) for f in sys.argv[2:]]
    binary = BUILD / "fuzz" / target
    if not binary.exists():
        raise SystemExit(f"no {binary}: run bash scripts/corpus-coverage.sh {target} first")
    sources = subprocess.run(["bash", ROOT / "scripts" / "corpus-coverage.sh", "--sources", target],
                             cwd=ROOT, capture_output=True, text=True, check=True).stdout.split()
    corpus = ROOT / "fuzz" / "corpus" / target
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        reached = set()
        for kept in sorted(corpus.iterdir()):
            reached |= branches_taken(binary, sources, kept, scratch)
        found = {path: branches_taken(binary, sources, path, scratch)
                 for folder in folders for path in sorted(folder.iterdir())}
    added = 0
    while found:
        best = max(found, key=lambda path: (len(found[path] - reached), -path.stat().st_size))
        if not found[best] - reached:
            break
        reached |= found.pop(best)
        shutil.copy(best, corpus / best.name)
        added += 1
    print(f"{target}: {added} inputs added, {len(reached)} branches reached")


main()
