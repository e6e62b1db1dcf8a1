// kelvane from C#: puts one path under control, lists the controlled
// objects and releases the path again, under one authorization code read
// from standard input (the first line; never from the command line). Its
// bytes are taken as they come: give it in the ANSI code page, as every
// front end must, so that it matches the same code set elsewhere.
//
//   mono protect.exe PATH < code.txt       (or protect.exe PATH on Windows)
//
// Build: mcs -out:protect.exe Kelvane.cs Protect.cs   (or csc, dotnet build)
using System;
using System.Runtime.InteropServices;
using Kelvane;

static class Protect
{
    const int MaxCodeLength = 255;
    const string NothingDone = "nothing done: no driver, no challenge, or an answer not known";

    static string AddMeaning(ObjectAddResult result)
    {
        switch (result)
        {
            case ObjectAddResult.Added: return "added";
            case ObjectAddResult.Refused: return "the driver refused";
            case ObjectAddResult.Exists: return "under control already";
            default: return NothingDone;
        }
    }

    static string DeleteMeaning(ObjectDeleteResult result)
    {
        switch (result)
        {
            case ObjectDeleteResult.Removed: return "removed";
            case ObjectDeleteResult.Refused: return "the driver refused: wrong code, or not under control";
            default: return NothingDone;
        }
    }

    // The first line of standard input, byte for byte, into `code` (which
    // ends with a NUL); false when there is none or it is too long.
    static bool ReadCode(byte[] code)
    {
        using (var input = Console.OpenStandardInput())
        {
            int length = 0, next;
            while ((next = input.ReadByte()) >= 0 && next != '\n')
            {
                if (length == MaxCodeLength) return false;
                code[length++] = (byte)next;
            }
            if (length > 0 && code[length - 1] == '\r') code[--length] = 0;
            return next >= 0 || length > 0;
        }
    }

    static void PrintControlledObjects()
    {
        using (SnapshotHandle snapshot = NativeMethods.AddGetFileList())
        {
            if (snapshot.IsInvalid)
            {
                Console.WriteLine("no list: the driver does not answer");
                return;
            }
            int count = snapshot.Count;
            Console.WriteLine($"controlled objects: {count}");
            for (int position = 0; position < count; ++position)
            {
                Console.WriteLine($"  {snapshot[position]}");
            }
        }
    }

    static int Main(string[] args)
    {
        if (args.Length != 1)
        {
            Console.Error.WriteLine("usage: protect PATH < code.txt");
            return 64;
        }
        string path = args[0];
        // Pinned before it holds the code, so that the collector moves no copy of it.
        var code = new byte[MaxCodeLength + 1];
        GCHandle pin = GCHandle.Alloc(code, GCHandleType.Pinned);
        try
        {
            if (!ReadCode(code))
            {
                Console.Error.WriteLine("protect: no authorization code of at most 255 bytes on standard input");
                return 64;
            }
            // Each command that reaches the driver takes a second: its settle delay.
            var added = (ObjectAddResult)NativeMethods.OnAddDirectory(code, path);
            Console.WriteLine($"add {path}: {(int)added}, {AddMeaning(added)}");
            PrintControlledObjects();
            var removed = (ObjectDeleteResult)NativeMethods.OnDelete(code, path);
            Console.WriteLine($"remove {path}: {(int)removed}, {DeleteMeaning(removed)}");
            return added == ObjectAddResult.Added && removed == ObjectDeleteResult.Removed ? 0 : 1;
        }
        finally
        {
            Array.Clear(code, 0, code.Length);
            pin.Free();
        }
    }
}
