// The commands on the lists, as the driver answers them: each takes its
// request and gives the reply text, or null to refuse a request whose path
// field holds no NUL. A refused request changes nothing.
#ifndef KELVANE_DRIVER_MODEL_COMMANDS_H
#define KELVANE_DRIVER_MODEL_COMMANDS_H

#include <stdint.h>

#include "driver/model/entries.h"
#include "driver/model/model.h"

namespace kelvane::model {

using Command = const char* (*)(DriverModel* model, ModelHandleState* handle, ListKind list,
                                const uint8_t* request);

// AdmissionRequest, spending the add nonce.
const char* Admit(DriverModel* model, ModelHandleState* handle, ListKind list,
                  const uint8_t* request);
// RemovalRequest, spending the obj nonce.
const char* Remove(DriverModel* model, ModelHandleState* handle, ListKind list,
                   const uint8_t* request);
// RekeyRequest, spending the pw nonce.
const char* Rekey(DriverModel* model, ModelHandleState* handle, ListKind list,
                  const uint8_t* request);
// PathRequest, neither sealed nor bound to a nonce.
const char* AddPath(DriverModel* model, ModelHandleState* handle, ListKind list,
                    const uint8_t* request);
const char* RemovePath(DriverModel* model, ModelHandleState* handle, ListKind list,
                       const uint8_t* request);

}  // namespace kelvane::model

#endif  // KELVANE_DRIVER_MODEL_COMMANDS_H
