// The kelvane test kit from C#: the stand-in driver of the testing library,
// started and stopped by a front end's unit tests. The testing library has
// the library's file name in a folder of its own (kelvane-testing/): put
// that folder first in the library search path (LD_LIBRARY_PATH under
// Mono; beside the test program on Windows) and NativeMethods reach its
// driver instead of the device.
using System;
using System.Runtime.InteropServices;

namespace Kelvane.Testing
{
    /// <summary>How the stand-in driver answers (kelvane_testkit.h's KelvaneTestCase).</summary>
    public enum TestCase
    {
        /// <summary>As the driver does: the lists, the codes, its reply texts.</summary>
        Driver = 0,
        /// <summary>No reply text to any command.</summary>
        NoAnswer = 1,
        /// <summary>A reply text no driver gives.</summary>
        Unrecognised = 2,
        /// <summary>No challenge: the sealed commands send nothing.</summary>
        NoChallenge = 3,
        /// <summary>Every request waits until the case is set again or the driver stops.</summary>
        Stalled = 4,
        /// <summary>No device, as when the driver is not loaded.</summary>
        Absent = 5,
    }

    /// <summary>The testing library's stand-in driver, started when made and stopped when
    /// disposed: empty lists, <see cref="TestCase.Driver"/>, no settle delay.</summary>
    public sealed class TestDriver : IDisposable
    {
        const string Library = "kelvane";

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        static extern int KelvaneTestStart(byte[] systemDirectory);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        static extern void KelvaneTestStop();

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        static extern void KelvaneTestSetCase(int testCase);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        static extern void KelvaneTestSetSettleDelay(uint milliseconds);

        [DllImport(Library, CallingConvention = CallingConvention.StdCall)]
        static extern int KelvaneTestFillLists();

        TestCase testCase;
        uint settleDelay;

        /// <summary>Starts a fresh driver whose list calls write their export files into
        /// <paramref name="systemDirectory"/> (null: they cannot, and give null).</summary>
        public TestDriver(string systemDirectory)
        {
            byte[] directory = systemDirectory == null ? null : CodePage.Encode(systemDirectory);
            if (KelvaneTestStart(directory) == 0)
                throw new ArgumentException("the system directory does not fit MAX_PATH", nameof(systemDirectory));
        }

        /// <summary>How the driver answers from now on.</summary>
        public TestCase Case
        {
            get => testCase;
            set { KelvaneTestSetCase((int)value); testCase = value; }
        }

        /// <summary>The settle delay of every command, in milliseconds.</summary>
        public uint SettleDelay
        {
            get => settleDelay;
            set { KelvaneTestSetSettleDelay(value); settleDelay = value; }
        }

        /// <summary>Fills the three lists, so that the next add finds its list full; the number
        /// of entries added.</summary>
        public int FillLists() => KelvaneTestFillLists();

        /// <summary>Stops the driver: the device is absent, a stalled request returns.</summary>
        public void Dispose() => KelvaneTestStop();
    }
}
