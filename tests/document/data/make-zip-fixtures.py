#!/usr/bin/env python3
"""Regenerates the zip archives that tests/document/ZipAccessTest.cpp reads.

Run from anywhere: python3 make-zip-fixtures.py. Needs Info-ZIP's `zip`.
Archives from other programs: one written by Python's zipfile and three by
Info-ZIP. The rest are built byte by byte (build_archive) to carry names and
headers no well-behaved tool writes: hostile names, damaged and lying headers.
"""
import os
import struct
import subprocess
import tempfile
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
FIXED_TIME = 1623758400  # 2021-06-15 12:00:00 UTC


def out(name):
    return os.path.join(HERE, name)


def big_text():
    """100 KB of text, the same in the test."""
    return b"".join(b"line %05d of the big entry\n" % i for i in range(4096))[:102400]


def python_archive():
    with zipfile.ZipFile(out("python-mixed.zip"), "w") as z:
        def add(name, data, method):
            info = zipfile.ZipInfo(name, date_time=(2021, 6, 15, 12, 0, 0))
            info.compress_type = method
            z.writestr(info, data)
        add("DOCUMENT.XML", b"<ap:Map><ap:OneTopic/></ap:Map>", zipfile.ZIP_DEFLATED)
        add("big.txt", big_text(), zipfile.ZIP_DEFLATED)
        add("stored.bin", bytes(range(256)), zipfile.ZIP_STORED)
        add("empty.txt", b"", zipfile.ZIP_DEFLATED)


def infozip_archives():
    with tempfile.TemporaryDirectory() as tmp:
        os.mkdir(os.path.join(tmp, "folder"))
        files = {"plain.txt": b"plain text\n", "folder/readonly.txt": b"read only\n",
                 "secret.txt": b"top secret text\n" * 50, "secret.bin": bytes(range(200))}
        for name, data in files.items():
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(data)
            os.utime(os.path.join(tmp, name), (FIXED_TIME, FIXED_TIME))
        os.chmod(os.path.join(tmp, "folder/readonly.txt"), 0o444)
        os.utime(os.path.join(tmp, "folder"), (FIXED_TIME, FIXED_TIME))
        for name in ("infozip.zip", "infozip-encrypted.zip"):
            if os.path.exists(out(name)):
                os.remove(out(name))
        run = lambda *args: subprocess.run(args, cwd=tmp, check=True, stdout=subprocess.DEVNULL)
        run("zip", "-q", "-r", out("infozip.zip"), "plain.txt", "folder")
        run("zip", "-q", "-P", "secret", "-n", ".bin", out("infozip-encrypted.zip"),
            "secret.txt", "secret.bin")


def dos_time():
    return (12 << 11) | (0 << 5), (41 << 9) | (6 << 5) | 15  # 12:00:00, 2021-06-15


def build_archive(entries, count=None, cd_offset_shift=0):
    """entries: dicts with name (bytes), data (bytes as stored) and optional
    plain (the data before compression), method, crc, usize, csize, flags,
    extra, made_by, attributes, offset (of the local header, as the central
    directory states it) and local_magic, local_name_length (local header only)."""
    body, central = b"", b""
    time, date = dos_time()
    for e in entries:
        data = e["data"]
        method = e.get("method", 0)
        crc = e.get("crc", zlib.crc32(e.get("plain", data)))
        csize = e.get("csize", len(data))
        usize = e.get("usize", len(e.get("plain", data)))
        flags, extra, name = e.get("flags", 0), e.get("extra", b""), e["name"]
        offset = e.get("offset", len(body))
        body += struct.pack("<IHHHHHIIIHH", e.get("local_magic", 0x04034B50), 20, flags, method, time, date,
                            crc, csize, usize, e.get("local_name_length", len(name)), len(extra))
        body += name + extra + data
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, e.get("made_by", 0x0314), 20, flags, method,
                               time, date, crc, csize, usize, len(name), 0, 0, 0, 0,
                               e.get("attributes", 0x81A40000), offset)
        central += name
    n = len(entries) if count is None else count
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, n, n, len(central), len(body) + cd_offset_shift, 0)
    return body + central + end


def write(name, data):
    with open(out(name), "wb") as f:
        f.write(data)


def deflate(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def ut_block(flags, *times):
    payload = bytes([flags]) + b"".join(struct.pack("<I", t) for t in times)
    return struct.pack("<HH", 0x5455, len(payload)) + payload


def crafted_archives():
    gbk_trail_backslash = "乗".encode("gbk")  # 81 5C: the trail byte is a backslash
    write("crafted-names.zip", build_archive([
        {"name": b"C:\\..\\x/../evil.txt", "data": b"evil"},
        {"name": b"/abs/name", "data": b"abs"},
        {"name": b"../../up.txt", "data": b"up"},
        {"name": gbk_trail_backslash + b"..\\f.txt", "data": b"gbk"},
        {"name": b"dos-readonly.txt", "data": b"dos", "made_by": 0x0014, "attributes": 0x21},
        {"name": b"three-times.txt", "data": b"t",
         "extra": ut_block(7, FIXED_TIME, FIXED_TIME + 60, FIXED_TIME + 120)},
        {"name": b"short-ut.txt", "data": b"s", "extra": ut_block(7, FIXED_TIME)},
    ]))

    hello = {"name": b"a.txt", "data": b"hello"}
    write("truncated.zip", python_bytes()[: len(python_bytes()) // 2])
    write("not-a-zip.zip", b"This is plain text, not an archive.\n" * 4)
    write("cd-past-end.zip", build_archive([hello], cd_offset_shift=1000))
    write("empty-archive.zip", build_archive([]))
    write("entry-count-too-high.zip", build_archive([hello], count=3))
    write("bad-local-signature.zip", build_archive([dict(hello, local_magic=0x12345678)]))
    write("local-name-mismatch.zip", build_archive([dict(hello, local_name_length=4)]))
    write("local-offset-past-end.zip", build_archive([dict(hello, offset=100000)]))
    write("wrong-crc.zip", build_archive([dict(hello, crc=0x12345678)]))
    write("zero-length-bad-crc.zip", build_archive([{"name": b"empty", "data": b"", "crc": 0x12345678}]))
    write("compressed-size-past-end.zip", build_archive([dict(hello, csize=0x7FFFFFFF, usize=0x7FFFFFFF)]))
    write("unknown-method.zip", build_archive([{"name": b"a.txt", "data": b"BZh9", "method": 12}]))
    # A deflate block of the reserved type 3.
    write("corrupt-deflate.zip", build_archive([
        {"name": b"a.txt", "data": b"\x07" + b"\x00" * 20, "method": 8, "crc": 0, "usize": 100}]))
    write("huge-declared-size.zip", build_archive([
        {"name": b"a.txt", "data": deflate(b"short"), "plain": b"short", "method": 8, "usize": 0xFFFFFFF0}]))

def python_bytes():
    with open(out("python-mixed.zip"), "rb") as f:
        return f.read()


if __name__ == "__main__":
    python_archive()
    infozip_archives()
    crafted_archives()
