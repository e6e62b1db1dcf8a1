// The stand-in driver: the driver's side of the control device protocol as
// a state machine, hosted by the POSIX daemon, the kernel driver and the
// fake platform.
//
// Freestanding: no allocation, no exceptions, nothing beyond fixed-width
// integers; it builds from driver/model, crypto and the protocol header
// alone. The host owns a DriverModel (zero-initialised storage will do, it
// needs no constructor), supplies randomness, maps its own handles
// (connections, file objects) to model handles and persists the lists
// through the image below. Calls on one model must not overlap: the host
// serialises them.
#ifndef KELVANE_DRIVER_MODEL_MODEL_H
#define KELVANE_DRIVER_MODEL_MODEL_H

#include <stdint.h>

#include "crypto/sm4.h"
#include "wire/lists.h"
#include "wire/nonces.h"
#include "wire/requests.h"

namespace kelvane {

inline constexpr uint32_t kModelHandles = 64;

// A handle id that names no open handle; ModelOpen returns it on failure.
inline constexpr uint32_t kNoModelHandle = 0;

// Fills `bytes` with `length` random bytes.
using ModelRandom = void (*)(void* context, uint8_t* bytes, uint32_t length);

// Everything below is the model's own; hosts use the functions only.
struct ModelEntry {
  uint8_t path[kPathFieldLength];  // NUL-terminated, zero behind; a free slot: first byte 0
  uint8_t digest[kDigestLength];   // credential digest; zero for non-controlled directories
};

struct ModelList {
  ModelEntry entries[kSlotCount];
};

struct ModelHandleState {
  uint8_t open;
  uint8_t nonces[kNonceClasses];  // outstanding nonce per class; 0 when none
  uint8_t unspentDraws;           // nonces drawn since a sealed command last spent one
};

// The sealed requests accepted last, by the MD5 of their bytes: a captured
// request is refused when its one-byte nonce comes round again.
inline constexpr uint32_t kModelAcceptedRecords = 256;
struct ModelAccepted {
  uint8_t digests[kModelAcceptedRecords][kDigestLength];
  uint32_t next;  // the record written next, the oldest once all are used
};

struct DriverModel {
  Sm4RoundKeys transportKey;
  ModelRandom random;
  void* randomContext;
  uint32_t revision;            // counts changes of the lists
  uint32_t changedSlot;         // the slot the last change wrote, counted over the three lists
  ModelList lists[kListKinds];  // controlled objects, trusted processes, non-controlled directories
  ModelHandleState handles[kModelHandles];
  ModelAccepted accepted;
};

// Empty lists, no handle open, the transport key expanded.
void ModelInit(DriverModel* model, const uint8_t transportKey[kSm4KeyLength], ModelRandom random,
               void* randomContext);
// Wipes every digest, key and nonce; the model needs ModelInit again.
void ModelWipe(DriverModel* model);

// A fresh handle with no nonce outstanding, or kNoModelHandle when all are open.
uint32_t ModelOpen(DriverModel* model);
// Forgets the handle and its nonces. Unknown or closed handles are ignored.
void ModelClose(DriverModel* model, uint32_t handle);

// One request on an open handle, as DeviceIoControl delivers it. True when
// the request was served: `out` then holds `*returned` bytes of answer (a
// nonce, a NUL-terminated reply text, or the whole list) and nothing else
// of it was written. False when it was refused (an unknown code, a length
// other than the code's, an unknown handle, a path field without a NUL, no
// nonce drawn): `*returned` is 0 and `out` untouched.
bool ModelControl(DriverModel* model, uint32_t handle, uint32_t code, const uint8_t* in,
                  uint32_t inLength, uint8_t* out, uint32_t outLength, uint32_t* returned);

// Counts changes of the lists; a host persists the image when it moves.
uint32_t ModelRevision(const DriverModel* model);

// The persisted lists: a fixed-size byte image with a magic, a version and
// a checksum field, its last kModelImageCheckLength bytes, which also tell
// one image from another. It holds credential digests: keep it from other
// users and wipe it after use.
inline constexpr uint32_t kModelImageCheckLength = 16;
inline constexpr uint32_t kModelImageLength =
    8 + 3 * kSlotCount * sizeof(ModelEntry) + kModelImageCheckLength;

void ModelSaveImage(const DriverModel* model, uint8_t image[kModelImageLength]);
// Replaces the lists with the image's. False, and the model unchanged, when
// the image is not one ModelSaveImage wrote, now or in an earlier version:
// wrong length, magic, version or checksum, or an entry that is not
// well-formed.
bool ModelRestoreImage(DriverModel* model, const uint8_t* image, uint32_t length);

// One slot of the lists as a record, so that a host can journal each change
// (every change writes one slot) rather than save the whole image: the
// slot's number, its entry and a checksum, against damage. It holds a
// credential digest, as the image does.
inline constexpr uint32_t kModelSlots = kListKinds * kSlotCount;
inline constexpr uint32_t kModelSlotRecordLength = 4 + sizeof(ModelEntry) + 4;

// The slot that the last change of the lists wrote.
uint32_t ModelChangedSlot(const DriverModel* model);
// False, with nothing written, when there is no such slot.
bool ModelSaveSlot(const DriverModel* model, uint32_t slot,
                   uint8_t record[kModelSlotRecordLength]);
// Writes the record's slot. False, and the model unchanged, when the record
// is not one ModelSaveSlot wrote (length, slot number or checksum), or when
// its entry is not well-formed or its path stands in another slot of the
// list.
bool ModelRestoreSlot(DriverModel* model, const uint8_t* record, uint32_t length);

}  // namespace kelvane

#endif  // KELVANE_DRIVER_MODEL_MODEL_H
