// Who may change the folders a root hangs from, the way sshd's strict modes
// judge a home folder: whoever may write a folder may rename what it holds
// and put their own in its place, so a root is only as safe as every
// folder above it.
#ifndef KELVANE_STANDIN_SAFE_FOLDERS_H
#define KELVANE_STANDIN_SAFE_FOLDERS_H

#include <sys/stat.h>

#include <string>

namespace kelvane::standin {

// The first folder above `path` (its links resolved; from "/" down, `path`
// itself not judged) that another user could change, with its status;
// `found` is false when there is none. A folder above is safe when it
// belongs to root or to this user and is writable by group or others only
// with the sticky bit (as /tmp, where nobody renames what is not theirs).
// A path that cannot be resolved counts as unsafe, named itself.
struct UnsafeAncestor {
  bool found = false;
  std::string path;
  struct stat status {};
};
UnsafeAncestor FindUnsafeAncestor(const std::string& path);

// Whether a folder the caller writes into (the root, its system32) is this
// user's alone: a folder, owned by this user, writable by nobody else, and
// every folder above it safe.
bool IsOwnSafeFolder(const std::string& path);

// The folder at `path` opened (O_RDONLY, close-on-exec) when IsOwnSafeFolder
// holds for it; -1 when it does not, or the folder cannot be opened. Every
// folder on the way is opened below the one before, with no link followed,
// and judged through its descriptor before the next is opened: a folder
// swapped after its check is never entered, and what was judged is what
// the descriptor holds.
int OpenOwnSafeFolder(const std::string& path);

// The folder `name` in the folder open as `parent`, opened the same way
// and judged as this user's alone; -1 when it is not, or is missing.
int OpenOwnSafeFolderAt(int parent, const char* name);

}  // namespace kelvane::standin

#endif  // KELVANE_STANDIN_SAFE_FOLDERS_H
