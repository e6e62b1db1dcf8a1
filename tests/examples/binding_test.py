"""The ctypes binding of examples/python against a running driver: every
one of the 13 exports called through its declaration, each result telling
that its arguments arrived in their order and its result came back whole.
KELVANE_ROOT names the driver's root; examples/python is on PYTHONPATH."""
import os
import unittest

import kelvane

CODE = "口令 one".encode(kelvane.CODE_PAGE)
OTHER_CODE = b"code two"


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
        self.assertEqual(lib.OnNoCtrlAdd(path), 1)
        self.assertEqual(lib.OnNoCtrlAdd(path), 2)
        self.assertEqual(self.entries(lib.AddGetNoCtrlFileList), [path])
        self.assertEqual(self.export_file("notctrl.data"), b"D:\\\xb2\xe2\xca\xd4\r\n")
        self.assertEqual(lib.OnNoCtrlDel(path), 1)

    def test_trusted_process_is_removed_path_first(self):
        path = b"C:\\Tools\\tool.exe"
        lib = self.library
        self.assertEqual(lib.OnAddProcess(CODE, path), 1)
        self.assertIn(path, self.entries(lib.AddGetPAFileList))
        self.assertEqual(lib.OnPaDelete(path, OTHER_CODE), 2)
        self.assertEqual(lib.OnPaDelete(path, CODE), 1)

    def test_controlled_object_is_rekeyed_old_code_first(self):
        path = b"C:\\Binding"
        lib = self.library
        self.assertEqual(lib.OnAddDirectory(CODE, path), 1)
        self.assertIn(path, self.entries(lib.AddGetFileList))
        self.assertEqual(lib.OnUpdate(CODE, OTHER_CODE, path), 1)
        self.assertEqual(lib.OnDelete(CODE, path), 2)
        self.assertEqual(lib.OnDelete(OTHER_CODE, path), 1)

    def test_a_snapshot_is_read_by_position_and_released(self):
        lib = self.library
        snapshot = lib.AddGetNoCtrlFileList()
        self.assertIsInstance(snapshot, int)
        self.assertEqual(lib.GetFileInFileList(snapshot, lib.GetFileListSize(snapshot)), b"")
        self.assertEqual(lib.GetFileInFileList(snapshot, -1), b"")
        lib.FreeFileList(snapshot)

    def test_a_null_snapshot_has_no_entries(self):
        lib = self.library
        self.assertEqual(lib.GetFileListSize(None), 0)
        self.assertEqual(lib.GetFileInFileList(None, 0), b"")
        lib.FreeFileList(None)


if __name__ == "__main__":
    unittest.main()
