// Something told once for a process and the workers it forks after (a
// batch sent from several processes): the first to ask is told yes, every
// other, in any of them, no.
#ifndef KELVANE_FRONTEND_SHARED_ONCE_H
#define KELVANE_FRONTEND_SHARED_ONCE_H

namespace kelvane::frontend {

class SharedOnce {
 public:
  SharedOnce();
  ~SharedOnce();
  SharedOnce(const SharedOnce&) = delete;
  SharedOnce& operator=(const SharedOnce&) = delete;

  // True the first time it is asked, in this process or its workers.
  bool First();

 private:
  int* shared_;  // a page shared with the workers; null: this process's own
  int own_ = 0;
};

}  // namespace kelvane::frontend

#endif  // KELVANE_FRONTEND_SHARED_ONCE_H
