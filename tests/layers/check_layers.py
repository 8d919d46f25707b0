#!/usr/bin/python3
"""The layers of the source tree, read from its #include lines.

A folder is a subsystem folder of src: src/core, src/store, ... (logic), src/gui/<x>
(forms) and src/app (the mains). Two rules:
- a logic folder includes nothing of src/gui or src/app;
- no folders include each other, directly or round a longer circle.
Each fault is printed as "file:line: ..." and the exit status is 1; 0 when the tree holds.
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c"}
UPPER_LAYERS = ("gui", "app")


def folder_of(relative_path):
    """The subsystem folder of a path under src ("store/dbf/DbfTable.h" -> "store",
    "gui/widgets/Dialogs.h" -> "gui/widgets"), or None for a path outside them."""
    parts = Path(relative_path).parts
    if len(parts) < 2:
        return None
    if parts[0] == "gui":
        return "gui/" + parts[1] if len(parts) >= 3 else None
    return parts[0]


def is_logic(folder):
    return folder.split("/")[0] not in UPPER_LAYERS


def read_includes(src):
    """(including folder, included folder, file, line) for every include of another
    folder of the tree."""
    folders = {folder_of(p.relative_to(src)) for p in src.rglob("*") if p.is_file()}
    folders.discard(None)
    edges = []
    for path in sorted(src.rglob("*")):
        if not path.is_file() or path.suffix not in SOURCE_SUFFIXES:
            continue
        own = folder_of(path.relative_to(src))
        if own is None:
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = folder_of(match.group(1))
            if target is None or target == own or target not in folders:
                continue
            edges.append((own, target, path, number))
    return edges


def circles(graph):
    """The groups of folders that reach each other (Tarjan's strongly connected
    components of more than one folder)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.add(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(group)

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return groups


def check(src):
    """The faults of the tree under src, one line each."""
    src = Path(src)
    edges = read_includes(src)
    faults = []
    for own, target, path, number in edges:
        if is_logic(own) and not is_logic(target):
            faults.append(f"{path}:{number}: the logic folder {own} includes {target}")
    graph = {}
    first_edge = {}
    for own, target, path, number in edges:
        graph.setdefault(own, set()).add(target)
        first_edge.setdefault((own, target), (path, number))
    for group in circles(graph):
        names = ", ".join(sorted(group))
        for (own, target), (path, number) in sorted(first_edge.items()):
            if own in group and target in group:
                faults.append(f"{path}:{number}: {own} includes {target}, in a circle of {names}")
    return faults


def main(argv):
    if len(argv) != 2:
        print("usage: check_layers.py SRC_FOLDER", file=sys.stderr)
        return 2
    if not Path(argv[1]).is_dir():
        print(f"{argv[1]}: not a folder", file=sys.stderr)
        return 2
    if not any(p.suffix in SOURCE_SUFFIXES for p in Path(argv[1]).rglob("*")):
        print(f"{argv[1]}: no source files", file=sys.stderr)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
