#!/usr/bin/env python3
"""Include-layer check.

Each library is one layer; a library links only to layers below it. A source or test file
may include the headers of its own library and of the libraries its library links (directly
or through them), never a header of a layer above. The table below is the layer order; the
links come from the CMake files, which must follow the same order. A folder not in the table
belongs to the nearest folder above it that is (so a new folder under Comms/ is BrelmComms).
Tests in tests/<folder> belong to the library of <folder>; tests/common is shared test
support and the benchmarks and fuzz programs sit above everything, so they are not checked.

Run from anywhere: exits with 1 and one line per offending include or link.
"""
import os
import re
import sys

# The libraries, lowest layer first, with the folders each is made of.
LAYERS = [
    ("BrelmPlatform", ["Platform"]),
    ("BrelmLib", ["Lib/Property", "Lib/Controls"]),
    ("BrelmPrinter", ["Lib/Printer"]),
    ("BrelmDefinitions", ["Definitions"]),
    ("BrelmComms", ["Comms"]),
    ("BrelmFrames", ["Frames"]),
    ("BrelmSite", ["Site", "Causes"]),
    ("BrelmTransfer", ["Transfer"]),
    ("BrelmIconEditor", ["App/IconEditor"]),
    ("BrelmDevicePage", ["App/DevicePage"]),
    ("BrelmReports", ["App/Reports"]),
    ("BrelmApp", ["App/Main"]),
    ("BrelmTools", ["App"]),
]
SOURCE_SUFFIXES = (".cpp", ".h")
UNCHECKED = {"tests/common", "tests/fixtures", "bench", "fuzz", "cmake", "docs", "scripts"}

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RANK = {lib: i for i, (lib, _) in enumerate(LAYERS)}
FOLDER_LIB = {folder: lib for lib, folders in LAYERS for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def library_of_folder(folder):
    """The library a folder (relative to the root, '/'-separated) belongs to, or None."""
    parts = folder.split("/")
    while parts:
        lib = FOLDER_LIB.get("/".join(parts))
        if lib:
            return lib
        parts.pop()
    return None


def library_of_file(rel):
    """The library whose layer a file (relative to the root) is checked against, or None."""
    folder = os.path.dirname(rel)
    if any(folder == u or folder.startswith(u + "/") for u in UNCHECKED):
        return None
    if folder.startswith("tests/"):
        return library_of_folder(folder[len("tests/"):])
    return library_of_folder(folder)


def cmake_links(problems):
    """Each table library's Brelm links, as the CMake files state them."""
    links = {lib: set() for lib in RANK}
    for folder, dirs, files in os.walk(ROOT):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        if "CMakeLists.txt" not in files:
            continue
        path = os.path.join(folder, "CMakeLists.txt")
        rel_folder = os.path.relpath(folder, ROOT).replace(os.sep, "/")
        with open(path, encoding="utf-8") as f:
            text = "\n".join(line.split("#", 1)[0] for line in f)
        for call in re.finditer(r"\bbrelm_library\s*\(([^)]*)\)", text):
            words = call.group(1).split()
            target, section = words[0], None
            for word in words[1:]:
                if word in ("DIRS", "LINKS"):
                    section = word
                elif section == "DIRS":
                    built = os.path.normpath(os.path.join(rel_folder, word)).replace(os.sep, "/")
                    if library_of_folder(built) != target:
                        problems.append(f"{os.path.relpath(path, ROOT)}: {built}/ is built into {target}, "
                                        f"but the layer table puts it in {library_of_folder(built)}")
                elif section == "LINKS" and word in RANK and target in links:
                    links[target].add(word)
        for call in re.finditer(r"\btarget_link_libraries\s*\(\s*(\w+)([^)]*)\)", text):
            if call.group(1) in links:
                links[call.group(1)].update(w for w in call.group(2).split() if w in RANK)
    for lib, linked in links.items():
        for other in sorted(linked):
            if RANK[other] >= RANK[lib]:
                problems.append(f"CMake: {lib} links {other}, a layer at or above its own")
    return links


def reachable(links):
    """For each library, the libraries it links directly or through them."""
    closure = {}
    for lib in RANK:
        seen, todo = set(), list(links[lib])
        while todo:
            other = todo.pop()
            if other not in seen:
                seen.add(other)
                todo.extend(links[other])
        closure[lib] = seen
    return closure


def resolve(rel, name):
    """The file (relative to the root) that `#include "name"` in file rel reaches, or None."""
    candidates = [os.path.join(os.path.dirname(rel), name), name]
    if rel.startswith("tests/"):
        candidates.append(os.path.join("tests", name))
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def main():
    problems = []
    closure = reachable(cmake_links(problems))
    checked = 0
    for folder, dirs, files in os.walk(ROOT):
        dirs[:] = sorted(d for d in dirs if not d.startswith((".", "build")))
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            rel = os.path.relpath(os.path.join(folder, name), ROOT).replace(os.sep, "/")
            own = library_of_file(rel)
            if own is None:
                continue
            checked += 1
            with open(os.path.join(ROOT, rel), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    target = resolve(rel, match.group(1)) if match else None
                    if target is None:
                        continue
                    other = library_of_file(target)
                    if other is None or other == own or other in closure[own]:
                        continue
                    if RANK[other] > RANK[own]:
                        why = f"a layer above {own}"
                    else:
                        why = f"which {own} does not link"
                    problems.append(f"{rel}:{number}: includes {target} ({other}), {why}")
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layers: {len(problems)} include(s) or link(s) break the layer order "
              f"(see docs/architecture.md)", file=sys.stderr)
        return 1
    print(f"check-layers: {checked} files follow the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
