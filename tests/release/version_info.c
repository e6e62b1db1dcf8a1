/* Reads the version resource of a Windows binary back through the system's
 * own calls, as Explorer's properties page does, and checks every field of
 * its English block and of its Simplified Chinese one, which differ in the
 * description alone, and the languages it lists.
 * usage: version_info FILE VERSION DESCRIPTION ORIGINAL-NAME FILE-TYPE
 *        CHINESE-DESCRIPTION
 * VERSION is "1.2.3"; FILE-TYPE is APP, DLL or DRV. The arguments are
 * taken from the UTF-16 command line. Exits 0 when all match, 1 with each
 * difference shown. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>
/* shellapi.h needs the types of windows.h. */
#include <shellapi.h>

static int failures = 0;

static void expect_text(const void* info, const wchar_t* block, const wchar_t* name,
                        const wchar_t* expected) {
  wchar_t query[128];
  wchar_t* value = NULL;
  UINT length = 0;
  swprintf(query, sizeof query / sizeof *query, L"\\StringFileInfo\\%ls\\%ls", block, name);
  if (!VerQueryValueW(info, query, (void**)&value, &length) || value == NULL) {
    printf("%ls %ls: missing\n", block, name);
    ++failures;
  } else if (wcscmp(value, expected) != 0) {
    printf("%ls %ls: \"%ls\", not \"%ls\"\n", block, name, value, expected);
    ++failures;
  }
}

/* The fields of one language's block. */
static void expect_block(const void* info, const wchar_t* block, const wchar_t* version,
                         const wchar_t* description, const wchar_t* name) {
  expect_text(info, block, L"FileVersion", version);
  expect_text(info, block, L"ProductVersion", version);
  expect_text(info, block, L"ProductName", L"kelvane");
  expect_text(info, block, L"CompanyName", L"The kelvane developers");
  expect_text(info, block, L"LegalCopyright",
              L"Copyright (c) 2026 The kelvane developers, MIT License");
  expect_text(info, block, L"FileDescription", description);
  expect_text(info, block, L"InternalName", name);
  expect_text(info, block, L"OriginalFilename", name);
}

static void expect_number(const char* name, unsigned long actual, unsigned long expected) {
  if (actual != expected) {
    printf("%s: %lu, not %lu\n", name, actual, expected);
    ++failures;
  }
}

/* U.S. English and Simplified Chinese, both in Unicode (code page 1200). */
static void expect_languages(const void* info) {
  static const WORD expected[] = {0x0409, 1200, 0x0804, 1200};
  WORD* languages = NULL;
  UINT length = 0;
  if (!VerQueryValueW(info, L"\\VarFileInfo\\Translation", (void**)&languages, &length) ||
      length != sizeof expected || memcmp(languages, expected, sizeof expected) != 0) {
    printf("Translation: not 0x0409 1200, 0x0804 1200 (%u bytes)\n", length);
    ++failures;
  }
}

static unsigned long file_type(const wchar_t* name) {
  if (wcscmp(name, L"APP") == 0) return VFT_APP;
  if (wcscmp(name, L"DLL") == 0) return VFT_DLL;
  if (wcscmp(name, L"DRV") == 0) return VFT_DRV;
  return VFT_UNKNOWN;
}

int main(void) {
  unsigned major, minor, patch;
  DWORD ignored = 0, size;
  void* info;
  VS_FIXEDFILEINFO* fixed = NULL;
  UINT length = 0;
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == NULL || argc != 7 || swscanf(argv[2], L"%u.%u.%u", &major, &minor, &patch) != 3) {
    fputs("usage: version_info FILE VERSION DESCRIPTION ORIGINAL-NAME FILE-TYPE "
          "CHINESE-DESCRIPTION\n", stderr);
    return 2;
  }
  size = GetFileVersionInfoSizeW(argv[1], &ignored);
  if (size == 0) {
    printf("%ls: no version resource (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  info = malloc(size);
  if (info == NULL || !GetFileVersionInfoW(argv[1], 0, size, info)) {
    printf("%ls: the version resource could not be read\n", argv[1]);
    return 1;
  }
  if (!VerQueryValueW(info, L"\\", (void**)&fixed, &length) || length < sizeof *fixed) {
    printf("%ls: no fixed file information\n", argv[1]);
    return 1;
  }
  expect_number("signature", fixed->dwSignature, 0xFEEF04BDul);
  expect_number("file version, high word", fixed->dwFileVersionMS, major << 16 | minor);
  expect_number("file version, low word", fixed->dwFileVersionLS, patch << 16);
  expect_number("product version, high word", fixed->dwProductVersionMS, major << 16 | minor);
  expect_number("product version, low word", fixed->dwProductVersionLS, patch << 16);
  expect_number("file type", fixed->dwFileType, file_type(argv[5]));
  /* Block names are read without regard to case, as Explorer asks. */
  expect_block(info, L"040904B0", argv[2], argv[3], argv[4]);
  expect_block(info, L"080404b0", argv[2], argv[6], argv[4]);
  expect_languages(info);
  free(info);
  if (failures == 0) printf("%ls: version %ls, \"%ls\", in English and Chinese\n", argv[4], argv[2], argv[3]);
  LocalFree(argv);
  return failures == 0 ? 0 : 1;
}
