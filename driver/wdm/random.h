/* Randomness for the model's nonces. */
#ifndef KELVANE_DRIVER_WDM_RANDOM_H
#define KELVANE_DRIVER_WDM_RANDOM_H

#include <stdint.h>

/* Fills `bytes` from the kernel's cryptographic random number generator;
 * leaves them zero when it fails, and the model then issues no nonce. */
void KelvaneRandomBytes(uint8_t* bytes, uint32_t length);

#endif /* KELVANE_DRIVER_WDM_RANDOM_H */
