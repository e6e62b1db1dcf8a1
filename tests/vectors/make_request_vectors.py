#!/usr/bin/env python3
"""Writes request_vectors.txt: the exact bytes of sealed requests.

The digests come from Python's hashlib (MD5) and the `cryptography`
package (SM4), not from the library, so the file checks the library's MD5,
SM4 and request layouts against an independent computation. It also serves
whoever writes the driver's side: every vector lists its inputs, the
credential digests, the binding record that is hashed and the request that
travels.

    make_request_vectors.py            rewrite request_vectors.txt beside it
    make_request_vectors.py --check F  exit 1 unless F is what it would write
"""

import hashlib
import pathlib
import sys

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

# A fixed test key (the example key of the SM4 standard), never a deployed one.
KEY = bytes.fromhex("0123456789abcdeffedcba9876543210")

PATH_FIELD = 256


def md5(data):
    return hashlib.md5(data).digest()


def sm4(key, block):
    encryptor = Cipher(algorithms.SM4(key), modes.ECB()).encryptor()
    return encryptor.update(block) + encryptor.finalize()


def path_field(path):
    assert len(path) < PATH_FIELD
    return path + bytes(PATH_FIELD - len(path))


def nonce_field(byte):
    """The challenge byte, sign-extended to 32 bits, little-endian."""
    value = byte - 256 if byte >= 0x80 else byte
    return value.to_bytes(4, "little", signed=True)


# Each builder returns the credential digests, the binding record and the
# request; records and requests as lists of their fields, in layout order.
def admission(code, path, nonce):
    credential = md5(code)
    record = [credential, path_field(path), nonce_field(nonce)]
    request = [sm4(KEY, credential), path_field(path), nonce_field(nonce), md5(b"".join(record))]
    return {"credential_digest": credential}, record, request


def removal(code, path, nonce):
    credential = md5(code)
    record = [credential, path_field(path), nonce_field(nonce)]
    request = [path_field(path), nonce_field(nonce), md5(b"".join(record))]
    return {"credential_digest": credential}, record, request


def rekey(old_code, new_code, path, nonce):
    old, new = md5(old_code), md5(new_code)
    record = [old, new, path_field(path), nonce_field(nonce)]
    request = [sm4(old, new), nonce_field(nonce), path_field(path), md5(b"".join(record))]
    return {"old_credential_digest": old, "new_credential_digest": new}, record, request


BUILDERS = {"admission": admission, "removal": removal, "rekey": rekey}
LENGTHS = {"admission": (276, 292), "removal": (276, 276), "rekey": (292, 292)}

GBK_CODE = "口令".encode("gbk")  # "password"
GBK_PATH = "D:\\文件\\报告.doc".encode("gbk")  # D:\files\report.doc
LONG_PATH = b"C:\\" + b"d" * 252  # 255 bytes: the field's last byte stays zero

