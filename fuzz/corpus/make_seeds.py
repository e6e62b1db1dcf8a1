#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into corpus/<target>/.

Run from anywhere; it rewrites only the seeds it names (seed-*), so crash
inputs kept beside them as regression cases stay. The reply texts are the
GBK bytes the driver sends.
"""
import pathlib

HERE = pathlib.Path(__file__).resolve().parent

ADD_NOCTRL_OK = bytes.fromhex("CCEDBCD3B7C7CADCBFD8C4BFC2BCB3C9B9A621")  # 添加非受控目录成功!
NOCTRL_EXISTS = bytes.fromhex(  # 非受控目录已存在，请另行选择!
    "B7C7CADCBFD8C4BFC2BCD2D1B4E6D4DAA3ACC7EBC1EDD0D0D1A1D4F121")
DELETE_NOCTRL_OK = bytes.fromhex("C9BEB3FDB7C7CADCBFD8C4BFC2BCB3C9B9A621")  # 删除非受控目录成功!

SLOT = 256
SLOTS = 512


def write(target, name, data):
    folder = HERE / target
    folder.mkdir(exist_ok=True)
    (folder / f"seed-{name}").write_bytes(data)


def command_replies():
    # The first byte picks the command: 0 OnNoCtrlAdd, 1 OnNoCtrlDel.
    for command, texts in ((0, (ADD_NOCTRL_OK, NOCTRL_EXISTS)), (1, (DELETE_NOCTRL_OK,))):
        for i, text in enumerate(texts):
            write("command_replies", f"{command}-text{i}", bytes([command]) + text + b"\0")
            write("command_replies", f"{command}-text{i}-no-nul", bytes([command]) + text + b"zz")
            write("command_replies", f"{command}-text{i}-nul-then-bytes",
                  bytes([command]) + text + b"\0tail")
        write("command_replies", f"{command}-empty", bytes([command]))
        write("command_replies", f"{command}-64-bytes", bytes([command]) + b"\xb7" * 64)
    write("command_replies", "1-prefix-only", bytes([1]) + DELETE_NOCTRL_OK[:16] + b"?")


def snapshot(slots):
    data = bytearray(SLOT * (max(slots) + 1 if slots else 0))
    for slot, text in slots.items():
        data[slot * SLOT:slot * SLOT + len(text)] = text
    return bytes(data)


def list_snapshots():
    write("list_snapshots", "empty", b"")
    write("list_snapshots", "a-and-b", snapshot({0: b"A", 1: b"B"}))
    write("list_snapshots", "gap", snapshot({5: b"C:\\five"}))
    write("list_snapshots", "tilde", snapshot({0: b"C:\\PROGRA~1\\App", 1: b"C:\\b"}))
    write("list_snapshots", "gbk-trail-7e", snapshot({0: b"D:\\\x81\x7e\\x", 1: b"D:\\\xce\xc4"}))
    write("list_snapshots", "ghost-after-zero", snapshot({0: b"\0ghost", 1: b"real"}))
    write("list_snapshots", "slot-without-nul", snapshot({0: b"q" * SLOT, 1: b"next"}))
    write("list_snapshots", "every-slot-without-nul",
          b"".join(bytes([ord("a") + slot % 26]) * SLOT for slot in range(SLOTS)))


command_replies()
list_snapshots()
