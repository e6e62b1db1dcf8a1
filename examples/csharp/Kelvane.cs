// kelvane from C#: the 13 exports of kelvane.dll declared for P/Invoke.
//
// The exports are __stdcall with 8-bit strings in the system's ANSI code
// page. Paths go as string, converted by PathMarshaler with CodePage.Paths:
// the code page the library and the other front ends use (the ANSI code
// page on Windows, 936 (GBK) for the Linux stand-in), never the
// marshaller's own choice, which is UTF-8 under Mono on Linux. A path the
// code page cannot hold is an ArgumentException, not a '?' that could name
// another path. Codes go as NUL-terminated byte arrays, passed pinned
// without a copy, so that the caller can wipe them: a string cannot be
// wiped. A snapshot is the library's pointer, kept in a SnapshotHandle that
// hands it to FreeFileList; an entry is an IntPtr into the snapshot, decoded
// with the same code page and never freed by the marshaller (as a string
// return would be).
using System;
using System.Runtime.InteropServices;
using System.Text;

namespace Kelvane
{
    public static class NativeMethods
    {
        // kelvane.dll on Windows; libkelvane.so on Linux (with Mono).
        const string Library = "kelvane";

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnNoCtrlAdd([MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnNoCtrlDel([MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnAddDirectory(byte[] code, [MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnDelete(byte[] code, [MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnUpdate(byte[] oldCode, byte[] newCode, [MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnAddProcess(byte[] code, [MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path);

        // The path first, then the code.
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnPaDelete([MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path, byte[] code);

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
            CodePage.Decode(NativeMethods.GetFileInFileList(this, position));
    }

    // The code page of paths, as the library and every other front end
    // read and write them.
    public static class CodePage
    {
        const int StandInCodePage = 936;

        [DllImport("kernel32")]
        static extern int GetACP();

        public static readonly Encoding Paths = Encoding.GetEncoding(
            Environment.OSVersion.Platform == PlatformID.Win32NT ? GetACP() : StandInCodePage,
            EncoderFallback.ExceptionFallback, DecoderFallback.ReplacementFallback);

        // The path's bytes with the NUL that ends them; ArgumentException
        // for a character the code page lacks, or a NUL, which would cut
        // the path short.
        public static byte[] Encode(string path)
        {
            if (path.IndexOf('\0') >= 0) throw new ArgumentException("a path holds no NUL", nameof(path));
            try
            {
                byte[] bytes = new byte[Paths.GetByteCount(path) + 1];
                Paths.GetBytes(path, 0, path.Length, bytes, 0);
                return bytes;
            }
            catch (EncoderFallbackException error)
            {
                throw new ArgumentException($"the code page {Paths.CodePage} cannot hold the path", nameof(path), error);
            }
        }

        // The NUL-terminated text at text; "" for a null pointer.
        public static string Decode(IntPtr text)
        {
            if (text == IntPtr.Zero) return "";
            int length = 0;
            while (Marshal.ReadByte(text, length) != 0) ++length;
            byte[] bytes = new byte[length];
            Marshal.Copy(text, bytes, 0, length);
            return Paths.GetString(bytes);
        }
    }

    // Marshals a path argument as CodePage.Encode gives it, in memory of its
    // own for the call.
    public sealed class PathMarshaler : ICustomMarshaler
    {
        static readonly PathMarshaler Instance = new PathMarshaler();

        public static ICustomMarshaler GetInstance(string cookie) => Instance;

        public IntPtr MarshalManagedToNative(object managed)
        {
            if (managed == null) return IntPtr.Zero;
            byte[] bytes = CodePage.Encode((string)managed);
            IntPtr native = Marshal.AllocHGlobal(bytes.Length);
            Marshal.Copy(bytes, 0, native, bytes.Length);
            return native;
        }

        public void CleanUpNativeData(IntPtr native)
        {
            if (native != IntPtr.Zero) Marshal.FreeHGlobal(native);
        }

        public object MarshalNativeToManaged(IntPtr native) => throw new NotSupportedException();
        public void CleanUpManagedData(object managed) { }
        public int GetNativeDataSize() => -1;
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
