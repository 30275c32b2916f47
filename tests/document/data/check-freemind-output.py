#!/usr/bin/env python3
"""Parses the FreeMind export that document_tests wrote (freemind-export.mm)
with two strict XML parsers, libxml2's xmllint and Python's expat, and checks
what the format's other readers rely on: <map version="0.9.0"> as the first
bytes with no declaration, every character past ASCII as a numeric
reference, and POSITION only on the central topic's children.

Usage: check-freemind-output.py [folder]. The folder defaults to
$QUILLMERE_TEST_OUT (tools/test.sh sets it); without one the check is skipped
(exit code 77).
"""
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET


def check(path):
    problems = []
    if shutil.which("xmllint") is None:
        problems.append("xmllint is not installed")
    else:
        run = subprocess.run(["xmllint", "--noout", "--nonet", path], capture_output=True, text=True)
        if run.returncode != 0:
            problems.append("xmllint: " + run.stderr.strip())
    with open(path, "rb") as f:
        head = f.read(64)
    if not head.startswith(b'<map version="0.9.0">'):
        problems.append("first bytes: %r" % head)
    with open(path, "rb") as f:
        if any(b >= 0x80 for b in f.read()):
            problems.append("a byte past ASCII: text is not all character references")
    root = ET.parse(path).getroot()  # expat: strict, decodes the references
    if root.tag != "map" or root.get("version") != "0.9.0":
        problems.append("map element: %s %r" % (root.tag, root.attrib))
    central = root.find("node")
    if central is None:
        return problems + ["no central node"]
    if "POSITION" in central.attrib:
        problems.append("POSITION on the central node")
    for first in central.findall("node"):
        if first.get("POSITION") not in ("left", "right"):
            problems.append("first-level node without a side: %r" % first.get("TEXT"))
        for deeper in first.iter("node"):
            if deeper is not first and "POSITION" in deeper.attrib:
                problems.append("POSITION below the first level: %r" % deeper.get("TEXT"))
    texts = [n.get("TEXT") for n in root.iter("node")]
    if "中心 & <主题> \"引\" '号'" not in texts or "两行\n第二行" not in texts:
        problems.append("texts: %r" % texts)
    return problems


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("QUILLMERE_TEST_OUT")
    if not folder:
        print("no output folder (QUILLMERE_TEST_OUT): skipped")
        return 77
    path = os.path.join(folder, "freemind-export.mm")
    if not os.path.exists(path):
        print("missing: " + path)
        return 1
    problems = check(path)
    for problem in problems:
        print(problem)
    print("freemind-export.mm: " + ("FAILED" if problems else "ok"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
