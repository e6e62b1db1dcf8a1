"""The kelvane test kit from Python: the stand-in driver of the testing
library, started and stopped by a front end's unit tests.

The testing library has the library's 13 exports over a driver in this
process; kelvane.load() takes it like the library, from the path given or
$KELVANE_LIBRARY, so a front end under test needs no change. Its settle
delay is the test's to set (0 unless set); the release library has none
of this and keeps its one-second delay.

    with kelvane.testing.TestDriver(system_directory) as driver:
        library = driver.library
        driver.case = kelvane.testing.Case.NO_ANSWER
"""
import ctypes
import enum
import os
import sys
from types import TracebackType
from typing import Optional, Type, Union

import kelvane


class Case(enum.IntEnum):
    """How the stand-in driver answers (kelvane_testkit.h's KelvaneTestCase)."""

    DRIVER = 0  # as the driver does
    NO_ANSWER = 1  # no reply text to any command
    UNRECOGNISED = 2  # a reply text no driver gives
    NO_CHALLENGE = 3  # no challenge: the sealed commands send nothing
    STALLED = 4  # every request waits until the case is set again or the driver stops
    ABSENT = 5  # no device


class TestDriver:
    """The testing library's stand-in driver: started by start() (or by
    entering a with block), stopped by stop() (or by leaving it)."""

    def __init__(self, system_directory: Union[str, bytes, None],
                 path: Optional[kelvane.LibraryPath] = None) -> None:
        self.library = kelvane.load(path)
        # The same file, so the same library: the test kit's exports beside the 13.
        name = os.fspath(kelvane.library_path(path))
        if sys.platform == "win32":
            self._kit: ctypes.CDLL = ctypes.WinDLL(name)
        else:
            self._kit = ctypes.CDLL(name)
        if not hasattr(self._kit, "KelvaneTestStart"):
            raise OSError(f"{name} is not the testing library")
        self._kit.KelvaneTestStart.argtypes = [ctypes.c_char_p]
        self._kit.KelvaneTestStart.restype = ctypes.c_int
        self._kit.KelvaneTestSetCase.argtypes = [ctypes.c_int]
        self._kit.KelvaneTestSetSettleDelay.argtypes = [ctypes.c_uint]
        self._kit.KelvaneTestFillLists.restype = ctypes.c_int
        self._system_directory = None if system_directory is None else kelvane.encode(system_directory)
        self._case = Case.DRIVER
        self._settle_delay = 0

    def start(self) -> None:
        """A fresh driver: empty lists, Case.DRIVER, no settle delay."""
        if not self._kit.KelvaneTestStart(self._system_directory):
            raise ValueError("the system directory does not fit MAX_PATH")
        self._case, self._settle_delay = Case.DRIVER, 0

    def stop(self) -> None:
        """No driver any more: the device is absent, a stalled request returns."""
        self._kit.KelvaneTestStop()

    @property
    def case(self) -> Case:
        return self._case

    @case.setter
    def case(self, case: Case) -> None:
        self._kit.KelvaneTestSetCase(int(case))
        self._case = case

    @property
    def settle_delay(self) -> int:
        """The settle delay of every command, in milliseconds."""
        return self._settle_delay

    @settle_delay.setter
    def settle_delay(self, milliseconds: int) -> None:
        self._kit.KelvaneTestSetSettleDelay(milliseconds)
        self._settle_delay = milliseconds

    def fill_lists(self) -> int:
        """Fills the three lists, so that the next add finds its list full;
        the number of entries added."""
        added: int = self._kit.KelvaneTestFillLists()
        return added

    def __enter__(self) -> "TestDriver":
        self.start()
        return self

    def __exit__(self, kind: Optional[Type[BaseException]], error: Optional[BaseException],
                 traceback: Optional[TracebackType]) -> None:
        self.stop()
