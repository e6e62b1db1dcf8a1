"""The ctypes binding of examples/python against a running driver: every
one of the 13 exports called through its declaration, each result telling
that its arguments arrived in their order and its result came back whole.
KELVANE_ROOT names the driver's root; examples/python is on PYTHONPATH."""
import os
import re
import unittest

import kelvane

CODE = "口令 one".encode(kelvane.CODE_PAGE)
OTHER_CODE = b"code two"


HEADER = os.path.join(os.path.dirname(__file__), "..", "..", "include", "kelvane.h")
# The header's prefix of each command's results, by the binding's class.
RESULT_PREFIXES = {
    kelvane.NoCtrlAdd: "NOCTRL_ADD",
    kelvane.NoCtrlDel: "NOCTRL_DEL",
    kelvane.ObjectAdd: "OBJECT_ADD",
    kelvane.ObjectDelete: "OBJECT_DELETE",
    kelvane.ObjectUpdate: "OBJECT_UPDATE",
    kelvane.ProcessAdd: "PROCESS_ADD",
    kelvane.ProcessDelete: "PROCESS_DELETE",
}


class ResultNamesTest(unittest.TestCase):
    def test_every_result_is_named_as_in_the_header(self):
        with open(HEADER, encoding="utf-8") as header:
            named = dict(re.findall(r"^\s*KELVANE_(\w+) = (\d+)", header.read(), re.M))
        bound = {
            f"{prefix}_{result.name}": str(result.value)
            for results, prefix in RESULT_PREFIXES.items()
            for result in results
        }
        self.assertEqual(bound, named)


class LibraryPathTest(unittest.TestCase):
    def test_the_path_given_then_the_variable_then_the_system_name(self):
        cases = [
            # (path given, KELVANE_LIBRARY, what is opened)
            ("/given/lib.so", "/variable/lib.so", "/given/lib.so"),
            (None, "/variable/lib.so", "/variable/lib.so"),
            (None, None, kelvane.SYSTEM_NAME),
            (None, "", kelvane.SYSTEM_NAME),
        ]
        saved = os.environ.get(kelvane.LIBRARY_VARIABLE)
        try:
            for given, variable, opened in cases:
                with self.subTest(given=given, variable=variable):
                    os.environ.pop(kelvane.LIBRARY_VARIABLE, None)
                    if variable is not None:
                        os.environ[kelvane.LIBRARY_VARIABLE] = variable
                    self.assertEqual(kelvane.library_path(given), opened)
        finally:
            os.environ.pop(kelvane.LIBRARY_VARIABLE, None)
            if saved is not None:
                os.environ[kelvane.LIBRARY_VARIABLE] = saved


class BindingTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.library = kelvane.load()

    def entries(self, list_call):
        return kelvane.read_list(self.library, list_call)

    def export_file(self, name):
        with open(os.path.join(os.environ["KELVANE_ROOT"], "system32", name), "rb") as file:
            return file.read()

    def test_non_controlled_directory_in_the_code_page(self):
        path = "D:\\测试".encode(kelvane.CODE_PAGE)
        lib = self.library
        # Given as str, converted; then as the same bytes, passed as given.
        self.assertEqual(lib.OnNoCtrlAdd("D:\\测试"), kelvane.NoCtrlAdd.ADDED)
        self.assertEqual(lib.OnNoCtrlAdd(path), kelvane.NoCtrlAdd.EXISTS)
        self.assertEqual(self.entries(lib.AddGetNoCtrlFileList), [path])
        self.assertEqual(self.export_file("notctrl.data"), b"D:\\\xb2\xe2\xca\xd4\r\n")
        self.assertEqual(lib.OnNoCtrlDel(path), kelvane.NoCtrlDel.DELETED)

    def test_trusted_process_is_removed_path_first(self):
        path = b"C:\\Tools\\tool.exe"
        lib = self.library
        self.assertEqual(lib.OnAddProcess(CODE, path), kelvane.ProcessAdd.ADDED)
        self.assertIn(path, self.entries(lib.AddGetPAFileList))
        self.assertEqual(lib.OnPaDelete(path, OTHER_CODE), kelvane.ProcessDelete.OTHER)
        self.assertEqual(lib.OnPaDelete(path, CODE), kelvane.ProcessDelete.REMOVED)

    def test_controlled_object_is_rekeyed_old_code_first(self):
        path = b"C:\\Binding"
        lib = self.library
        self.assertEqual(lib.OnAddDirectory(CODE, path), kelvane.ObjectAdd.ADDED)
        self.assertIn(path, self.entries(lib.AddGetFileList))
        self.assertEqual(lib.OnUpdate(CODE, OTHER_CODE, path), kelvane.ObjectUpdate.CHANGED)
        self.assertEqual(lib.OnDelete(CODE, path), kelvane.ObjectDelete.REFUSED)
        self.assertEqual(lib.OnDelete(OTHER_CODE, path), kelvane.ObjectDelete.REMOVED)

    def test_a_snapshot_is_read_by_position_and_released(self):
        lib = self.library
        snapshot = lib.AddGetNoCtrlFileList()
        self.assertIsInstance(snapshot, int)
        self.assertEqual(lib.GetFileInFileList(snapshot, lib.GetFileListSize(snapshot)), b"")
        self.assertEqual(lib.GetFileInFileList(snapshot, -1), b"")
        lib.FreeFileList(snapshot)

    def test_a_text_the_library_would_not_see_whole_sends_nothing(self):
        lib = self.library
        before = self.entries(lib.AddGetNoCtrlFileList)
        for path in ["C:\\a\0b", b"C:\\a\0b", "C:\\🙂"]:
            with self.subTest(path=path), self.assertRaises(ValueError):
                lib.OnNoCtrlAdd(path)
        self.assertEqual(self.entries(lib.AddGetNoCtrlFileList), before)

    def test_a_null_snapshot_has_no_entries(self):
        lib = self.library
        self.assertEqual(lib.GetFileListSize(None), 0)
        self.assertEqual(lib.GetFileInFileList(None, 0), b"")
        lib.FreeFileList(None)


if __name__ == "__main__":
    unittest.main()
