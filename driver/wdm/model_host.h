/*
 * The driver model behind a C interface, for the kernel driver's C files:
 * mingw-w64's kernel headers do not compile as C++, the model is C++.
 *
 * One model per driver, in the image's zero-initialised data (it needs no
 * constructor). Calls must not overlap: the caller holds its lock.
 */
#ifndef KELVANE_DRIVER_WDM_MODEL_HOST_H
#define KELVANE_DRIVER_WDM_MODEL_HOST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Fills `bytes` with `length` random bytes; leaves them zero when it has none. */
typedef void (*KelvaneRandom)(uint8_t* bytes, uint32_t length);

/* Milliseconds since the system started. */
typedef uint64_t (*KelvaneClock)(void);

/* Empty lists, no handle open, the transport key of the build expanded;
 * the clock times the rests of entries guessed at. */
void KelvaneModelStart(KelvaneRandom random, KelvaneClock clock);
/* Wipes every digest, key and nonce. */
void KelvaneModelStop(void);

/* A fresh model handle; 0 when every handle is taken. */
uint32_t KelvaneModelOpen(void);
void KelvaneModelClose(uint32_t handle);

/* One request on an open handle: nonzero when served, `*returned` bytes of
 * `out` written then; zero when refused, nothing written. */
int KelvaneModelControl(uint32_t handle, uint32_t code, const uint8_t* in, uint32_t inLength,
                        uint8_t* out, uint32_t outLength, uint32_t* returned);

#ifdef __cplusplus
}
#endif

#endif /* KELVANE_DRIVER_WDM_MODEL_HOST_H */
