/*
 * The device's security descriptor, built by hand: IoCreateDeviceSecure
 * lives in a static library of the driver kit that mingw-w64 does not
 * ship. The DACL is the one of SDDL "D:P(A;;GA;;;SY)(A;;GA;;;BA)", with
 * the generic right mapped for files.
 */
#include "driver/wdm/device_security.h"

/* A SID with room for the two subauthorities of S-1-5-32-544. */
typedef struct {
  SID sid;
  ULONG moreSubAuthorities[1];
} TwoPartSid;

/* S-1-5-<first>[-<second>]: an NT-authority SID. */
static void NtAuthoritySid(TwoPartSid* sid, UCHAR parts, ULONG first, ULONG second) {
  SID_IDENTIFIER_AUTHORITY ntAuthority = {SECURITY_NT_AUTHORITY};
  RtlInitializeSid(&sid->sid, &ntAuthority, parts);
  *RtlSubAuthoritySid(&sid->sid, 0) = first;
  if (parts > 1) *RtlSubAuthoritySid(&sid->sid, 1) = second;
}

/* Through a kernel handle to the device, the documented way to set an
 * object's security. */
static NTSTATUS SetDescriptor(PDEVICE_OBJECT device, PSECURITY_DESCRIPTOR descriptor) {
  HANDLE handle;
  NTSTATUS status =
      ObOpenObjectByPointer(device, OBJ_KERNEL_HANDLE, NULL, WRITE_DAC, NULL, KernelMode, &handle);
  if (!NT_SUCCESS(status)) return status;
  status = ZwSetSecurityObject(handle, DACL_SECURITY_INFORMATION, descriptor);
  ZwClose(handle);
  return status;
}

NTSTATUS KelvaneRestrictDevice(PDEVICE_OBJECT device) {
  TwoPartSid system, administrators;
  NtAuthoritySid(&system, 1, SECURITY_LOCAL_SYSTEM_RID, 0);
  NtAuthoritySid(&administrators, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS);

  /* The ACL header and two ACEs, each ending in its SID. */
  ULONG acl[(sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) + sizeof(TwoPartSid))) / sizeof(ULONG)];
  SECURITY_DESCRIPTOR descriptor;
  NTSTATUS status = RtlCreateAcl((PACL)acl, sizeof acl, ACL_REVISION);
  if (NT_SUCCESS(status)) {
    status = RtlAddAccessAllowedAce((PACL)acl, ACL_REVISION, FILE_ALL_ACCESS, &system.sid);
  }
  if (NT_SUCCESS(status)) {
    status = RtlAddAccessAllowedAce((PACL)acl, ACL_REVISION, FILE_ALL_ACCESS, &administrators.sid);
  }
  if (NT_SUCCESS(status)) {
    status = RtlCreateSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  }
  if (NT_SUCCESS(status)) {
    status = RtlSetDaclSecurityDescriptor(&descriptor, TRUE, (PACL)acl, FALSE);
  }
  if (NT_SUCCESS(status)) {
    /* Protected: no inheritable ACE of the object directory joins in. */
    descriptor.Control |= SE_DACL_PROTECTED;
    status = SetDescriptor(device, &descriptor);
  }
  return status;
}
