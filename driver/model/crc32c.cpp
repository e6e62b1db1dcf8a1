// Two ways to the same CRC. Slicing by eight: eight tables, made at compile
// time, fold eight bytes a step. SSE 4.2's crc32 instruction computes this
// very CRC (its polynomial is Castagnoli's), eight bytes a step on x86-64
// and four on i686, some ten times faster; it works on general registers
// alone, so the kernel driver may use it without saving the FPU's state.
// Whether the CPU has it is asked once (cpuid), in the kernel as anywhere.
#include "driver/model/crc32c.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <cpuid.h>
#define KELVANE_CRC32C_INSTRUCTION 1
#else
#define KELVANE_CRC32C_INSTRUCTION 0
#endif

namespace kelvane::model {
namespace {

constexpr uint32_t kPolynomial = 0x82F63B78;  // 0x1EDC6F41, bits reversed

struct Tables {
  uint32_t slice[8][256];
};

constexpr Tables MakeTables() {
  Tables tables{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (kPolynomial & (0u - (crc & 1)));
    tables.slice[0][byte] = crc;
  }
  for (uint32_t byte = 0; byte < 256; ++byte) {
    for (int slice = 1; slice < 8; ++slice) {
      const uint32_t before = tables.slice[slice - 1][byte];
      tables.slice[slice][byte] = before >> 8 ^ tables.slice[0][before & 0xFF];
    }
  }
  return tables;
}

constexpr Tables kTables = MakeTables();

#if KELVANE_CRC32C_INSTRUCTION
// 0 not asked yet, 1 absent, 2 present. Hosts may checksum from several
// threads: a relaxed atomic, as every asker finds the same answer.
int instructionState = 0;

bool AskCpu() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSE4_2) != 0;
}

// One word of input folded in: eight bytes on x86-64, four on i686.
#if defined(__x86_64__)
constexpr uint32_t kWord = 8;
__attribute__((target("sse4.2"))) inline uint32_t Fold(uint32_t crc, const uint8_t* bytes) {
  uint64_t word;
  __builtin_memcpy(&word, bytes, sizeof word);
  return static_cast<uint32_t>(__builtin_ia32_crc32di(crc, word));
}
#else
constexpr uint32_t kWord = 4;
__attribute__((target("sse4.2"))) inline uint32_t Fold(uint32_t crc, const uint8_t* bytes) {
  uint32_t word;
  __builtin_memcpy(&word, bytes, sizeof word);
  return __builtin_ia32_crc32si(crc, word);
}
#endif

// The instruction takes three cycles to give its result and can start one
// a cycle, so three runs over three stretches of the buffer go side by
// side, each from its own state, and are joined after: a CRC's state is
// linear, and running a state over n zero bytes multiplies it by x^(8n)
// modulo the polynomial (bits reversed, as the CRC holds them).
constexpr uint32_t kStretch = 4096;

uint32_t MultiplyModPolynomial(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (uint32_t bit = 0x80000000; bit != 0; bit >>= 1) {
    if ((a & bit) != 0) product ^= b;
    b = b >> 1 ^ (kPolynomial & (0u - (b & 1)));
  }
  return product;
}

// x^(8 kStretch): the state 1 (bits reversed) run over kStretch zero bytes.
constexpr uint32_t StretchShift() {
  uint32_t crc = 0x80000000;
  for (uint32_t bit = 0; bit < 8 * kStretch; ++bit) crc = crc >> 1 ^ (kPolynomial & (0u - (crc & 1)));
  return crc;
}
constexpr uint32_t kStretchShift = StretchShift();

__attribute__((target("sse4.2"))) uint32_t ByInstruction(const uint8_t* bytes, uint32_t length) {
  uint32_t crc = 0xFFFFFFFF;
  for (; length >= 3 * kStretch; bytes += 3 * kStretch, length -= 3 * kStretch) {
    uint32_t first = crc, second = 0, third = 0;
    for (uint32_t at = 0; at < kStretch; at += kWord) {
      first = Fold(first, bytes + at);
      second = Fold(second, bytes + kStretch + at);
      third = Fold(third, bytes + 2 * kStretch + at);
    }
    crc = MultiplyModPolynomial(MultiplyModPolynomial(first, kStretchShift) ^ second,
                                kStretchShift) ^
          third;
  }
  for (; length >= kWord; bytes += kWord, length -= kWord) crc = Fold(crc, bytes);
  for (; length > 0; ++bytes, --length) crc = __builtin_ia32_crc32qi(crc, *bytes);
  return ~crc;
}
#endif

}  // namespace

uint32_t Crc32cBySlicing(const uint8_t* bytes, uint32_t length) {
  const auto& t = kTables.slice;
  uint32_t crc = 0xFFFFFFFF;
  for (; length >= 8; bytes += 8, length -= 8) {
    crc = t[7][(crc ^ bytes[0]) & 0xFF] ^ t[6][(crc >> 8 ^ bytes[1]) & 0xFF] ^
          t[5][(crc >> 16 ^ bytes[2]) & 0xFF] ^ t[4][crc >> 24 ^ bytes[3]] ^ t[3][bytes[4]] ^
          t[2][bytes[5]] ^ t[1][bytes[6]] ^ t[0][bytes[7]];
  }
  for (; length > 0; ++bytes, --length) crc = crc >> 8 ^ t[0][(crc ^ *bytes) & 0xFF];
  return ~crc;
}

bool Crc32cInstructionUsable() {
#if KELVANE_CRC32C_INSTRUCTION
  int state = __atomic_load_n(&instructionState, __ATOMIC_RELAXED);
  if (state == 0) {
    state = AskCpu() ? 2 : 1;
    __atomic_store_n(&instructionState, state, __ATOMIC_RELAXED);
  }
  return state == 2;
#else
  return false;
#endif
}

uint32_t Crc32c(const uint8_t* bytes, uint32_t length) {
#if KELVANE_CRC32C_INSTRUCTION
  if (Crc32cInstructionUsable()) return ByInstruction(bytes, length);
#endif
  return Crc32cBySlicing(bytes, length);
}

}  // namespace kelvane::model
