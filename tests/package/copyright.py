#!/usr/bin/python3
"""The Debian copyright file is machine-readable (DEP-5) as python-debian reads
it, with every warning an error; its one Files paragraph carries the holders
and the text of LICENSE, and Upstream-Contact names the project.
usage: copyright.py COPYRIGHT LICENSE CONTACT"""
import re
import sys
import warnings

from debian import copyright

path, licence_path, contact = sys.argv[1:]
warnings.simplefilter("error")
with open(path, encoding="utf-8") as f:
    parsed = copyright.Copyright(f, strict=True)
with open(licence_path, encoding="utf-8") as f:
    match = re.search(r"^Copyright \(c\) (.*)\n", f.read(), re.M)
holders, text = match.group(1), match.string[match.end():].strip("\n")

failures = []
def expect(what, expected, actual):
    if expected != actual:
        failures.append(f"{what}:\n  expected: {expected!r}\n  actual:   {actual!r}")

expect("Upstream-Name", "x-and-0", parsed.header.upstream_name)
expect("Upstream-Contact", [contact], list(parsed.header.upstream_contact or []))
paragraphs = list(parsed.all_files_paragraphs())
expect("Files paragraphs", [("*",)], [p.files for p in paragraphs])
expect("Copyright", holders, paragraphs[0].copyright if paragraphs else None)
licence = paragraphs[0].license if paragraphs else None
expect("License", "Expat", licence and licence.synopsis)
expect("the licence text, as in LICENSE", text, licence and licence.text)

for failure in failures:
    print("FAILED:", failure, file=sys.stderr)
print(f"{path}: {'not ' if failures else ''}as LICENSE says, under {contact}")
sys.exit(1 if failures else 0)
