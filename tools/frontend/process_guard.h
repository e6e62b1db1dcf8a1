// Keeps the authorization codes a front end holds out of other processes'
// reach: no core dump or crash dump of the process is written, and on Linux
// processes of the same user can neither attach to it nor read its memory
// (/proc/PID/mem), as for ssh-agent and gpg-agent.
#ifndef KELVANE_FRONTEND_PROCESS_GUARD_H
#define KELVANE_FRONTEND_PROCESS_GUARD_H

namespace kelvane::frontend {

// Called first thing in main. False when the system refused: the tool
// should then not go on to read a code.
bool GuardProcessMemory();

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_PROCESS_GUARD_H
