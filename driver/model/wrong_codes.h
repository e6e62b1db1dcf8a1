// The rests of entries after repeated wrong codes (ModelWrongCodes), which
// slow online guessing of a code to a try a minute.
#ifndef KELVANE_DRIVER_MODEL_WRONG_CODES_H
#define KELVANE_DRIVER_MODEL_WRONG_CODES_H

#include <stdint.h>

#include "driver/model/model.h"

namespace kelvane::model {

// The entry, one of the model's, rests now: its sealed requests are refused unheard.
bool Rests(const DriverModel& model, const ModelEntry* entry);
// Counts a wrong code on the entry, and makes it rest once it has had its
// free ones.
void NoteWrongCode(DriverModel* model, const ModelEntry* entry);
// Forgets the wrong codes of slot number `slot`.
void ForgetWrongCodes(DriverModel* model, uint32_t slot);

// The number of the entry's slot, counted over the three lists.
uint32_t SlotOf(const DriverModel& model, const ModelEntry* entry);

}  // namespace kelvane::model

#endif  // KELVANE_DRIVER_MODEL_WRONG_CODES_H
