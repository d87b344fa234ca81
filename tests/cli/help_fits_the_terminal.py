#!/usr/bin/env python3
"""Every line of a program's help fits a terminal of 80 columns: at most 79 of them, since a
console that is 80 wide moves to a new line after the 80th column by itself. An East Asian
wide or full-width character counts two columns, as Unicode's East Asian Width says (Python's
unicodedata, the oracle), a combining mark none, any other character one.

Usage: help_fits_the_terminal.py [RUNNER...] PROGRAM

The program's `--help`, `-h` when the help names it, and, for every command its help names in a
usage line ("  PROGRAM COMMAND ..."), `COMMAND --help` are measured. RUNNER (such as Wine's) runs it."""
import re
import subprocess
import sys
import unicodedata

WIDTH = 79


def columns(line):
    width = 0
    for c in line:
        if unicodedata.combining(c):
            continue
        width += 2 if unicodedata.east_asian_width(c) in ("W", "F") else 1
    return width


def help_text(command, arguments):
    result = subprocess.run(command + arguments, capture_output=True, timeout=120)
    if result.returncode != 0:
        sys.exit(f"{' '.join(arguments)}: exit status {result.returncode}: {result.stderr.decode(errors='replace')}")
    return result.stdout.decode("utf-8").replace("\r\n", "\n")


def main():
    command = sys.argv[1:]
    if not command:
        sys.exit(__doc__)
    program_help = help_text(command, ["--help"])
    forms = [["--help"]] + ([["-h"]] if re.search(r"(^|[\s(])-h\b", program_help) else [])
    name = re.search(r"^使い方: (\S+)", program_help, re.M) or re.search(r"^  (\S+) ", program_help, re.M)
    commands = sorted(set(re.findall(rf"^  {re.escape(name.group(1))} ([a-z]+)\b", program_help, re.M)))
    forms += [[c, "--help"] for c in commands]
    wide = []
    widest = 0
    for form in forms:
        for number, line in enumerate(help_text(command, form).split("\n"), 1):
            width = columns(line)
            widest = max(widest, width)
            if width > WIDTH:
                wide.append(f"{' '.join(form)}, line {number}: {width} columns: {line}")
    print(f"{len(forms)} help texts ({', '.join(' '.join(f) for f in forms)}), the widest line {widest} columns")
    if wide:
        sys.exit("lines wider than %d columns:\n%s" % (WIDTH, "\n".join(wide)))


main()
