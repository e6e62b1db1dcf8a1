// One record for the system journal: its fields, each "NAME=value", in
// one message (the journal's native protocol, through sd-journal), so
// that `journalctl KELVANE_ACTION=remove` or a collector finds them.
#ifndef KELVANE_BASE_JOURNAL_JOURNAL_H
#define KELVANE_BASE_JOURNAL_JOURNAL_H

#include <string>
#include <vector>

namespace kelvane::journal {

// Sends the record. False when it could not: no journal runs here (no
// socket), it refused the record, or this build has no sd-journal.
bool SendToJournal(const std::vector<std::string>& fields);

// Whether standard error goes to the journal: a service of systemd's
// whose output the journal takes (JOURNAL_STREAM names that stream).
bool StandardErrorIsJournal();

}  // namespace kelvane::journal

#endif  // KELVANE_BASE_JOURNAL_JOURNAL_H
