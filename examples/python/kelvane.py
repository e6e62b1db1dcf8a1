"""kelvane from Python: the 13 exports of kelvane.dll (libkelvane.so on
Linux) declared for ctypes, typed, with every command's results named.

Paths and authorization codes are bytes in the system's ANSI code page
(CODE_PAGE), passed as given, or str, converted into that code page. A
command returns its result as an IntEnum (an int); a list call gives a
snapshot as an opaque int (a pointer), or None.
"""
import ctypes
import enum
import os
import sys
from typing import Callable, Dict, List, Optional, Tuple, Union

# The system's ANSI code page on Windows; code page 936 on the Linux stand-in.
CODE_PAGE = "mbcs" if sys.platform == "win32" else "gbk"
# The variable that names the library to load when no path is given.
LIBRARY_VARIABLE = "KELVANE_LIBRARY"
# The name the system's search finds: its SONAME on Linux.
SYSTEM_NAME = "kelvane.dll" if sys.platform == "win32" else "libkelvane.so.1"

Text = Union[str, bytes]
# A snapshot: the library's pointer as an int, None for a null one.
Snapshot = Optional[int]
LibraryPath = Union[str, "os.PathLike[str]"]

_text = ctypes.c_char_p
# A snapshot stays the library's pointer: c_char_p would copy it into bytes
# and lose it, and a bare int restype would cut it to 32 bits on 64-bit hosts.
_snapshot = ctypes.c_void_p

_DECLARATIONS: Dict[str, Tuple[object, List[object]]] = {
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


def encode(text: Text) -> bytes:
    """The bytes the library is given for a path or a code: bytes as they
    are, a str in CODE_PAGE. A str that the code page cannot hold raises
    UnicodeEncodeError, and a NUL anywhere ValueError (the library would see
    the text cut short there), before anything is sent."""
    data = text if isinstance(text, bytes) else text.encode(CODE_PAGE)
    if b"\0" in data:
        raise ValueError("a path or code holds a NUL byte")
    return data


def decode(entry: bytes) -> str:
    """An entry of a list as str, decoded strictly from CODE_PAGE: bytes
    that are not text there raise UnicodeDecodeError, never a str that
    names another path. The entry's bytes name it in every command."""
    return entry.decode(CODE_PAGE)


def _bundled() -> Optional[str]:
    """The DLL that a Windows wheel carries beside this module, if any."""
    if sys.platform != "win32":
        return None
    beside = os.path.join(os.path.dirname(os.path.abspath(__file__)), SYSTEM_NAME)
    return beside if os.path.exists(beside) else None


def library_path(path: Optional[LibraryPath] = None) -> LibraryPath:
    """What load opens: the path given, else $KELVANE_LIBRARY, else the DLL a
    Windows wheel carries, else SYSTEM_NAME for the system's search."""
    if path is not None:
        return path
    return os.environ.get(LIBRARY_VARIABLE) or _bundled() or SYSTEM_NAME


# The results of the commands, one class per command, as kelvane.h names
# them (KELVANE_OBJECT_ADD_ADDED is ObjectAdd.ADDED). They compare equal to
# the ints of the ABI.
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


class Library:
    """The loaded library: the 13 exports under their own names, in their
    own argument order, each command's result as its IntEnum."""

    def __init__(self, path: Optional[LibraryPath] = None) -> None:
        chosen = os.fspath(library_path(path))
        if sys.platform == "win32":
            # 32-bit Windows: the exports are __stdcall, which WinDLL calls.
            self._exports: ctypes.CDLL = ctypes.WinDLL(chosen)
        else:
            self._exports = ctypes.CDLL(chosen)
        for export, (restype, argtypes) in _DECLARATIONS.items():
            function = getattr(self._exports, export)
            function.restype = restype
            function.argtypes = argtypes

    def OnNoCtrlAdd(self, path: Text) -> NoCtrlAdd:
        return NoCtrlAdd(self._exports.OnNoCtrlAdd(encode(path)))

    def OnNoCtrlDel(self, path: Text) -> NoCtrlDel:
        return NoCtrlDel(self._exports.OnNoCtrlDel(encode(path)))

    def OnAddDirectory(self, code: Text, path: Text) -> ObjectAdd:
        return ObjectAdd(self._exports.OnAddDirectory(encode(code), encode(path)))

    def OnDelete(self, code: Text, path: Text) -> ObjectDelete:
        return ObjectDelete(self._exports.OnDelete(encode(code), encode(path)))

    def OnUpdate(self, old_code: Text, new_code: Text, path: Text) -> ObjectUpdate:
        return ObjectUpdate(self._exports.OnUpdate(encode(old_code), encode(new_code), encode(path)))

    def OnAddProcess(self, code: Text, path: Text) -> ProcessAdd:
        return ProcessAdd(self._exports.OnAddProcess(encode(code), encode(path)))

    def OnPaDelete(self, path: Text, code: Text) -> ProcessDelete:
        return ProcessDelete(self._exports.OnPaDelete(encode(path), encode(code)))

    def AddGetFileList(self) -> Snapshot:
        snapshot: Snapshot = self._exports.AddGetFileList()
        return snapshot

    def AddGetPAFileList(self) -> Snapshot:
        snapshot: Snapshot = self._exports.AddGetPAFileList()
        return snapshot

    def AddGetNoCtrlFileList(self) -> Snapshot:
        snapshot: Snapshot = self._exports.AddGetNoCtrlFileList()
        return snapshot

    def GetFileListSize(self, snapshot: Snapshot) -> int:
        count: int = self._exports.GetFileListSize(snapshot)
        return count

    def GetFileInFileList(self, snapshot: Snapshot, index: int) -> bytes:
        entry: bytes = self._exports.GetFileInFileList(snapshot, index)
        return entry

    def FreeFileList(self, snapshot: Snapshot) -> None:
        self._exports.FreeFileList(snapshot)


def load(path: Optional[LibraryPath] = None) -> Library:
    """The library with every export declared, from library_path(path). A
    bare name is searched for as the system searches for libraries:
    LD_LIBRARY_PATH and the system's folders on Linux; on Windows the
    program's folder, System32 and the folders given to os.add_dll_directory
    (Python 3.8 and later do not search PATH)."""
    return Library(path)


def read_list(library: Library, list_call: Callable[[], Snapshot]) -> Optional[List[bytes]]:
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
