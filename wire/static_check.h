/* A compile-time check that reads the same in C and C++. */
#ifndef KELVANE_WIRE_STATIC_CHECK_H
#define KELVANE_WIRE_STATIC_CHECK_H

#ifdef __cplusplus
#define KELVANE_STATIC_CHECK(condition, message) static_assert(condition, message)
#else
#define KELVANE_STATIC_CHECK(condition, message) _Static_assert(condition, message)
#endif

#endif /* KELVANE_WIRE_STATIC_CHECK_H */
