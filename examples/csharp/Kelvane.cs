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
    /// <summary>The 13 exports of kelvane.dll (libkelvane.so under Mono on Linux). A command
    /// that reaches the driver takes at least a second, its settle delay: call them from one
    /// worker thread, one call at a time.</summary>
    public static class NativeMethods
    {
        // kelvane.dll on Windows; libkelvane.so on Linux (with Mono).
        const string Library = "kelvane";

        /// <summary>Adds a directory to the non-controlled directories; a <see cref="NoCtrlAddResult"/>.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnNoCtrlAdd([MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path);

        /// <summary>Removes a directory from the non-controlled directories; a <see cref="NoCtrlDelResult"/>.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnNoCtrlDel([MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path);

        /// <summary><see cref="OnNoCtrlAdd(string)"/> for a path given as its bytes in the code
        /// page, NUL-terminated: as <see cref="SnapshotHandle.BytesAt"/> gives an entry.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnNoCtrlAdd(byte[] path);

        /// <summary><see cref="OnNoCtrlDel(string)"/> for a path given as its bytes, NUL-terminated.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnNoCtrlDel(byte[] path);

        /// <summary>Puts a file or directory under control under a new code (a NUL-terminated byte array); an <see cref="ObjectAddResult"/>.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnAddDirectory(byte[] code, [MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path);

        /// <summary>Takes a path out of control; needs its code. An <see cref="ObjectDeleteResult"/>.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnDelete(byte[] code, [MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path);

        /// <summary>Gives a controlled path a new code; needs the one it has now. An <see cref="ObjectUpdateResult"/>.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnUpdate(byte[] oldCode, byte[] newCode, [MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path);

        /// <summary>Admits a program as a trusted process under a new code; a <see cref="ProcessAddResult"/>.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnAddProcess(byte[] code, [MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path);

        /// <summary>Removes a trusted process: the path first, then its code. A <see cref="ProcessDeleteResult"/>.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int OnPaDelete([MarshalAs(UnmanagedType.CustomMarshaler, MarshalTypeRef = typeof(PathMarshaler))] string path, byte[] code);

        /// <summary>A snapshot of the controlled objects; invalid when the list call failed.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern SnapshotHandle AddGetFileList();

        /// <summary>A snapshot of the trusted processes; invalid when the list call failed.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern SnapshotHandle AddGetPAFileList();

        /// <summary>A snapshot of the non-controlled directories; invalid when the list call failed.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern SnapshotHandle AddGetNoCtrlFileList();

        /// <summary>The number of entries in a snapshot, 0 to 512.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern int GetFileListSize(SnapshotHandle snapshot);

        /// <summary>The entry at a position, a pointer into the snapshot (read it with <see cref="CodePage.Decode"/> while the snapshot lives); an empty text where there is none.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern IntPtr GetFileInFileList(SnapshotHandle snapshot, int index);

        /// <summary>Releases a snapshot; <see cref="SnapshotHandle"/> calls it.</summary>
        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        public static extern void FreeFileList(IntPtr snapshot);
    }

    /// <summary>A list snapshot, released by FreeFileList when disposed (or, failing that,
    /// finalized). <see cref="IsInvalid"/> when the list call failed.</summary>
    public sealed class SnapshotHandle : SafeHandle
    {
        SnapshotHandle() : base(IntPtr.Zero, true) { }

        /// <summary>True for the null snapshot of a list call that failed.</summary>
        public override bool IsInvalid => handle == IntPtr.Zero;

        /// <summary>Hands the snapshot to FreeFileList.</summary>
        protected override bool ReleaseHandle()
        {
            NativeMethods.FreeFileList(handle);
            return true;
        }

        /// <summary>The number of entries, 0 to 512.</summary>
        public int Count => NativeMethods.GetFileListSize(this);

        /// <summary>The entry at a position, copied into a string; "" where there is none.
        /// <see cref="DecoderFallbackException"/> when its bytes are not text in the code page:
        /// never a string that names another path. <see cref="BytesAt"/> gives them as they are.</summary>
        public string this[int position] =>
            CodePage.Decode(NativeMethods.GetFileInFileList(this, position));

        /// <summary>The entry at a position as its bytes in the code page, with the NUL that
        /// ends them, as the byte overloads of the commands take a path; one NUL where there
        /// is none.</summary>
        public byte[] BytesAt(int position) =>
            CodePage.BytesOf(NativeMethods.GetFileInFileList(this, position), true);
    }

    /// <summary>The code page of paths, as the library and every other front end read and write
    /// them: the ANSI code page on Windows, 936 (GBK) for the Linux stand-in.</summary>
    public static class CodePage
    {
        const int StandInCodePage = 936;

        [DllImport("kernel32")]
        static extern int GetACP();

        /// <summary>The encoding of paths; it throws on a character it cannot hold.</summary>
        public static readonly Encoding Paths = Encoding.GetEncoding(
            Environment.OSVersion.Platform == PlatformID.Win32NT ? GetACP() : StandInCodePage,
            EncoderFallback.ExceptionFallback, DecoderFallback.ExceptionFallback);

        /// <summary>The path's bytes with the NUL that ends them; <see cref="ArgumentException"/>
        /// for a character the code page lacks, or a NUL, which would cut the path short.</summary>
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

        /// <summary>The NUL-terminated text at <paramref name="text"/>; "" for a null pointer.
        /// <see cref="DecoderFallbackException"/> for bytes that are not text in the code page.</summary>
        public static string Decode(IntPtr text)
        {
            byte[] bytes = BytesOf(text, false);
            string decoded = Paths.GetString(bytes);
            // Some decoders drop what they cannot read instead of asking their fallback: what
            // does not encode back to the same bytes was not text.
            byte[] again = Paths.GetBytes(decoded);
            bool same = again.Length == bytes.Length;
            for (int i = 0; same && i < bytes.Length; ++i) same = again[i] == bytes[i];
            if (!same)
                throw new DecoderFallbackException($"the bytes are not text in the code page {Paths.CodePage}");
            return decoded;
        }

        /// <summary>The bytes at <paramref name="text"/> up to its NUL, and the NUL when asked;
        /// none (or one NUL) for a null pointer.</summary>
        public static byte[] BytesOf(IntPtr text, bool withNul)
        {
            int length = 0;
            while (text != IntPtr.Zero && Marshal.ReadByte(text, length) != 0) ++length;
            byte[] bytes = new byte[length + (withNul ? 1 : 0)];
            if (length > 0) Marshal.Copy(text, bytes, 0, length);
            return bytes;
        }
    }

    /// <summary>Marshals a path argument as <see cref="CodePage.Encode"/> gives it, in memory of
    /// its own for the call.</summary>
    public sealed class PathMarshaler : ICustomMarshaler
    {
        static readonly PathMarshaler Instance = new PathMarshaler();

        /// <summary>The marshaller, as P/Invoke asks for it.</summary>
        public static ICustomMarshaler GetInstance(string cookie) => Instance;

        /// <summary>The path's bytes in memory of their own; null for a null path.</summary>
        public IntPtr MarshalManagedToNative(object managed)
        {
            if (managed == null) return IntPtr.Zero;
            byte[] bytes = CodePage.Encode((string)managed);
            IntPtr native = Marshal.AllocHGlobal(bytes.Length);
            Marshal.Copy(bytes, 0, native, bytes.Length);
            return native;
        }

        /// <summary>Frees what <see cref="MarshalManagedToNative"/> gave.</summary>
        public void CleanUpNativeData(IntPtr native)
        {
            if (native != IntPtr.Zero) Marshal.FreeHGlobal(native);
        }

        /// <summary>Not used: paths go one way only.</summary>
        public object MarshalNativeToManaged(IntPtr native) => throw new NotSupportedException();
        /// <summary>Nothing to clean up.</summary>
        public void CleanUpManagedData(object managed) { }
        /// <summary>-1: not a value type.</summary>
        public int GetNativeDataSize() => -1;
    }

    // The results of the commands, one enum per command, as kelvane.h names
    // them (KELVANE_OBJECT_ADD_ADDED is ObjectAddResult.Added). The calls
    // return int: cast it, as (ObjectAddResult)NativeMethods.OnAddDirectory(...).

    /// <summary>What <see cref="NativeMethods.OnNoCtrlAdd(string)"/> returns.</summary>
    public enum NoCtrlAddResult
    {
        /// <summary>Nothing sent: a null or too long path, no device, or no memory.</summary>
        NotSent = 0,
        /// <summary>Added.</summary>
        Added = 1,
        /// <summary>In the list already.</summary>
        Exists = 2,
        /// <summary>Any other answer, an empty one included (refused, or the list is full).</summary>
        Other = 3,
    }

    /// <summary>What <see cref="NativeMethods.OnNoCtrlDel(string)"/> returns.</summary>
    public enum NoCtrlDelResult
    {
        /// <summary>Nothing sent: a null or too long path, no device, or no memory.</summary>
        NotSent = 0,
        /// <summary>Removed.</summary>
        Deleted = 1,
        /// <summary>Any other answer: not in the list, refused, or no answer.</summary>
        Other = 2,
    }

    /// <summary>What <see cref="NativeMethods.OnAddDirectory"/> returns.</summary>
    public enum ObjectAddResult
    {
        /// <summary>Nothing sent (no driver, no challenge), or an answer the library does not know.</summary>
        NotDone = 0,
        /// <summary>Added.</summary>
        Added = 1,
        /// <summary>The driver refused: it could not verify the request, the path is empty, or the list is full.</summary>
        Refused = 2,
        /// <summary>Under control already, under whichever code.</summary>
        Exists = 3,
    }

    /// <summary>What <see cref="NativeMethods.OnDelete"/> returns.</summary>
    public enum ObjectDeleteResult
    {
        /// <summary>Nothing sent (no driver, no challenge), or an answer the library does not know.</summary>
        NotDone = 0,
        /// <summary>Removed.</summary>
        Removed = 1,
        /// <summary>The driver refused: wrong code, or the path is not under control.</summary>
        Refused = 2,
    }

    /// <summary>What <see cref="NativeMethods.OnUpdate"/> returns.</summary>
    public enum ObjectUpdateResult
    {
        /// <summary>The driver failed, nothing sent, or an answer the library does not know.</summary>
        NotDone = 0,
        /// <summary>The code was changed.</summary>
        Changed = 1,
        /// <summary>The old code is wrong.</summary>
        WrongCode = 2,
        /// <summary>The path is not under control.</summary>
        NoObject = 3,
    }

    /// <summary>What <see cref="NativeMethods.OnAddProcess"/> returns.</summary>
    public enum ProcessAddResult
    {
        /// <summary>Nothing sent (no driver, no challenge), or an answer the library does not know.</summary>
        NotDone = 0,
        /// <summary>Admitted.</summary>
        Added = 1,
        /// <summary>The driver refused: it could not verify the request, the path is empty, or the list is full.</summary>
        Refused = 2,
        /// <summary>A trusted process already.</summary>
        Exists = 3,
    }

    /// <summary>What <see cref="NativeMethods.OnPaDelete"/> returns.</summary>
    public enum ProcessDeleteResult
    {
        /// <summary>Nothing sent: a null or too long argument, no device, no memory, or no challenge.</summary>
        NotSent = 0,
        /// <summary>Removed.</summary>
        Removed = 1,
        /// <summary>Any other answer: wrong code, not a trusted process, refused, or no answer.</summary>
        Other = 2,
    }
}
