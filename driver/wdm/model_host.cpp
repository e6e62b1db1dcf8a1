// The one model of the kernel driver, behind the C interface of
// model_host.h.
#include "driver/wdm/model_host.h"

#include "driver/model/model.h"
#include "transport_key.h"

namespace {

// Zero-initialised: no constructor runs, as a kernel image has none to run.
kelvane::DriverModel model;
KelvaneRandom hostRandom;
KelvaneClock hostClock;

void Random(void*, uint8_t* bytes, uint32_t length) { hostRandom(bytes, length); }
uint64_t Clock(void*) { return hostClock(); }

}  // namespace

extern "C" {

void KelvaneModelStart(KelvaneRandom random, KelvaneClock clock) {
  hostRandom = random;
  hostClock = clock;
  kelvane::ModelInit(&model, kelvane::kTransportKey, Random, nullptr, Clock, nullptr);
}

void KelvaneModelStop(void) { kelvane::ModelWipe(&model); }

uint32_t KelvaneModelOpen(void) { return kelvane::ModelOpen(&model); }

void KelvaneModelClose(uint32_t handle) { kelvane::ModelClose(&model, handle); }

int KelvaneModelControl(uint32_t handle, uint32_t code, const uint8_t* in, uint32_t inLength,
                        uint8_t* out, uint32_t outLength, uint32_t* returned) {
  return kelvane::ModelControl(&model, handle, code, in, inLength, out, outLength, returned);
}

}  // extern "C"
