/*
 * The kelvane test kit: a testing build of the library for a front end's
 * own unit tests. It has the 13 exports of kelvane.h, and behind them a
 * stand-in driver in the calling process instead of the device: the test
 * starts and stops it, makes it answer as a driver does in each case a front
 * end must handle, and sets the settle delay that every command waits.
 *
 * Link or load it in place of the library (the same file name, in a folder of
 * its own: lib/kelvane-testing/ of the SDK), never ship it: the release
 * library has none of these functions and keeps its one-second settle delay.
 * The test kit's calls may come from any thread, while a library call runs
 * on another (a stalled driver is released that way).
 */
#ifndef KELVANE_TESTKIT_H
#define KELVANE_TESTKIT_H

#include "kelvane.h"

#ifdef __cplusplus
extern "C" {
#endif

/* How the stand-in driver answers, from the moment the case is set. */
typedef enum KelvaneTestCase {
  /* As the driver does: it keeps the three lists, checks every code, and
   * answers with its reply texts ("wrong code", "not under control" and the
   * others come from what the test did before). */
  KELVANE_TEST_DRIVER = 0,
  /* It takes each command and answers nothing: no reply text at all. */
  KELVANE_TEST_NO_ANSWER = 1,
  /* It answers every command with a text that no driver gives. */
  KELVANE_TEST_UNRECOGNISED = 2,
  /* It gives no challenge: the five sealed commands send nothing. */
  KELVANE_TEST_NO_CHALLENGE = 3,
  /* It takes each request and does not return until the case is set again
   * or the driver stopped: a front end's own time limit is what ends the wait. */
  KELVANE_TEST_STALLED = 4,
  /* There is no device, as when the driver is not loaded. */
  KELVANE_TEST_ABSENT = 5
} KelvaneTestCase;

/* A fresh stand-in driver: empty lists, the case KELVANE_TEST_DRIVER, no
 * settle delay. The list calls write their export files into
 * systemDirectory, a folder that exists; with null, no list call can write
 * them and each gives null. 1 when it started, 0 when systemDirectory does
 * not fit MAX_PATH. A driver started before is stopped first. */
KELVANE_API int KELVANE_CALL KelvaneTestStart(const char* systemDirectory);

/* Stops the stand-in driver: its lists are gone and the device is absent;
 * a stalled request returns, as failed. */
KELVANE_API void KELVANE_CALL KelvaneTestStop(void);

/* How the driver answers from now on: a KelvaneTestCase, taken as an int
 * so that a binding may pass any number; an unknown one is taken for
 * KELVANE_TEST_DRIVER. */
KELVANE_API void KELVANE_CALL KelvaneTestSetCase(int testCase);

/* The settle delay every command waits, in milliseconds (the release
 * library's is 1000, which it keeps). */
KELVANE_API void KELVANE_CALL KelvaneTestSetSettleDelay(unsigned int milliseconds);

/* Fills every free slot of the three lists with an entry of its own
 * (under \kelvane-test\full\, with a code no test knows), so that the next
 * add finds its list full. The number of entries added. */
KELVANE_API int KELVANE_CALL KelvaneTestFillLists(void);

#ifdef __cplusplus
}
#endif

#endif /* KELVANE_TESTKIT_H */
