#include "driver/model/wrong_codes.h"

namespace kelvane::model {
namespace {

uint64_t Now(const DriverModel& model) { return model.clock(model.clockContext); }

// The rest the n-th wrong code beyond the free ones earns (n from 1).
uint64_t RestFor(uint32_t beyondFree) {
  uint64_t rest = kModelFirstRestMs;
  for (uint32_t i = 1; i < beyondFree && rest < kModelLongestRestMs; ++i) rest *= 2;
  return rest < kModelLongestRestMs ? rest : kModelLongestRestMs;
}

}  // namespace

uint32_t SlotOf(const DriverModel& model, const ModelEntry* entry) {
  const auto* first = reinterpret_cast<const uint8_t*>(model.lists);
  const auto* slot = reinterpret_cast<const uint8_t*>(entry);
  return static_cast<uint32_t>((slot - first) / sizeof(ModelEntry));
}

bool Rests(const DriverModel& model, const ModelEntry* entry) {
  const ModelWrongCodes& count = model.wrongCodes[SlotOf(model, entry)];
  return count.restsUntil != 0 && Now(model) < count.restsUntil;
}

void NoteWrongCode(DriverModel* model, const ModelEntry* entry) {
  ModelWrongCodes& count = model->wrongCodes[SlotOf(*model, entry)];
  if (count.inARow < 0xFFFFFFFFu) ++count.inARow;
  if (count.inARow <= kModelFreeWrongCodes) return;
  count.restsUntil = Now(*model) + RestFor(count.inARow - kModelFreeWrongCodes);
}

void ForgetWrongCodes(DriverModel* model, uint32_t slot) {
  model->wrongCodes[slot] = {};
}

}  // namespace kelvane::model
