// Randomness for a driver model under test: the scripted bytes first, then
// a counter that skips zero, so that every run draws the same nonces.
#ifndef KELVANE_TESTS_SUPPORT_SCRIPTED_RANDOM_H
#define KELVANE_TESTS_SUPPORT_SCRIPTED_RANDOM_H

#include <cstdint>
#include <deque>
#include <initializer_list>

namespace kelvane::testing {

class ScriptedRandom {
 public:
  void Script(std::initializer_list<std::uint8_t> bytes) { script_.insert(script_.end(), bytes); }

  // A ModelRandom; `context` is the ScriptedRandom.
  static void Draw(void* context, std::uint8_t* bytes, std::uint32_t length) {
    auto* random = static_cast<ScriptedRandom*>(context);
    for (std::uint32_t i = 0; i < length; ++i) bytes[i] = random->Next();
  }

 private:
  std::uint8_t Next() {
    if (script_.empty()) {
      if (++counter_ == 0) ++counter_;
      return counter_;
    }
    const std::uint8_t byte = script_.front();
    script_.pop_front();
    return byte;
  }

  std::deque<std::uint8_t> script_;
  std::uint8_t counter_ = 0;
};

}  // namespace kelvane::testing

#endif  // KELVANE_TESTS_SUPPORT_SCRIPTED_RANDOM_H
