// kelvane from C#: the 13 exports of kelvane.dll declared for P/Invoke.
//
// The exports are __stdcall with 8-bit (ANSI) strings. Paths go as string,
// which the marshaller converts into the system's ANSI code page. Codes go
// as NUL-terminated byte arrays, passed pinned without a copy, so that the
// caller can wipe them: a string cannot be wiped. A snapshot is the
// library's pointer, kept in a SnapshotHandle that hands it to FreeFileList;
// an entry is an IntPtr into the snapshot, read with Marshal.PtrToStringAnsi
// and never freed by the marshaller (as a string return would be).
using System;
using System.Runtime.InteropServices;

namespace Kelvane
{
    public static class NativeMethods
    {
        // kelvane.dll on Windows; libkelvane.so on Linux (with Mono).
        const string Library = "kelvane";

        [DllImport(Library, CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
        public static extern int OnNoCtrlAdd(string path);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
        public static extern int OnNoCtrlDel(string path);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
        public static extern int OnAddDirectory(byte[] code, string path);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
        public static extern int OnDelete(byte[] code, string path);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
        public static extern int OnUpdate(byte[] oldCode, byte[] newCode, string path);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
        public static extern int OnAddProcess(byte[] code, string path);

        // The path first, then the code.
        [DllImport(Library, CallingConvention = CallingConvention.StdCall, CharSet = CharSet.Ansi)]
        public static extern int OnPaDelete(string path, byte[] code);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern SnapshotHandle AddGetFileList();

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern SnapshotHandle AddGetPAFileList();

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern SnapshotHandle AddGetNoCtrlFileList();

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int GetFileListSize(SnapshotHandle snapshot);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern IntPtr GetFileInFileList(SnapshotHandle snapshot, int index);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern void FreeFileList(IntPtr snapshot);
    }

    // A list snapshot, released by FreeFileList when disposed (or, failing
    // that, finalized). IsInvalid when the list call failed.
    public sealed class SnapshotHandle : SafeHandle
    {
        SnapshotHandle() : base(IntPtr.Zero, true) { }

        public override bool IsInvalid => handle == IntPtr.Zero;

        protected override bool ReleaseHandle()
        {
            NativeMethods.FreeFileList(handle);
            return true;
        }

        public int Count => NativeMethods.GetFileListSize(this);

        // The entry at a position, copied into a string; "" where there is none.
        public string this[int position] =>
            Marshal.PtrToStringAnsi(NativeMethods.GetFileInFileList(this, position));
    }

    // The results of the commands, one enum per command, as kelvane.h names
    // them (KELVANE_OBJECT_ADD_ADDED is ObjectAddResult.Added). The calls
    // return int: cast it, as (ObjectAddResult)NativeMethods.OnAddDirectory(...).
    public enum NoCtrlAddResult { NotSent = 0, Added = 1, Exists = 2, Other = 3 }
    public enum NoCtrlDelResult { NotSent = 0, Deleted = 1, Other = 2 }
    public enum ObjectAddResult { NotDone = 0, Added = 1, Refused = 2, Exists = 3 }
    public enum ObjectDeleteResult { NotDone = 0, Removed = 1, Refused = 2 }
    public enum ObjectUpdateResult { NotDone = 0, Changed = 1, WrongCode = 2, NoObject = 3 }
    public enum ProcessAddResult { NotDone = 0, Added = 1, Refused = 2, Exists = 3 }
    public enum ProcessDeleteResult { NotSent = 0, Removed = 1, Other = 2 }
}
