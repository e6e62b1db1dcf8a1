#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into corpus/<target>/.

It rewrites only the seeds (seed-*), so crash inputs kept beside them as
regression cases stay. The reply texts are read from the library's own
table of GBK bytes (the rows X(Name, "bytes") of KELVANE_REPLY_TEXTS).
"""
import pathlib
import re

HERE = pathlib.Path(__file__).resolve().parent
REPLY_TEXTS = HERE.parents[1] / "wire" / "reply_texts.h"

SLOT = 256
SLOTS = 512


def reply_texts():
    """Each row of reply_texts.h as kName and its bytes."""
    source = REPLY_TEXTS.read_text(encoding="utf-8").replace("\\\n", "\n")
    texts = {}
    row = r'\bX\((\w+),\s*(?:/\*.*?\*/)?((?:\s*"[^"]*")+)\s*\)'
    for name, literals in re.findall(row, source):
        # Every byte is written as a \xHH escape.
        texts["k" + name] = bytes.fromhex("".join(re.findall(r"\\x([0-9A-Fa-f]{2})", literals)))
    if not texts:
        raise SystemExit(f"no reply texts found in {REPLY_TEXTS}")
    return texts


def write(target, name, data):
    folder = HERE / target
    folder.mkdir(exist_ok=True)
    (folder / f"seed-{name}").write_bytes(data)


def command_replies(texts):
    # The first byte picks the command, in the order of the target's table;
    # the second is the nonce.
    commands = [
        ("add-directory", ["kAddObjectFailed", "kObjectExists", "kAddObjectSucceeded"]),
        ("delete", ["kDeleteObjectSucceeded", "kDeleteObjectFailed"]),
        ("update", ["kRekeySucceeded", "kRekeyFailed", "kObjectMissing", "kWrongCode"]),
        ("add-process", ["kAddProcessFailed", "kProcessExists", "kAddProcessSucceeded"]),
        ("pa-delete", ["kDeleteProcessSucceeded"]),
        ("no-ctrl-add", ["kAddNoCtrlSucceeded", "kNoCtrlExists"]),
        ("no-ctrl-delete", ["kDeleteNoCtrlSucceeded"]),
    ]
    for index, (command, names) in enumerate(commands):
        head = bytes([index, 0x2A])
        for name in names:
            text = texts[name]
            write("command_replies", f"{command}-{name}", head + text + b"\0")
            write("command_replies", f"{command}-{name}-without-nul", head + text + b"zz")
            write("command_replies", f"{command}-{name}-nul-then-bytes", head + text + b"\0tail")
        write("command_replies", f"{command}-empty", head)
        write("command_replies", f"{command}-64-bytes", head + b"\xb7" * 64)
        write("command_replies", f"{command}-no-nonce", bytes([index, 0]) + texts[names[-1]] + b"\0")
        write("command_replies", f"{command}-nonce-85", bytes([index, 0x85]) + texts[names[0]] + b"\0")
    write("command_replies", "no-ctrl-delete-prefix-only",
          bytes([6, 0x2A]) + texts["kDeleteNoCtrlSucceeded"][:16] + b"?")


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


def text(value):
    return bytes([len(value)]) + value


def library_request(command, code=b"code", new_code=b"", path=b"C:\\data", nonce=0x2A, draws=1):
    # Step 3 on the first open handle: command, a nonce byte that is odd (so
    # a sealed command's handle draws its nonce) and the bytes drawn, then
    # the texts. A nonce recent in its class is drawn again, up to 16 times,
    # and the last issued all the same.
    drawn = bytes([nonce]) * draws if command < 5 else b""
    return bytes([3, 0, command, 1]) + drawn + text(code) + text(new_code) + text(path)


def driver_model():
    # Steps, by a selector byte modulo 5: 0 open, 1 close, 2 any request,
    # 3 a request of the library, 4 restore a damaged slot record; the
    # selector 0xFF restores a damaged image and 0xFE wipes the model, each
    # the input's last step. The lists are checked at the end. The
    # library's requests:
    # 0 add object, 1 add process, 2 delete object, 3 delete process,
    # 4 re-key, 5 add and 6 delete a non-controlled directory.
    open_handle = bytes([0])
    write("driver_model", "add-object", open_handle + library_request(0))
    write("driver_model", "add-delete-process",
          open_handle + library_request(1) + library_request(3, nonce=0x85))
    write("driver_model", "add-delete-object-wrong-code",
          open_handle + library_request(0) + library_request(2, code=b"other"))
    write("driver_model", "rekey",
          open_handle + library_request(0) + library_request(4, new_code=b"new"))
    write("driver_model", "no-ctrl-add-delete",
          open_handle + library_request(5) + library_request(6))
    write("driver_model", "nonce-zero-sixteen-times",
          open_handle + bytes([3, 0, 0, 1]) + bytes(16) + text(b"code") + text(b"") + text(b"C:\\x"))
    # Step 2: handle, then a pick byte: the code's row, 0x80 any code,
    # 0x40 any input length, 0x20 any output length, 0x10 no input buffer.
    write("driver_model", "any-request-lengths",
          open_handle + bytes([2, 0, 0x63]) + (300).to_bytes(4, "little") + bytes(300))
    write("driver_model", "any-code", open_handle + bytes([2, 0, 0x80]) + (0x12340000).to_bytes(4, "little"))
    write("driver_model", "unknown-handle", bytes([2, 0xFF]) + (7).to_bytes(4, "little") + bytes([0]))
    write("driver_model", "every-handle", bytes([0]) * 66 + bytes([1, 3]) + open_handle)
    write("driver_model", "close-unknown-handle", open_handle + bytes([1, 0xFF]) + (99).to_bytes(4, "little"))
    write("driver_model", "image-as-saved", open_handle + library_request(0) + bytes([0xFF, 0]))
    write("driver_model", "wipe-with-entries",
          open_handle + library_request(0) + library_request(5) + bytes([0xFE]))
    # Damaged images: a path twice in a list, and the version of the lists
    # alone (another length).
    twice = b"".join(bytes([byte]) + (8 + 272 + at).to_bytes(4, "little")
                     for at, byte in enumerate(b"C:\\x"))
    write("driver_model", "image-path-twice",
          open_handle + library_request(0, path=b"C:\\x") + bytes([0xFF, 4]) + twice)
    # An entry without a path that holds a digest; a slot pinning a free
    # row; a row used after the record's clock.
    accepted = 8 + 3 * 512 * 272
    rows = accepted + 4 + 4 * 3 * 512
    damage = lambda at, byte: bytes([0xFF, 1, byte]) + at.to_bytes(4, "little")
    write("driver_model", "image-digest-without-path", damage(8 + 256, 1))
    write("driver_model", "image-pin-of-a-free-row",
          open_handle + library_request(0) + damage(accepted + 4, 100))
    write("driver_model", "image-row-after-the-clock",
          open_handle + library_request(0) + damage(rows + 72, 5))
    write("driver_model", "image-of-another-version",
          open_handle + library_request(0) + bytes([0xFF, 1, 2]) + (4).to_bytes(4, "little"))
    write("driver_model", "image-damaged",
          open_handle + library_request(0) + bytes([0xFF, 1]) + (8 + 255).to_bytes(4, "little") + b"x")
    # Every request that carries a path field, with no NUL in it.
    rows = {"add-object": (3, 292), "delete-object": (4, 276), "rekey": (5, 292),
            "add-no-ctrl": (9, 256), "delete-no-ctrl": (10, 256), "add-process": (11, 292),
            "delete-process": (12, 276)}
    write("driver_model", "path-without-nul",
          open_handle + b"".join(bytes([2, 0, row]) + b"A" * length for row, length in rows.values()))
    # A full list of directories, one more refused, then a removal. Longer
    # than the inputs the fuzzer makes (libFuzzer cuts it), so it is
    # replayed, never fuzzed: a full list costs each input some thousand
    # requests' time.
    full = [bytes([0x20 + i // 64, 0x20 + i % 64]) for i in range(512)]
    write("driver_model", "full-list",
          open_handle + b"".join(library_request(5, path=path) for path in full)
          + library_request(5, path=b"x") + library_request(6, path=full[0]))
    # Wrong codes until the entry rests (a second a step; the first rest a
    # second, the next two), a removal and a re-key while it rests.
    wrong = b"".join(library_request(2, code=b"other", nonce=0x10 + i) for i in range(7))
    write("driver_model", "wrong-codes-until-it-rests",
          open_handle + library_request(0) + wrong + library_request(2, nonce=0x17)
          + library_request(4, code=b"other", new_code=b"new", nonce=0x20)
          + library_request(4, new_code=b"new", nonce=0x21))
    # Requests taken before, sent again with their nonce drawn again: an
    # admission, a removal and a re-key, each refused as a replay.
    write("driver_model", "replays",
          open_handle + library_request(0, nonce=0x31) + library_request(2, nonce=0x32)
          + library_request(0, nonce=0x31, draws=16) + library_request(0, nonce=0x36)
          + library_request(2, nonce=0x32, draws=16)
          + library_request(0, nonce=0x33) + library_request(4, new_code=b"new", nonce=0x34)
          + library_request(4, code=b"new", new_code=b"code", nonce=0x35)
          + library_request(4, new_code=b"new", nonce=0x34, draws=16))
    # An admission with the nonce drawn and a seal that does not open.
    admission = bytearray(292)
    admission[272:276] = (0x42).to_bytes(4, "little")
    write("driver_model", "seal-that-does-not-open",
          open_handle + bytes([2, 0, 0, 0x42, 2, 0, 3]) + bytes(admission))
    # Step 4: the slot (a word), the number of changes, each a byte and
    # the word that places it.
    write("driver_model", "slot-record-as-saved",
          open_handle + library_request(0) + bytes([4]) + (0).to_bytes(4, "little") + bytes([0]))
    # The record's clock set to its last value by two slot records whose
    # row's last use is made 0xFFFFFF01, then 0xFFFFFFFF: the next
    # admission numbers the rows anew.
    last_use = 4 + 272 + 4 + 4 + 72
    high = b"".join(b"\xff" + at.to_bytes(4, "little") for at in range(last_use + 1, last_use + 4))
    write("driver_model", "clock-at-its-end",
          open_handle + library_request(0) + bytes([4]) + (0).to_bytes(4, "little") + bytes([3]) + high
          + bytes([4]) + (0).to_bytes(4, "little") + bytes([1]) + b"\xff" + last_use.to_bytes(4, "little")
          + library_request(1, nonce=0x30))
    # The same with a row used earlier behind the one at the clock's end:
    # X and Y admitted (rows 0 and 1), X removed (row 0 written again),
    # then row 0 taken to the clock's end.
    write("driver_model", "clock-at-its-end-rows-out-of-order",
          open_handle + library_request(0, path=b"C:\\x", nonce=0x41)
          + library_request(0, path=b"C:\\y", nonce=0x43) + library_request(2, path=b"C:\\x", nonce=0x45)
          + bytes([4]) + (0).to_bytes(4, "little") + bytes([3]) + high
          + bytes([4]) + (0).to_bytes(4, "little") + bytes([1]) + b"\xff" + last_use.to_bytes(4, "little")
          + library_request(1, nonce=0x47))
    write("driver_model", "slot-record-moved",
          open_handle + library_request(0) + bytes([4]) + (0).to_bytes(4, "little") + bytes([1]) +
          (0).to_bytes(4, "little") + bytes([1]))


def request_frame(code, in_length, out_length, payload=None):
    words = (0x5145564B, code, in_length, out_length)  # "KVEQ"
    return b"".join(w.to_bytes(4, "little") for w in words) + (payload or bytes(in_length))


def frame_reader():
    # The first byte is the size of the pieces the stream arrives in, the
    # second the interruption: 0 none, N the Nth recv, 0x80 + N the Nth send.
    nonce = request_frame(0x12340012, 0, 1)
    admission = request_frame(0x1234001E, 292, 64, bytes(range(256)) + bytes(36))
    listing = request_frame(0x12340052, 0, 131072)
    write("frame_reader", "one-nonce-whole", bytes([255, 0]) + nonce)
    write("frame_reader", "three-requests-bytewise", bytes([1, 0]) + nonce + admission + listing)
    write("frame_reader", "cut-in-the-input", bytes([7, 0]) + admission[:100])
    write("frame_reader", "largest-input", bytes([200, 0]) + request_frame(0x1234001E, 4096, 64))
    write("frame_reader", "input-too-large", bytes([16, 0]) + request_frame(0x1234001E, 4097, 64))
    write("frame_reader", "output-too-large", bytes([16, 0]) + request_frame(0x12340052, 0, 131073))
    write("frame_reader", "wrong-magic", bytes([3, 0]) + b"KVSP" + nonce[4:] + nonce)
    write("frame_reader", "read-interrupted", bytes([5, 3]) + nonce + admission)
    write("frame_reader", "answer-interrupted", bytes([255, 0x81]) + nonce + nonce)


def policy_reader():
    write("policy_reader", "every-list",
          b"[[object]]\npath = 'C:\\data\\'\ncode = \"finance\"\n"
          b"[[process]]\npath = '\\\\host\\share\\tool.exe'\ncode = \"backup\"\n"
          b"[[exempt]]\npath = '/srv/tmp//'\n[prune]\nobject = \"finance\"\nprocess = \"backup\"\n")
    write("policy_reader", "gbk-path", "[[exempt]]\npath = 'D:\\文件'\n".encode())
    write("policy_reader", "contradiction",
          b"[[object]]\npath = '/x'\ncode = 'a'\n[[exempt]]\npath = '/x/'\n")
    write("policy_reader", "duplicate", b"[[exempt]]\npath = '/x'\n[[exempt]]\npath = '/x'\n")
    write("policy_reader", "mistakes", b"[object]\npath = 3\n[prune]\nexempt = 1\n[[objects]]\n")
    write("policy_reader", "values",
          b"a = 1979-05-27T07:32:00Z\nb = [1, 2.5, \"x\", {c = 0x1f}]\n\"q.k\" = '''m'''\n")
    # The documents on which toml++ 3.3.0 as packaged broke its assertions.
    for name, data in [("key-7f", b"[\x7f"), ("array-brace", b"t=[}"),
                       ("date-space-digit", b"1=1000-05-05 9 "),
                       ("time-no-digit", b"a = 1979-05-27T:07"), ("not-whitespace", b"\xc2\xac")]:
        write("policy_reader", name, data)


def driver_sessions():
    # Steps of the target: 1 draws (client, command, the nonce byte the
    # model draws), 2 sends a sealed request (client, command, path, code,
    # new code, 1: with the nonce drawn last), 3 sends one again (client,
    # which), 4 a directory (client, 1: add, path), 0 reconnects (client),
    # 0xFF restarts (1: from the last image and the records since).
    admit = lambda client, path, code, nonce: [1, client, 0, nonce, 2, client, 0, path, code, 0, 1]
    remove = lambda client, path, code, nonce: [1, client, 2, nonce, 2, client, 2, path, code, 0, 1]
    rekey = lambda client, path, old, new, nonce: [1, client, 4, nonce, 2, client, 4, path, old, new, 1]
    write("driver_sessions", "replayed-admission",
          bytes(admit(0, 1, 0, 0x42) + remove(0, 1, 0, 0x43) + [1, 1, 0, 0x42, 3, 1, 0]
                + [0xFF, 1] + [1, 2, 0, 0x42, 3, 2, 0]))
    write("driver_sessions", "replayed-removal",
          bytes(admit(0, 0, 1, 0x10) + remove(1, 0, 1, 0x11) + admit(2, 0, 1, 0x12)
                + [0xFF, 0] + [1, 0, 2, 0x11, 3, 0, 1]))
    write("driver_sessions", "rekeys-and-restarts",
          bytes(admit(0, 2, 0, 0x20) + rekey(1, 2, 0, 1, 0x21) + rekey(1, 2, 1, 0, 0x22)
                + [1, 2, 4, 0x21, 3, 2, 1] + [0xFF, 1] + rekey(0, 2, 0, 2, 0x23)
                + remove(0, 2, 1, 0x24) + [0xFF, 0] + remove(2, 2, 2, 0x25)))
    write("driver_sessions", "wrong-codes-and-directories",
          bytes(admit(0, 1, 0, 0x30) + sum((remove(1, 1, 2, 0x31 + i) for i in range(7)), [])
                + [4, 0, 1, 0, 4, 1, 1, 0, 4, 2, 0, 0, 0, 1] + [0xFF, 1] + remove(1, 1, 0, 0x40)))


def state_file():
    # Steps, by a selector byte modulo 5: 0 a directory (bit 0 adds, the
    # rest picks the path), 1 an object (bit 0 admits, then the path and
    # the code; the nonce drawn), 2 the next save fails at call N (N - 1 in
    # the low six bits, bit 6: and every call after), 3 a restart with the
    # journal bound the byte gives modulo 4, 4 the state cut short (bit 0)
    # or a byte of it changed, at a word, then a start.
    directory = lambda add, path: bytes([0, path << 1 | add])
    admit = lambda path, code, nonce: bytes([1, code << 3 | path << 1 | 1, nonce])
    remove = lambda path, code, nonce: bytes([1, code << 3 | path << 1, nonce])
    fail = lambda nth, persistent=False: bytes([2, (nth - 1) | (0x40 if persistent else 0)])
    restart = lambda bound: bytes([3, bound])
    # Past the bound: the journal folded at each restart and when it is full.
    write("state_file", "journal-at-its-bound",
          restart(2) + directory(1, 0) + directory(1, 1) + directory(1, 2) + directory(0, 1)
          + admit(3, 0, 0x41) + restart(0) + directory(1, 1) + admit(1, 1, 0x42) + restart(3))
    # Each call of an append and of a whole write failing in turn, once.
    write("state_file", "every-call-failing-once",
          b"".join(fail(n) + directory(1, n % 4) + directory(0, n % 4) for n in range(1, 9))
          + restart(0) + b"".join(fail(n) + admit(n % 4, 0, 0x50 + n) for n in range(1, 6))
          + restart(1))
    # A disk that stays broken: the record cannot be cut off again, and a
    # restart before the next write finds it.
    # Damaged states: the last record cut short (left out and kept aside),
    # the last record and a record before it changed, the image changed,
    # the image cut short, the header cut short.
    damage = lambda how, at: bytes([4, how]) + at.to_bytes(4, "little")
    image, record = 751644, 368
    changes = directory(1, 0) + directory(1, 1) + directory(1, 2)
    write("state_file", "damaged-states",
          restart(3) + changes + damage(1, image + 2 * record + 100)
          + restart(3) + changes + damage(0x10, image + 2 * record + 5)
          + restart(3) + changes + damage(0x10, image + 5) + changes + damage(0x20, 9)
          + changes + damage(1, image - 1) + changes + damage(1, 5))
    write("state_file", "calls-failing-from-then-on",
          directory(1, 0) + fail(2, True) + admit(1, 0, 0x61) + restart(2)
          + fail(1, True) + remove(1, 0, 0x62) + directory(1, 3) + restart(2))


command_replies(reply_texts())
list_snapshots()
driver_model()
frame_reader()
policy_reader()
driver_sessions()
state_file()