# (comment, kind, codes, path, nonce byte)
VECTORS = [
    ("An ordinary code and path; nonce byte 0x2A.",
     "admission", [b"hunter2"], b"C:\\Protected\\report.doc", 0x2A),
    ("The highest non-negative nonce byte: 7F 00 00 00.",
     "admission", [b"hunter2"], b"C:\\Protected\\report.doc", 0x7F),
    ("The lowest negative nonce byte: 80 FF FF FF.",
     "admission", [b"hunter2"], b"C:\\Protected\\report.doc", 0x80),
    ("Nonce byte 0x85: 85 FF FF FF.",
     "admission", [b"hunter2"], b"C:\\Protected\\report.doc", 0x85),
    ("The empty code: its credential digest is MD5 of the empty message.",
     "admission", [b""], b"C:\\Protected", 0x2A),
    ("A 255-byte path: offset 271 is the only zero byte of its field.",
     "admission", [b"hunter2"], LONG_PATH, 0x2A),
    ("GBK bytes in the code and the path, hashed and copied as they are.",
     "admission", [GBK_CODE], GBK_PATH, 0x85),
    ("An empty path leaves the whole field zero.",
     "admission", [b"hunter2"], b"", 0x01),
    ("An ordinary code and path; nonce byte 0x2A.",
     "removal", [b"hunter2"], b"C:\\Protected\\report.doc", 0x2A),
    ("Nonce byte 0x85: 85 FF FF FF at offset 256.",
     "removal", [b"hunter2"], b"C:\\Protected\\report.doc", 0x85),
    ("The empty code, nonce byte 0x7F.",
     "removal", [b""], b"C:\\Protected", 0x7F),
    ("A 255-byte path: offset 255 is the only zero byte of its field.",
     "removal", [b"hunter2"], LONG_PATH, 0x80),
    ("GBK bytes in the code and the path.",
     "removal", [GBK_CODE], GBK_PATH, 0x2A),
    ("Old code hunter2, new code correct horse; nonce byte 0x2A.",
     "rekey", [b"hunter2", b"correct horse"], b"C:\\Protected\\report.doc", 0x2A),
    ("The two codes of the vector before swapped: sealed and binding digests change.",
     "rekey", [b"correct horse", b"hunter2"], b"C:\\Protected\\report.doc", 0x2A),
    ("Nonce byte 0x85: 85 FF FF FF at offset 16, before the path.",
     "rekey", [b"hunter2", b"correct horse"], b"C:\\Protected\\report.doc", 0x85),
    ("The empty old code: the key is MD5 of the empty message. Nonce byte 0x80.",
     "rekey", [b"", b"hunter2"], b"C:\\Protected", 0x80),
    ("A 255-byte path: offset 275 is the only zero byte of its field. Nonce byte 0x7F.",
     "rekey", [b"hunter2", b"correct horse"], LONG_PATH, 0x7F),
    ("GBK bytes in both codes and the path.",
     "rekey", [GBK_CODE, "新口令".encode("gbk")], GBK_PATH, 0x2A),
]

HEADER = """\
# Sealed request vectors, written by make_request_vectors.py (do not edit).
#
# One vector per block; blocks are separated by an empty line. Fields are
# "name = hex bytes" (an empty value is zero bytes); in records and requests
# a space separates their fields, in layout order. Inputs: kind (admission,
# removal or rekey), key (the SM4 transport key), code or old_code and
# new_code (the authorization codes without their NUL), path (without its
# NUL), nonce (the challenge byte the driver issued). For the reader: the
# credential digests (MD5 of each code) and binding_record (the record whose
# MD5 is the binding digest). The answer: request, every byte of the request.
"""


def readable(data):
    """The bytes as quoted text when they are printable ASCII."""
    if data.isascii() and data.decode("ascii").isprintable():
        return '"' + data.decode("ascii") + '"'
    return "GBK bytes"


def block(comment, kind, codes, path, nonce):
    digests, record, request = BUILDERS[kind](*codes, path, nonce)
    assert (len(b"".join(record)), len(b"".join(request))) == LENGTHS[kind]
    names = ["code"] if kind != "rekey" else ["old_code", "new_code"]
    inputs = [f"{name} {readable(code)}" for name, code in zip(names, codes)]
    inputs.append(f"path {readable(path)}" if len(path) < 64 else f"path of {len(path)} bytes")
    fields = [("kind", kind), ("key", KEY.hex())]
    fields += [(name, code.hex()) for name, code in zip(names, codes)]
    fields += [("path", path.hex()), ("nonce", f"{nonce:02x}")]
    fields += [(name, digest.hex()) for name, digest in digests.items()]
    fields += [("binding_record", " ".join(field.hex() for field in record))]
    fields += [("request", " ".join(field.hex() for field in request))]
    lines = [f"# {comment}", f"# ({', '.join(inputs)})"]
    lines += [f"{name} = {value}" for name, value in fields]
    return "\n".join(lines) + "\n"


def render():
    return HEADER + "".join("\n" + block(*vector) for vector in VECTORS)


def main(argv):
    text = render()
    if argv[1:2] == ["--check"]:
        current = pathlib.Path(argv[2]).read_text(encoding="ascii")
        if current != text:
            print(f"{argv[2]} differs from what make_request_vectors.py writes", file=sys.stderr)
            return 1
        return 0
    pathlib.Path(__file__).with_name("request_vectors.txt").write_text(text, encoding="ascii")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
