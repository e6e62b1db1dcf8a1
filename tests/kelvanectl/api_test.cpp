// What the tool hands each export, and what it makes of the lists: through
// an Api of recording stand-ins. And loading a library that is missing, or
// lacks the exports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/kelvanectl/invoke.h"
#include "tools/kelvanectl/json.h"
#include "tools/kelvanectl/library.h"
#include "tools/kelvanectl/listing.h"

namespace kelvanectl {
namespace {

// The last call: the export's name and its arguments.
std::vector<std::string> lastCall;

// Returns 1, the result the tests read as success. The name comes from the lambda that was called,
// so it shows which member of Api was used. Assigning to lastCall copies the text, so the pointers
// need not outlive the call.
int KELVANE_CALL Record1(const char* name, const char* a) {
  lastCall = {name, a};
  return 1;
}
int KELVANE_CALL Record2(const char* name, const char* a, const char* b) {
  lastCall = {name, a, b};
  return 1;
}

// Sets the exports that change the driver's lists and leaves the list functions alone, so it suits
// Invoke and not FetchList. The lambdas capture nothing, which lets them convert to plain function
// pointers; that is why lastCall lives at namespace scope.
Api RecordingApi() {
  Api api;
  api.OnNoCtrlAdd = [](const char* path) KELVANE_CALL { return Record1("OnNoCtrlAdd", path); };
  api.OnNoCtrlDel = [](const char* path) KELVANE_CALL { return Record1("OnNoCtrlDel", path); };
  api.OnAddDirectory = [](const char* code, const char* path)
                           KELVANE_CALL { return Record2("OnAddDirectory", code, path); };
  api.OnDelete = [](const char* code, const char* path)
                     KELVANE_CALL { return Record2("OnDelete", code, path); };
  api.OnUpdate = [](const char* current, const char* fresh, const char* path) KELVANE_CALL {
    lastCall = {"OnUpdate", current, fresh, path};
    return 1;
  };
  api.OnAddProcess = [](const char* code, const char* path)
                         KELVANE_CALL { return Record2("OnAddProcess", code, path); };
  // Takes the path before the code, the reverse of OnDelete and OnAddProcess. Both are recorded as
  // received, so swapped arguments would show.
  api.OnPaDelete = [](const char* path, const char* code)
                       KELVANE_CALL { return Record2("OnPaDelete", path, code); };
  return api;
}

void Fill(Secret* secret, const std::string& text) {
  for (char c : text) secret->Append(c);
}

// The first element of call is the export's name, followed by its arguments in the order they are
// passed.
struct CallCase {
  const char* command;
  std::vector<std::string> call;
};
void PrintTo(const CallCase& c, std::ostream* out) { *out << c.command; }

class InvokeTest : public ::testing::TestWithParam<CallCase> {};

TEST_P(InvokeTest, CallsTheExportWithItsArgumentOrder) {
  Codes codes;
  // The two codes differ so that the recorded call shows which one was passed.
  Fill(&codes.current, "old");
  Fill(&codes.fresh, "new");
  // lastCall is shared between tests. Without clearing it, a record left by an earlier call could
  // hide an Invoke that calls nothing.
  lastCall.clear();
  const Sent sent = Invoke(RecordingApi(), *FindCommand(GetParam().command), "/p", codes);
  EXPECT_EQ(lastCall, GetParam().call);
  EXPECT_EQ(sent.result, 1);
  EXPECT_TRUE(IsDone(sent.outcome.status));
}

// Adding passes the fresh code, removing the current one, and rekey both, current first. The
// exempt commands pass no code at all.
const CallCase kCalls[] = {
    CallCase{"object add", {"OnAddDirectory", "new", "/p"}},
    CallCase{"object remove", {"OnDelete", "old", "/p"}},
    CallCase{"object rekey", {"OnUpdate", "old", "new", "/p"}},
    CallCase{"process add", {"OnAddProcess", "new", "/p"}},
    CallCase{"process remove", {"OnPaDelete", "/p", "old"}},
    CallCase{"exempt add", {"OnNoCtrlAdd", "/p"}},
    CallCase{"exempt remove", {"OnNoCtrlDel", "/p"}},
};

INSTANTIATE_TEST_SUITE_P(Commands, InvokeTest, ::testing::ValuesIn(kCalls));

// A list of two entries, GBK and ASCII, with an empty slot between them.
constexpr size_t kSlot = 256;
std::vector<char> snapshot;
// Shows both how often and with what FreeFileList was called: 1 is one release of the snapshot, 2
// would be a double release, and 100 is one call with another pointer, such as null.
int released = 0;

Api ListApi(bool answers) {
  Api api;
  // Zeroing the whole buffer ends each entry, because the copies below write no terminator. It
  // also leaves slot 1 empty, between the entries at offsets 0 and 512.
  snapshot.assign(512 * kSlot, '\0');
  std::string("C:\\\xD6\xD0\xCE\xC4").copy(&snapshot[0], 7);
  std::string("/srv").copy(&snapshot[2 * kSlot], 4);
  released = 0;
  // The unary plus turns each lambda into a function pointer. Two different closure types would
  // have no common type for the conditional.
  api.AddGetFileList = answers ? +[]() KELVANE_CALL { return snapshot.data(); }
                               : +[]() KELVANE_CALL { return static_cast<char*>(nullptr); };
  api.GetFileListSize = [](const char* list) KELVANE_CALL { return list == nullptr ? 0 : 2; };
  // The index counts entries, not slots: index 1 gives slot 2, past the empty one.
  api.GetFileInFileList = [](const char*, int index) KELVANE_CALL -> const char* {
    return index == 0 ? &snapshot[0] : &snapshot[2 * kSlot];
  };
  api.FreeFileList = [](char* list) KELVANE_CALL { released += list == snapshot.data() ? 1 : 100; };
  return api;
}

// The four GBK bytes after the backslash become six bytes of UTF-8. In JSON the backslash is
// doubled while the UTF-8 stays unescaped.
TEST(ListingTest, ReadsTheEntriesInUtf8AndReleasesTheSnapshot) {
  Listing listing;
  ASSERT_FALSE(FetchList(ListApi(true), ListKind::kObject, &listing));
  EXPECT_TRUE(listing.answered);
  EXPECT_EQ(listing.entries, (std::vector<std::string>{"C:\\\xE4\xB8\xAD\xE6\x96\x87", "/srv"}));
  EXPECT_EQ(released, 1);
  EXPECT_EQ(ListText(ListKind::kObject, listing),
            "Controlled objects (2):\n  C:\\\xE4\xB8\xAD\xE6\x96\x87\n  /srv\n");
  EXPECT_EQ(ListJson(*FindCommand("object list"), listing),
            "{\"command\":\"object list\",\"status\":\"listed\",\"message\":\"the driver "
            "answered\",\"count\":2,\"entries\":[\"C:\\\\\xE4\xB8\xAD\xE6\x96\x87\",\"/srv\"]}");
}

// FetchList's own result is false here too, as for a list that was read, so callers must look at
// answered to tell the two apart.
TEST(ListingTest, TellsANullSnapshotFromAnEmptyList) {
  Listing listing;
  ASSERT_FALSE(FetchList(ListApi(false), ListKind::kObject, &listing));
  EXPECT_FALSE(listing.answered);
  EXPECT_TRUE(listing.entries.empty());
  EXPECT_EQ(released, 100);  // FreeFileList(NULL) is harmless
  EXPECT_NE(ListJson(*FindCommand("object list"), listing).find("\"status\":\"unreachable\""),
            std::string::npos);
}

// Unanswered counts are null in the JSON, so they cannot be taken for zeros. Once answered, the
// count at index 1, which the test never sets, is shown as 0.
TEST(StatusTest, GivesCountsOnlyWhenTheDriverAnswered) {
  DriverStatus status;
  status.library = "/lib/libkelvane.so";
  EXPECT_EQ(StatusJson(status),
            "{\"command\":\"status\",\"status\":\"unreachable\",\"message\":\"" +
                std::string(kNoListAnswer) +
                "\",\"library\":\"/lib/libkelvane.so\",\"counts\":null}");
  status.answered = true;
  status.counts[0] = 3;
  status.counts[2] = 1;
  EXPECT_EQ(StatusText(status),
            "The driver answers.\n  Controlled objects: 3\n  Trusted processes: 0\n"
            "  Non-controlled directories: 1\nLibrary: /lib/libkelvane.so\n");
}

#if defined(_WIN32)
constexpr char kMissingLibrary[] = "C:\\nonexistent\\kelvane.dll";
constexpr char kOtherLibrary[] = "kernel32.dll";
#else
constexpr char kMissingLibrary[] = "/nonexistent/libkelvane.so";
constexpr char kOtherLibrary[] = "libm.so.6";
#endif

TEST(LibraryTest, NamesAFileThatDoesNotLoad) {
  Library library;
  std::string error;
  EXPECT_FALSE(library.Load(kMissingLibrary, &error));
  // rfind with position 0 matches only at the start, so this compares the prefix and leaves the
  // rest of the message open.
  EXPECT_EQ(error.rfind(std::string("cannot load the library ") + kMissingLibrary, 0), 0u) << error;
}

// The library loads but has none of these exports. Checking the beginning and the end of the list
// shows that the search does not stop at the first missing name.
TEST(LibraryTest, NamesEveryExportALibraryLacks) {
  Library library;
  std::string error;
  EXPECT_FALSE(library.Load(kOtherLibrary, &error));
  EXPECT_NE(error.find("lacks the exports OnNoCtrlAdd, OnNoCtrlDel, OnAddDirectory"),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("GetFileInFileList, FreeFileList"), std::string::npos) << error;
}

TEST(JsonTest, EscapesWhatJsonCannotHoldAsItIs) {
  Json json;
  json.BeginObject().StringField("a\"b", "c:\\d\n\t\x01").Key("e").BeginArray();
  json.Number(-1).Bool(true).Null().BeginObject().EndObject().EndArray().EndObject();
  EXPECT_EQ(json.text(), "{\"a\\\"b\":\"c:\\\\d\\n\\t\\u0001\",\"e\":[-1,true,null,{}]}");
}

}  // namespace
}  // namespace kelvanectl
