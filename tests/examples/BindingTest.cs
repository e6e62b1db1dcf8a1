// The P/Invoke binding of examples/csharp against a running driver: every
// one of the 13 exports called through its declaration, each result telling
// that its arguments arrived in their order and its result came back whole.
// Exit code 0 when every check held; each failed check is printed.
using System;
using System.Linq;
using System.Text;
using Kelvane;

static class BindingTest
{
    static readonly byte[] Code = Encoding.ASCII.GetBytes("code one\0");
    static readonly byte[] OtherCode = Encoding.ASCII.GetBytes("code two\0");
    static int failures;

    static void Expect<T>(string what, T expected, T actual)
    {
        if (Equals(expected, actual)) return;
        Console.WriteLine($"FAIL: {what}: {actual}, not {expected}");
        ++failures;
    }

    static string[] Entries(Func<SnapshotHandle> listCall)
    {
        using (SnapshotHandle snapshot = listCall())
        {
            Expect("the list call gave a snapshot", false, snapshot.IsInvalid);
            return Enumerable.Range(0, snapshot.Count).Select(position => snapshot[position]).ToArray();
        }
    }

    static void NonControlledDirectory()
    {
        const string path = @"C:\Exempt";
        Expect("OnNoCtrlAdd", (int)NoCtrlAddResult.Added, NativeMethods.OnNoCtrlAdd(path));
        Expect("OnNoCtrlAdd again", (int)NoCtrlAddResult.Exists, NativeMethods.OnNoCtrlAdd(path));
        Expect("the non-controlled directories", path,
               string.Join("|", Entries(NativeMethods.AddGetNoCtrlFileList)));
        Expect("OnNoCtrlDel", (int)NoCtrlDelResult.Deleted, NativeMethods.OnNoCtrlDel(path));
    }

    // A path whose bytes are not text in the code page (0x81 lead byte, then a blank): the
    // binding never turns it into a string that names another path, and its bytes name it.
    static void PathThatIsNoText()
    {
        byte[] path = { (byte)'C', (byte)':', (byte)'\\', (byte)'a', 0x81, 0x20, 0 };
        Expect("OnNoCtrlAdd of bytes", (int)NoCtrlAddResult.Added, NativeMethods.OnNoCtrlAdd(path));
        using (SnapshotHandle snapshot = NativeMethods.AddGetNoCtrlFileList())
        {
            int position = Enumerable.Range(0, snapshot.Count)
                .First(at => snapshot.BytesAt(at).SequenceEqual(path));
            string shown = null;
            try { shown = snapshot[position]; }
            catch (DecoderFallbackException) { shown = "refused"; }
            Expect("the entry as a string", "refused", shown);
        }
        Expect("OnNoCtrlDel of bytes", (int)NoCtrlDelResult.Deleted, NativeMethods.OnNoCtrlDel(path));
    }

    static void TrustedProcess()
    {
        const string path = @"C:\Tools\tool.exe";
        Expect("OnAddProcess", (int)ProcessAddResult.Added, NativeMethods.OnAddProcess(Code, path));
        Expect("listed as a trusted process", true, Entries(NativeMethods.AddGetPAFileList).Contains(path));
        Expect("OnPaDelete with another code", (int)ProcessDeleteResult.Other, NativeMethods.OnPaDelete(path, OtherCode));
        Expect("OnPaDelete", (int)ProcessDeleteResult.Removed, NativeMethods.OnPaDelete(path, Code));
    }

    static void ControlledObject()
    {
        const string path = @"C:\Binding";
        Expect("OnAddDirectory", (int)ObjectAddResult.Added, NativeMethods.OnAddDirectory(Code, path));
        Expect("listed as a controlled object", true, Entries(NativeMethods.AddGetFileList).Contains(path));
        Expect("OnUpdate", (int)ObjectUpdateResult.Changed, NativeMethods.OnUpdate(Code, OtherCode, path));
        Expect("OnDelete with the old code", (int)ObjectDeleteResult.Refused, NativeMethods.OnDelete(Code, path));
        Expect("OnDelete with the new code", (int)ObjectDeleteResult.Removed, NativeMethods.OnDelete(OtherCode, path));
    }

    static void SnapshotByPosition()
    {
        using (SnapshotHandle snapshot = NativeMethods.AddGetNoCtrlFileList())
        {
            Expect("no entry past the last", "", snapshot[snapshot.Count]);
            Expect("no entry before the first", "", snapshot[-1]);
        }
    }

    static int Main()
    {
        NonControlledDirectory();
        PathThatIsNoText();
        TrustedProcess();
        ControlledObject();
        SnapshotByPosition();
        if (failures == 0) Console.WriteLine("every export answered through its declaration");
        return failures == 0 ? 0 : 1;
    }
}
