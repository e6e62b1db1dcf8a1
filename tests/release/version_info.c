/* Reads the version resource of a Windows binary back through the system's
 * own calls, as Explorer's properties page does, and checks every field.
 * usage: version_info FILE VERSION DESCRIPTION ORIGINAL-NAME FILE-TYPE
 * VERSION is "1.2.3"; FILE-TYPE is APP, DLL or DRV. Exits 0 when all match,
 * 1 with each difference shown. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static int failures = 0;

static void expect_text(const void* info, const char* name, const char* expected) {
  char query[128];
  char* value = NULL;
  UINT length = 0;
  snprintf(query, sizeof query, "\\StringFileInfo\\040904B0\\%s", name);
  if (!VerQueryValueA(info, query, (void**)&value, &length) || value == NULL) {
    printf("%s: missing\n", name);
    ++failures;
  } else if (strcmp(value, expected) != 0) {
    printf("%s: \"%s\", not \"%s\"\n", name, value, expected);
    ++failures;
  }
}

static void expect_number(const char* name, unsigned long actual, unsigned long expected) {
  if (actual != expected) {
    printf("%s: %lu, not %lu\n", name, actual, expected);
    ++failures;
  }
}

static unsigned long file_type(const char* name) {
  if (strcmp(name, "APP") == 0) return VFT_APP;
  if (strcmp(name, "DLL") == 0) return VFT_DLL;
  if (strcmp(name, "DRV") == 0) return VFT_DRV;
  return VFT_UNKNOWN;
}

int main(int argc, char** argv) {
  unsigned major, minor, patch;
  DWORD ignored = 0, size;
  void* info;
  VS_FIXEDFILEINFO* fixed = NULL;
  UINT length = 0;
  if (argc != 6 || sscanf(argv[2], "%u.%u.%u", &major, &minor, &patch) != 3) {
    fputs("usage: version_info FILE VERSION DESCRIPTION ORIGINAL-NAME FILE-TYPE\n", stderr);
    return 2;
  }
  size = GetFileVersionInfoSizeA(argv[1], &ignored);
  if (size == 0) {
    printf("%s: no version resource (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  info = malloc(size);
  if (info == NULL || !GetFileVersionInfoA(argv[1], 0, size, info)) {
    printf("%s: the version resource could not be read\n", argv[1]);
    return 1;
  }
  if (!VerQueryValueA(info, "\\", (void**)&fixed, &length) || length < sizeof *fixed) {
    printf("%s: no fixed file information\n", argv[1]);
    return 1;
  }
  expect_number("signature", fixed->dwSignature, 0xFEEF04BDul);
  expect_number("file version, high word", fixed->dwFileVersionMS, major << 16 | minor);
  expect_number("file version, low word", fixed->dwFileVersionLS, patch << 16);
  expect_number("product version, high word", fixed->dwProductVersionMS, major << 16 | minor);
  expect_number("product version, low word", fixed->dwProductVersionLS, patch << 16);
  expect_number("file type", fixed->dwFileType, file_type(argv[5]));
  expect_text(info, "FileVersion", argv[2]);
  expect_text(info, "ProductVersion", argv[2]);
  expect_text(info, "ProductName", "kelvane");
  expect_text(info, "CompanyName", "The kelvane developers");
  expect_text(info, "LegalCopyright", "Copyright (c) 2026 The kelvane developers, MIT License");
  expect_text(info, "FileDescription", argv[3]);
  expect_text(info, "OriginalFilename", argv[4]);
  free(info);
  if (failures == 0) printf("%s: version %s, \"%s\"\n", argv[4], argv[2], argv[3]);
  return failures == 0 ? 0 : 1;
}
