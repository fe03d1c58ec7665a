#!/usr/bin/env python3
"""Lists every include that points from a folder of src/ to a folder it may not use."""
import os
import re
import sys

# Each folder with the folders it may include, directly or through the ones below it.
LAYERS = {
    "base": [],
    "platform": ["base"],
    "ui": ["platform"],
    "shell": ["ui"],
    "circuit": ["base"],
    "polynomials": ["circuit"],
    "analysis": ["polynomials"],
    "responses": ["analysis"],
    "engine": ["responses"],
    "circuit/desktop": ["shell", "engine"],
    "polynomials/desktop": ["circuit/desktop"],
    "analysis/desktop": ["polynomials/desktop"],
    "responses/desktop": ["analysis/desktop"],
    "report": ["responses/desktop"],
    "app": ["report"],
}


def reachable(folder, seen=None):
    seen = set() if seen is None else seen
    for below in LAYERS[folder]:
        if below not in seen:
            seen.add(below)
            reachable(below, seen)
    return seen


def folder_of(path):
    parts = path.split("/")
    if len(parts) > 2 and "/".join(parts[:2]) in LAYERS:
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else None


def main(root):
    bad = []
    for directory, _, files in os.walk(os.path.join(root, "src")):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.relpath(os.path.join(directory, name), os.path.join(root, "src"))
            source = folder_of(path)
            if source not in LAYERS:
                continue
            allowed = reachable(source) | {source}
            with open(os.path.join(directory, name), encoding="utf-8") as text:
                for number, line in enumerate(text, 1):
                    match = re.match(r'#include "([a-z_/]+)/[a-z_0-9]+\.h"', line)
                    if match and folder_of(match.group(1) + "/x.h") not in allowed:
                        bad.append(f"src/{path}:{number}: {source} includes {match.group(1)}")
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
