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
// Milliseconds of a clock that never goes back (since the host started, say).
using ModelClock = uint64_t (*)(void* context);

// Every slot of the three lists, counted list after list.
inline constexpr uint32_t kModelSlots = kListKinds * kSlotCount;

// Everything below is the model's own; hosts use the functions only.
struct ModelEntry {
  uint8_t path[kPathFieldLength];  // NUL-terminated, zero behind; a free slot: first byte 0
  uint8_t digest[kDigestLength];   // credential digest; zero for non-controlled directories
};

struct ModelList {
  ModelEntry entries[kSlotCount];
};

// The nonces last issued of one class, on any handle: a nonce is not issued
// again while it is among them (see IssueNonce).
inline constexpr uint32_t kModelRecentNonces = 128;
struct ModelRecentNonces {
  uint8_t bytes[kModelRecentNonces];  // 0: none issued there yet
  uint8_t next;                       // the slot the next issued nonce takes
};

struct ModelHandleState {
  uint8_t open;
  uint8_t nonces[kNonceClasses];  // outstanding nonce per class; 0 when none
  uint8_t unspentDraws;           // nonces drawn since a sealed command last spent one
};

// The sealed requests the model has accepted, against their replay once
// their one-byte nonce comes round. A row holds the requests accepted
// under one code on one path of one list: its key is the start of the MD5
// of (list, path field, code digest), each request the start of the MD5
// of its bytes, the last kModelRowRequests of them. A slot of the lists
// pins the row of its path and code, which is never given to another key
// while it is pinned; the others go least recently used first. So a
// request on another path, or under another code, never pushes out the
// record of an entry the lists hold, and a path removed and added again
// under its code finds its row again.
inline constexpr uint32_t kModelMarkLength = 8;
inline constexpr uint32_t kModelRowRequests = 8;
inline constexpr uint32_t kModelAcceptedRows = 4096;
inline constexpr uint32_t kNoModelRow = 0xFFFFFFFF;
// The record's clock counts 32 bits, as images store it. Before it would
// pass its last value, the used rows are numbered anew in their order,
// from 1, and the change that did so wrote every row (kModelAllRows).
inline constexpr uint32_t kModelLastClock = 0xFFFFFFFF;
inline constexpr uint32_t kModelAllRows = 0xFFFFFFFE;
struct ModelAcceptedRow {
  uint8_t key[kModelMarkLength];
  uint8_t requests[kModelRowRequests][kModelMarkLength];
  uint32_t lastUse;  // the clock when it last recorded a request; 0: a free row
  uint32_t next;     // the request recorded next, the oldest once all are used
};
struct ModelAccepted {
  ModelAcceptedRow rows[kModelAcceptedRows];
  uint32_t rowOfSlot[kListKinds * kSlotCount];  // the row a slot pins, by number + 1; 0: none
  uint32_t clock;                               // counts the requests recorded
};

// Why the model refused a sealed request.
enum class ModelRefusal : uint32_t {
  kNonce,    // its nonce is not the one outstanding on the handle
  kSeal,     // its seal does not open: a wrong code, or another transport key
  kReplay,   // the same request was accepted before
  kResting,  // its entry rests after repeated wrong codes: not looked at
};
inline constexpr uint32_t kModelRefusalKinds = 4;

// Online guessing of an entry's code is slowed: the first
// kModelFreeWrongCodes wrong codes in a row on an entry cost nothing; each
// one after makes the entry rest, kModelFirstRestMs for the first and twice
// as long for each further one, kModelLongestRestMs at most. A sealed
// request on a resting entry is refused without opening its seal, with the
// reply a failed request of its kind gets. Any change of the slot (a right
// code among them) starts the count again. The rests are not persisted: a
// host that restarts forgets them.
inline constexpr uint32_t kModelFreeWrongCodes = 5;
inline constexpr uint64_t kModelFirstRestMs = 1000;
inline constexpr uint64_t kModelLongestRestMs = 60000;
struct ModelWrongCodes {
  uint32_t inARow;      // wrong codes since the slot last changed
  uint64_t restsUntil;  // on the host's clock; 0 when the entry does not rest
};

