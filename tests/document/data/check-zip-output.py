#!/usr/bin/env python3
"""Tests the archives that document_tests wrote with the program's zip writer
against two other readers: Python's zipfile and Info-ZIP's `unzip -t`.

Usage: check-zip-output.py [folder]. The folder defaults to
$QUILLMERE_TEST_OUT (tools/test.sh sets it); without one the check is skipped
(exit code 77).
"""
import os
import shutil
import subprocess
import sys
import zipfile

ENTRIES = [
    (b"Document.xml", zipfile.ZIP_DEFLATED),
    (b"archive.ZIP", zipfile.ZIP_STORED),
    (b"empty.txt", zipfile.ZIP_DEFLATED),
    (b"big.txt", zipfile.ZIP_DEFLATED),
    (b"sub/dir/file.txt", zipfile.ZIP_DEFLATED),
    (b"\x81\x5c.txt", zipfile.ZIP_DEFLATED),  # GBK, unconverted
]
ARCHIVES = {
    "zip-written-plain.zip": (None, ENTRIES),
    "zip-written-password.zip": (b"secret", ENTRIES),
    "zip-written-empty.zip": (None, []),
}


def raw_name(info):
    # Names without the UTF-8 flag come back decoded as code page 437.
    return info.filename.encode("utf-8" if info.flag_bits & 0x800 else "cp437")


def check_with_zipfile(path, password, entries):
    with zipfile.ZipFile(path) as z:
        if password:
            z.setpassword(password)
        found = [(raw_name(i), i.compress_type) for i in z.infolist()]
        if found != entries:
            return "entries %r, expected %r" % (found, entries)
        bad = z.testzip()
        if bad is not None:
            return "zipfile: bad entry %r" % bad
    return None


def check_with_unzip(path, password, entries):
    args = ["unzip", "-t", "-qq"] + (["-P", password.decode()] if password else []) + [path]
    run = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace")
    # unzip warns (exit code 1) about an archive without entries, and only then.
    ok = run.returncode == 0 or (run.returncode == 1 and not entries and "zipfile is empty" in run.stdout)
    return None if ok else "unzip -t exit code %d:\n%s" % (run.returncode, run.stdout)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("QUILLMERE_TEST_OUT")
    if not folder:
        print("no output folder (QUILLMERE_TEST_OUT): skipped")
        return 77
    if shutil.which("unzip") is None:
        print("Info-ZIP unzip is not installed")
        return 1
    failures = 0
    for name, (password, entries) in ARCHIVES.items():
        path = os.path.join(folder, name)
        if not os.path.isfile(path):
            problems = ["missing: document_tests did not write it"]
        else:
            problems = [p for p in (check_with_zipfile(path, password, entries),
                                    check_with_unzip(path, password, entries)) if p]
        for problem in problems:
            print("%s: %s" % (name, problem))
        failures += len(problems)
        if not problems:
            print("%s: OK" % name)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
