/*
 * Turns the number that a library call returned into a status, a message and an exit code.
 * Interpret first takes out the zero of a request that was not sent, then looks up the command's
 * name and the number together in kOutcomeRows. WordOf and ExitCodeOf use the resulting status as
 * an index into kStatusTexts.
 */
#include "tools/kelvanectl/outcome.h"

#include <string_view>

namespace kelvanectl {

constexpr char kUnrecognisedAnswer[] = "the driver's answer was not recognised";

// A number means something only with its command: 2 is a refusal for "object add" but an entry
// there already for "exempt add". "process remove", "exempt add" and "exempt remove" have no row
// for 0, so a 0 from a sent request of theirs reaches the last line of Interpret.
const OutcomeRow kOutcomeRows[] = {
    {"object add", 1, {Status::kAdded, "put under control"}},
    {"object add", 2, {Status::kRefused, "refused by the driver: adding it failed"}},
    {"object add", 3, {Status::kExists, "already under control"}},
    {"object add", 0, {Status::kUnrecognised, kUnrecognisedAnswer}},

    {"object remove", 1, {Status::kRemoved, "released from control"}},
    {"object remove",
     2,
     {Status::kRefused, "refused by the driver: wrong authorization code, or not under control"}},
    {"object remove", 0, {Status::kUnrecognised, kUnrecognisedAnswer}},

    {"object rekey", 1, {Status::kRekeyed, "authorization code changed"}},
    {"object rekey", 2, {Status::kWrongCode, "wrong authorization code"}},
    {"object rekey", 3, {Status::kMissing, "no such controlled object"}},
    {"object rekey",
     0,
     {Status::kRefused,
      "the driver did not change the code: it failed, or its answer was not recognised"}},

    {"process add", 1, {Status::kAdded, "admitted as a trusted process"}},
    {"process add", 2, {Status::kRefused, "refused by the driver: admitting it failed"}},
    {"process add", 3, {Status::kExists, "already a trusted process"}},
    {"process add", 0, {Status::kUnrecognised, kUnrecognisedAnswer}},

    {"process remove", 1, {Status::kRemoved, "no longer a trusted process"}},
    {"process remove",
     2,
     {Status::kRefused,
      "not removed: wrong authorization code, not a trusted process, or an answer not "
      "recognised"}},

    {"exempt add", 1, {Status::kAdded, "added to the non-controlled directories"}},
    {"exempt add", 2, {Status::kExists, "already a non-controlled directory"}},
    {"exempt add", 3, {Status::kUnrecognised, "not added: the driver's answer was not recognised"}},

    {"exempt remove", 1, {Status::kRemoved, "removed from the non-controlled directories"}},
    {"exempt remove",
     2,
     {Status::kRefused,
      "not removed: not a non-controlled directory, or the driver's answer was not recognised"}},
};
const size_t kOutcomeRowCount = sizeof kOutcomeRows / sizeof *kOutcomeRows;

const Outcome kNotSent = {Status::kUnreachable, "nothing sent: no answer from the driver"};

Outcome Interpret(const Command& command, int result, bool sent) {
  // Has to come before the table, whose rows for 0 are about sent requests: "object add" with 0 is
  // kUnreachable when unsent and kUnrecognised when sent. A result other than 0 is looked up
  // whatever `sent` says.
  if (result == 0 && !sent) return kNotSent;
  for (const OutcomeRow& row : kOutcomeRows) {
    // The string_view makes this compare characters, not the address of row.command.
    if (row.result == result && std::string_view(row.command) == command.name) return row.outcome;
  }
  // Reached by a pair without a row, such as "exempt remove" with 3; its exit code is
  // kExitRefused.
  return {Status::kUnrecognised, "the library gave a result it does not document"};
}

namespace {

struct StatusText {
  const char* word;
  ExitCode exitCode;
};

// By Status.
constexpr StatusText kStatusTexts[] = {
    {"added", kExitDone},      {"removed", kExitDone},         {"rekeyed", kExitDone},
    {"exists", kExitExists},   {"missing", kExitMissing},      {"wrong-code", kExitWrongCode},
    {"refused", kExitRefused}, {"unrecognised", kExitRefused}, {"unreachable", kExitUnreachable},
};
// Stops the build when the table and the enum differ in length, provided kUnreachable stays the
// last status. It cannot notice two rows that changed places.
static_assert(sizeof kStatusTexts / sizeof *kStatusTexts ==
              static_cast<size_t>(Status::kUnreachable) + 1);

}  // namespace

const char* WordOf(Status status) { return kStatusTexts[static_cast<int>(status)].word; }

ExitCode ExitCodeOf(Status status) { return kStatusTexts[static_cast<int>(status)].exitCode; }

}  // namespace kelvanectl
