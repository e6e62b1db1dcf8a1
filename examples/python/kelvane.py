"""kelvane from Python: the 13 exports of kelvane.dll (libkelvane.so on
Linux) declared for ctypes.

Paths and authorization codes are bytes in the system's ANSI code page
(CODE_PAGE). Results are ints; a list call gives a snapshot as an opaque
int (a pointer), or None.
"""
import ctypes
import enum
import os

# The system's ANSI code page on Windows; code page 936 on the Linux stand-in.
CODE_PAGE = "mbcs" if os.name == "nt" else "gbk"

_text = ctypes.c_char_p
# A snapshot stays the library's pointer: c_char_p would copy it into bytes
# and lose it, and a bare int restype would cut it to 32 bits on 64-bit hosts.
_snapshot = ctypes.c_void_p

_DECLARATIONS = {
    # name: (restype, argtypes)
    "OnNoCtrlAdd": (ctypes.c_int, [_text]),  # path
    "OnNoCtrlDel": (ctypes.c_int, [_text]),  # path
    "OnAddDirectory": (ctypes.c_int, [_text, _text]),  # code, path
    "OnDelete": (ctypes.c_int, [_text, _text]),  # code, path
    "OnUpdate": (ctypes.c_int, [_text, _text, _text]),  # old code, new code, path
    "OnAddProcess": (ctypes.c_int, [_text, _text]),  # code, path
    "OnPaDelete": (ctypes.c_int, [_text, _text]),  # path first, then code
    "AddGetFileList": (_snapshot, []),
    "AddGetPAFileList": (_snapshot, []),
    "AddGetNoCtrlFileList": (_snapshot, []),
    "GetFileListSize": (ctypes.c_int, [_snapshot]),
    # c_char_p copies the entry into bytes at once, so the copy outlives
    # FreeFileList; the pointer itself must not.
    "GetFileInFileList": (_text, [_snapshot, ctypes.c_int]),
    "FreeFileList": (None, [_snapshot]),
}


def load(name=None):
    """The library with every export declared. By name it is searched for
    as the system searches for libraries (beside the program and on PATH on
    Windows, LD_LIBRARY_PATH and the system's folders on Linux, where the
    name is the library's SONAME)."""
    if os.name == "nt":
        # 32-bit Windows: the exports are __stdcall, which WinDLL calls.
        library = ctypes.WinDLL(name or "kelvane.dll")
    else:
        library = ctypes.CDLL(name or "libkelvane.so.1")
    for export, (restype, argtypes) in _DECLARATIONS.items():
        function = getattr(library, export)
        function.restype = restype
        function.argtypes = argtypes
    return library


def read_list(library, list_call):
    """The entries of one list as bytes, in order; None when the list call
    failed (no driver). The snapshot is released before this returns."""
    snapshot = list_call()
    if snapshot is None:
        return None
    try:
        count = library.GetFileListSize(snapshot)
        return [library.GetFileInFileList(snapshot, position) for position in range(count)]
    finally:
        library.FreeFileList(snapshot)


# The results of the commands, one class per command, as kelvane.h names
# them (KELVANE_OBJECT_ADD_ADDED is ObjectAdd.ADDED). The calls return ints,
# which compare equal to these.
class NoCtrlAdd(enum.IntEnum):  # OnNoCtrlAdd
    NOT_SENT = 0
    ADDED = 1
    EXISTS = 2
    OTHER = 3


class NoCtrlDel(enum.IntEnum):  # OnNoCtrlDel
    NOT_SENT = 0
    DELETED = 1
    OTHER = 2


class ObjectAdd(enum.IntEnum):  # OnAddDirectory
    NOT_DONE = 0
    ADDED = 1
    REFUSED = 2
    EXISTS = 3


class ObjectDelete(enum.IntEnum):  # OnDelete
    NOT_DONE = 0
    REMOVED = 1
    REFUSED = 2


class ObjectUpdate(enum.IntEnum):  # OnUpdate
    NOT_DONE = 0
    CHANGED = 1
    WRONG_CODE = 2
    NO_OBJECT = 3


class ProcessAdd(enum.IntEnum):  # OnAddProcess
    NOT_DONE = 0
    ADDED = 1
    REFUSED = 2
    EXISTS = 3


class ProcessDelete(enum.IntEnum):  # OnPaDelete
    NOT_SENT = 0
    REMOVED = 1
    OTHER = 2
