// A C# front end of the non-controlled directories through the binding, for
// the test that front ends share paths: add PATH, remove PATH (printing the
// result), or list (one entry a line). The paths come as the command line
// gives them and leave as the console writes them.
using System;
using Kelvane;

static class ExemptTool
{
    static int Main(string[] args)
    {
        if (args.Length == 2 && args[0] == "add") Console.WriteLine(NativeMethods.OnNoCtrlAdd(args[1]));
        else if (args.Length == 2 && args[0] == "remove") Console.WriteLine(NativeMethods.OnNoCtrlDel(args[1]));
        else if (args.Length == 1 && args[0] == "list")
        {
            using (SnapshotHandle snapshot = NativeMethods.AddGetNoCtrlFileList())
            {
                if (snapshot.IsInvalid) return 1;
                for (int position = 0; position < snapshot.Count; ++position) Console.WriteLine(snapshot[position]);
            }
        }
        else
        {
            Console.Error.WriteLine("usage: exempt-tool add PATH | remove PATH | list");
            return 2;
        }
        return 0;
    }
}
