/*
 * The kernel's cryptographic random number generator, BCryptGenRandom of
 * cng.sys with the system's preferred generator: no algorithm handle to
 * open, and callable at the APC level the model's lock runs at.
 */
#include "driver/wdm/random.h"

#include <ntddk.h>

#define BCRYPT_USE_SYSTEM_PREFERRED_RNG 0x00000002

/* bcrypt.h is a user-mode header: the one declaration it would give. */
NTSTATUS NTAPI BCryptGenRandom(PVOID algorithm, PUCHAR buffer, ULONG length, ULONG flags);

void KelvaneRandomBytes(uint8_t* bytes, uint32_t length) {
  if (!NT_SUCCESS(BCryptGenRandom(NULL, bytes, length, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
    RtlZeroMemory(bytes, length);
  }
}
