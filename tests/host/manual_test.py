#!/usr/bin/env python3
"""Checks that the manual page and the binary's --help say the same.

usage: manual_test.py BINARY MANUAL

- Every option --help prints is a tag of the manual's OPTIONS, with the same value names
  ("--script FILE"), and every tag there is an option of --help.
- --help ends with the window keys (its line "Window keys: ..."); every key it names is a tag
  of the manual's KEYS and every tag there is a key it names.
The help is read from the binary at test time, so a change to its options shows up here.
"""

import re
import subprocess
import sys

KEYS_LINE = "Window keys:"
# A key as the help writes one: F11, Escape, Alt+Enter.
KEY = re.compile(r"\b[A-Z][A-Za-z0-9]*(?:\+[A-Z][A-Za-z0-9]*)*")


def help_options(text):
    """{option name: value names} of the help's option lines ("  -h,--help   Print ...")."""
    options = {}
    for line in text.splitlines():
        if not line.startswith("  -"):
            continue
        names_and_values = re.split(r"\s{2,}", line.strip())[0].split()
        for name in names_and_values[0].split(","):
            options[name] = tuple(names_and_values[1:])
    return options


def help_keys(text):
    """The keys the help's window-keys line names, or None when it has no such line."""
    for line in text.splitlines():
        if line.startswith(KEYS_LINE):
            return set(KEY.findall(line[len(KEYS_LINE):]))
    return None


def plain(roff):
    """A roff line as it reads: without font changes, \\- as a hyphen."""
    return re.sub(r"\\f[BIRP]", "", roff).replace("\\-", "-").strip()


def manual_tags(source, section):
    """The tag lines (the line after each .TP) of one .SH section, as they read."""
    tags, inside, after_tp = [], False, False
    for line in source.splitlines():
        if line.startswith(".SH"):
            inside = line[3:].strip().strip('"') == section
        elif inside and line.startswith(".TP"):
            after_tp = True
        elif after_tp:
            tags.append(plain(line))
            after_tp = False
    return tags


def manual_options(source):
    """{option name: value names} of the OPTIONS tags ("-h, --help", "--script FILE")."""
    options = {}
    for tag in manual_tags(source, "OPTIONS"):
        words = tag.replace(",", " ").split()
        values = tuple(w for w in words if not w.startswith("-"))
        for name in (w for w in words if w.startswith("-")):
            options[name] = values
    return options


def manual_keys(source):
    return {key.strip() for tag in manual_tags(source, "KEYS") for key in tag.split(",")}


def compare(what, from_help, from_manual):
    faults = ["--help has the %s %s, the manual page not" % (what, name)
              for name in sorted(set(from_help) - set(from_manual))]
    faults += ["the manual page has the %s %s, --help not" % (what, name)
               for name in sorted(set(from_manual) - set(from_help))]
    return faults


def main():
    binary, manual = sys.argv[1:3]
    run = subprocess.run([binary, "--help"], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("%s --help failed (%d): %s" % (binary, run.returncode, run.stderr))
    with open(manual, encoding="utf-8") as f:
        source = f.read()

    helped, written = help_options(run.stdout), manual_options(source)
    if not helped:
        sys.exit("no options found in --help:\n" + run.stdout)
    faults = compare("option", helped, written)
    faults += ["%s takes %r in --help, %r in the manual page" % (name, helped[name], written[name])
               for name in sorted(set(helped) & set(written)) if helped[name] != written[name]]

    keys = help_keys(run.stdout)
    if keys is None:
        faults.append("--help has no line \"%s ...\"" % KEYS_LINE)
    else:
        faults += compare("window key", keys, manual_keys(source))

    if faults:
        sys.exit("\n".join(faults))
    print("%d options, %d keys in step" % (len(helped), len(keys)))


if __name__ == "__main__":
    main()
