"""The compiled catalogues, as the Windows resource scripts take them."""
import struct

# Windows' language of each catalogue.
LANGUAGES = {"zh_CN": "LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED"}
ENGLISH = "LANG_ENGLISH, SUBLANG_ENGLISH_US"


def mo_entries(path):
    """The (msgid, translation) pairs of a .mo file, its header first."""
    with open(path, "rb") as mo:
        data = mo.read()
    magic, = struct.unpack("<I", data[:4])
    order = "<" if magic == 0x950412DE else ">"
    _, count, originals, translations = struct.unpack(order + "4I", data[4:20])
    for i in range(count):
        length, offset = struct.unpack(order + "2I", data[originals + 8 * i:originals + 8 * i + 8])
        original = data[offset:offset + length]
        length, offset = struct.unpack(order + "2I",
                                       data[translations + 8 * i:translations + 8 * i + 8])
        yield original, data[offset:offset + length]


def read_mo(path):
    """The messages of a .mo file: {msgid: [forms]}, with no header."""
    return {original: translated.split(b"\0")
            for original, translated in mo_entries(path) if original}


def read_header(path):
    """The header of a .mo file, its msgid "" entry; empty when it has none."""
    return next((translated for original, translated in mo_entries(path) if not original), b"")


def catalogue_paths(arguments):
    """{language: CATALOGUE.mo} of the arguments LANGUAGE=CATALOGUE.mo."""
    return dict(argument.split("=", 1) for argument in arguments)


def read_catalogues(arguments):
    """{language: messages} of the arguments LANGUAGE=CATALOGUE.mo."""
    return {language: read_mo(path) for language, path in catalogue_paths(arguments).items()}


def rc_string(text):
    """A string literal of a resource script, UTF-8 under code page 65001."""
    escaped = (text.replace(b"\\", b"\\\\").replace(b'"', b'""').replace(b"\n", b"\\n")
               .replace(b"\t", b"\\t"))
    return b'"' + escaped + b'"'
