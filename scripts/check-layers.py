#!/usr/bin/env python3
"""Checks that the folders stack one way.

Each top folder may include (and link) only the folders beneath it. Every
.h/.cpp under a folder, subfolders included, is scanned for `#include "x/..."`
and for operating-system headers; every CMakeLists.txt under it for the
project libraries it links. Every thread starts through platform/'s Thread,
so no source file above platform/ makes or detaches a system thread of its
own. Each violation is printed as file:line; the exit
status is 1 when there is any.

    check-layers.py [source root]
"""

import os
import re
import sys

# What each folder may include besides itself. A folder that does not exist
# yet is checked as soon as it appears.
ALLOWED = {
    "platform": set(),
    "automation": {"platform"},
    "drive": {"automation", "platform"},
    "extract": {"drive", "automation", "platform"},
    "cddb": {"drive", "automation", "platform"},
    "control": {"extract", "cddb", "drive", "automation", "platform"},
    "virtual": {"platform"},
    "tools": {"automation", "platform", "virtual"},
    "encoders": {"automation", "platform"},
    "demo": {"automation", "platform"},
}
# Also known, but never included by any layer: tests stand above everything.
KNOWN_FOLDERS = set(ALLOWED) | {"tests"}

# Where operating-system headers may appear: the platform layer, and the
# virtual drive's own file layer (it reads disc images without the host's
# platform library) and its fuzzers, which build outside the main libraries.
SYSTEM_HEADERS_ALLOWED = ("platform/", "virtual/image_file.", "virtual/fuzz/")

# POSIX and Linux headers. Standard C and C++ headers and third-party
# libraries (codecs, Qt) are not operating-system headers.
SYSTEM_HEADER = re.compile(
    r"^(sys|linux|scsi|netinet|arpa|net|asm|bits)/"
    r"|^(unistd|fcntl|poll|dlfcn|pthread|netdb|termios|dirent|sched|semaphore|spawn|"
    r"syslog|pwd|grp|link|ifaddrs|mqueue|aio|elf|signal|libgen|glob|fnmatch|utime|"
    r"wordexp|strings|syscall)\.h$")

# A system thread made or let go of outside platform/.
THREAD_START = re.compile(r"std::j?thread|\.detach\(\)|pthread_create|CreateThread")

QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/[^"]*"')
ANGLE_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
LINK_CALL = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)
ADD_LIBRARY = re.compile(r"add_library\s*\(\s*([A-Za-z0-9_]+)")
SOURCE_SUFFIXES = (".h", ".cpp")
SKIPPED_DIRS = {".git", "build"}


def walk(root, folder, wanted):
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
        dirnames[:] = sorted(d for d in dirnames if d not in SKIPPED_DIRS and
                             not d.startswith("build"))
        for name in sorted(filenames):
            if wanted(name):
                path = os.path.join(dirpath, name)
                yield path, os.path.relpath(path, root)


def check_includes(root, folder, problems):
    allowed = ALLOWED[folder] | {folder}
    for path, rel in walk(root, folder, lambda n: n.endswith(SOURCE_SUFFIXES)):
        with open(path, encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                quoted = QUOTED_INCLUDE.match(line)
                if quoted and quoted.group(1) in KNOWN_FOLDERS and quoted.group(1) not in allowed:
                    problems.append(f"{rel}:{number}: {folder}/ may not include "
                                    f"{quoted.group(1)}/: {line.strip()}")
                angle = ANGLE_INCLUDE.match(line)
                if (angle and SYSTEM_HEADER.search(angle.group(1)) and
                        not rel.startswith(SYSTEM_HEADERS_ALLOWED)):
                    problems.append(f"{rel}:{number}: system header outside platform/: "
                                    f"{line.strip()}")
                if folder != "platform" and THREAD_START.search(line):
                    problems.append(f"{rel}:{number}: thread started outside platform/: "
                                    f"{line.strip()}")


def strip_cmake_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def cmake_files(root, folder):
    for path, rel in walk(root, folder, lambda n: n == "CMakeLists.txt"):
        with open(path, encoding="utf-8") as listing:
            yield rel, listing.read()


def library_folders(root):
    """Maps each project library to the folder that defines it."""
    owners = {}
    for folder in ALLOWED:
        for _, text in cmake_files(root, folder):
            for match in ADD_LIBRARY.finditer(strip_cmake_comments(text)):
                owners[match.group(1)] = folder
    return owners


def check_links(root, folder, owners, problems):
    allowed = ALLOWED[folder] | {folder}
    for rel, text in cmake_files(root, folder):
        text = strip_cmake_comments(text)
        for call in LINK_CALL.finditer(text):
            number = text.count("\n", 0, call.start()) + 1
            words = call.group(1).split()
            linked = [w for w in words[1:] if w in owners]
            for library in linked:
                if owners[library] not in allowed:
                    problems.append(f"{rel}:{number}: {words[0]} in {folder}/ may not link "
                                    f"{library} ({owners[library]}/)")
            # A static library comes before the libraries it stands on.
            for i, earlier in enumerate(linked):
                for later in linked[i + 1:]:
                    if owners[earlier] != owners[later] and \
                            owners[earlier] in ALLOWED[owners[later]]:
                        problems.append(f"{rel}:{number}: {words[0]} links {earlier} "
                                        f"before {later}, which stands on it")


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    problems = []
    owners = library_folders(root)
    for folder in ALLOWED:
        if os.path.isdir(os.path.join(root, folder)):
            check_includes(root, folder, problems)
            check_links(root, folder, owners, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} layer violation(s)", file=sys.stderr)
        return 1
    print("Layers hold: every folder includes and links only the folders beneath it, "
          "and threads start in platform/ alone")
    return 0


if __name__ == "__main__":
    sys.exit(main())