// What a change of the lists did, for a host's log.
enum class ModelAction : uint32_t { kAdd, kRemove, kRekey };
struct ModelChangeNote {
  ModelAction action;
  ListKind list;
  uint8_t path[kPathFieldLength];  // NUL-terminated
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
  uint32_t changedRow;  // the row the last change wrote, kNoModelRow for none
  uint32_t refusals[kModelRefusalKinds];  // counts refused sealed requests, by why
  ModelClock clock;
  void* clockContext;
  ModelWrongCodes wrongCodes[kModelSlots];
  ModelChangeNote changed;  // what the last change did
  ModelRecentNonces recentNonces[kNonceClasses];
};

// Empty lists, no handle open, the transport key expanded. The clock
// times the rests of entries guessed at.
void ModelInit(DriverModel* model, const uint8_t transportKey[kSm4KeyLength], ModelRandom random,
               void* randomContext, ModelClock clock, void* clockContext);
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

// Counts the sealed requests refused for the reason `why`; a host logs them.
uint32_t ModelRefusals(const DriverModel* model, ModelRefusal why);

// What the last change of the lists did (ModelRevision tells when one came).
const ModelChangeNote& ModelLastNote(const DriverModel* model);

// The persisted lists and record of accepted requests: a fixed-size byte
// image with a magic, a version and a checksum field, its last
// kModelImageCheckLength bytes, which also tell one image from another.
// It holds credential digests: keep it from other users and wipe it after
// use. Its first kModelImageHeaderLength bytes tell its length, which an
// earlier version had shorter (lists alone).
inline constexpr uint32_t kModelImageHeaderLength = 8;
inline constexpr uint32_t kModelImageCheckLength = 16;
inline constexpr uint32_t kModelListsImageLength =
    kModelImageHeaderLength + 3 * kSlotCount * sizeof(ModelEntry) + kModelImageCheckLength;
inline constexpr uint32_t kModelAcceptedImageLength =
    4 + 4 * kListKinds * kSlotCount + kModelAcceptedRows * sizeof(ModelAcceptedRow);
inline constexpr uint32_t kModelImageLength = kModelListsImageLength + kModelAcceptedImageLength;

// The length of the image that starts with `header`, and of the change
// records (below) a host journals behind it; 0 when it starts no image.
uint32_t ModelImageLength(const uint8_t header[kModelImageHeaderLength]);
uint32_t ModelChangeRecordLength(const uint8_t header[kModelImageHeaderLength]);

void ModelSaveImage(const DriverModel* model, uint8_t image[kModelImageLength]);
// Replaces the lists and the record with the image's. False, and the model
// unchanged, when the image is not one ModelSaveImage wrote, now or in an
// earlier version: wrong length, magic, version or checksum, or an entry
// or row that is not well-formed. An earlier version's image brings an
// empty record.
bool ModelRestoreImage(DriverModel* model, const uint8_t* image, uint32_t length);

// What one change wrote, as a record, so that a host can journal each
// change rather than save the whole image: one slot of the lists (its
// number, its entry, the row it pins) and the row of the record the change
// wrote, if any, and a checksum, against damage. It holds a credential
// digest, as the image does.
inline constexpr uint32_t kModelSlotRecordLength = 4 + sizeof(ModelEntry) + 4;
inline constexpr uint32_t kModelChangeRecordLength =
    4 + sizeof(ModelEntry) + 4 + 4 + sizeof(ModelAcceptedRow) + 4;

struct ModelChange {
  uint32_t slot;
  uint32_t row;  // kNoModelRow when the change wrote none; kModelAllRows: no record holds it
};

// What the last change of the lists wrote.
ModelChange ModelLastChange(const DriverModel* model);
// False, with nothing written, when there is no such slot or row (a
// change of every row among them: the host saves the whole image).
bool ModelSaveChange(const DriverModel* model, ModelChange change,
                     uint8_t record[kModelChangeRecordLength]);
// Writes the record's slot and row. False, and the model unchanged, when
// the record is not one ModelSaveChange wrote (length, slot or row number,
// checksum), or when its entry or row is not well-formed, its path holds a
// control byte (as an addition of it is refused) or stands in another slot
// of the list. A record of the earlier version
// (kModelSlotRecordLength bytes: a slot alone) is still read.
bool ModelRestoreChange(DriverModel* model, const uint8_t* record, uint32_t length);

}  // namespace kelvane

#endif  // KELVANE_DRIVER_MODEL_MODEL_H
