#!/usr/bin/env python3
"""Refuses a core that breaks its layering; the build runs it before compiling.

Usage: check_layers.py CORE_DIRECTORY LAYER...

The layers are the folders of the core, lowest first, as src/core/CMakeLists.txt
declares them. A file of one folder may include ("core/<folder>/...") only its
own folder and the folders before it, so no two folders can ever depend on each
other. The core also stays free of Qt, and only platform/ touches files,
processes and the file system directly: everything else goes through its seams,
which tests can replace.

Every refusal names the file and line; the exit status is 1 when there is one.
"""

import pathlib
import re
import sys

# Files that would reach the file system or start processes themselves, each
# until its work moves behind platform/. Nothing goes on this list.
ALLOWED_PLATFORM_USE = set()

CORE_INCLUDE = re.compile(r'^\s*#\s*include\s*"core/([^/"]+)/')
QT_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](Qt[A-Za-z]*/|Q[A-Z][A-Za-z]*[>"]|qt[a-z]*\.h)')
PLATFORM_USE = re.compile(
    r'std::filesystem|#\s*include\s*<filesystem>|\b[io]?fstream\b|::stat\b|\bstruct\s+stat\b'
    r'|\b(fork|vfork|exec[lv]p?e?|posix_spawnp?|waitpid|socketpair|readlink|popen)\s*\(')


def code_of(line):
    """The line without a // comment (string contents are not told apart)."""
    position = line.find("//")
    return line if position < 0 else line[:position]


def check(core, layers):
    rank = {name: index for index, name in enumerate(layers)}
    problems = []
    for path in sorted(core.rglob("*")):
        if path.suffix not in (".h", ".cc") or not path.is_file():
            continue
        relative = path.relative_to(core).as_posix()
        folder = relative.split("/")[0]
        if "/" not in relative or folder not in rank:
            problems.append(f"{path}: the folder '{folder}' is not one of the declared layers ({' '.join(layers)})")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            where = f"{path}:{number}"
            match = CORE_INCLUDE.match(line)
            if match:
                used = match.group(1)
                if used not in rank:
                    problems.append(f"{where}: includes the undeclared folder '{used}'")
                elif rank[used] > rank[folder]:
                    problems.append(f"{where}: {folder}/ includes {used}/, which is above it in the layers "
                                    f"({' < '.join(layers)})")
            if QT_INCLUDE.match(line):
                problems.append(f"{where}: the core includes Qt")
            if folder != "platform" and relative not in ALLOWED_PLATFORM_USE and PLATFORM_USE.search(code_of(line)):
                problems.append(f"{where}: only platform/ may use std::filesystem, file streams, stat or process calls")
    return problems


def main(arguments):
    if len(arguments) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    core = pathlib.Path(arguments[0])
    problems = check(core, arguments[1:])
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
