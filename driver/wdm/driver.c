/*
 * kelvane.sys: the stand-in driver as a WDM kernel driver. It serves the
 * control device \Device\Kelvane, which user mode opens as \\.\Kelvane,
 * with the driver model: one model handle per open file object, kept in
 * its FsContext, and every call into the model under one lock, since
 * requests may arrive on several threads at once.
 *
 * Every control code of the device is METHOD_OUT_DIRECT: the input
 * arrives in the system buffer, the output buffer as the request's MDL.
 */
#include <ntddk.h>

#include "driver/wdm/device_security.h"
#include "driver/wdm/model_host.h"
#include "driver/wdm/random.h"
#include "wire/control_codes.h"

static const WCHAR kDeviceName[] = L"\\Device\\" KELVANE_DRIVER_NAME;
static const WCHAR kLinkName[] = L"\\??\\" KELVANE_DRIVER_NAME;

typedef struct CodeLengths {
  ULONG code;
  ULONG inLength;
  ULONG outLength;
} CodeLengths;

#define KELVANE_LENGTHS_ROW(name, function, exchange, subject, in, out) \
  {KELVANE_CTL_CODE(function), in, out},
static const CodeLengths kCodes[] = {KELVANE_CONTROL_CODES(KELVANE_LENGTHS_ROW)};
#undef KELVANE_LENGTHS_ROW

static PDEVICE_OBJECT controlDevice;
static FAST_MUTEX modelLock;

static NTSTATUS Complete(PIRP irp, NTSTATUS status, ULONG_PTR information) {
  irp->IoStatus.Status = status;
  irp->IoStatus.Information = information;
  IoCompleteRequest(irp, IO_NO_INCREMENT);
  return status;
}

static uint32_t ModelHandleOf(PIO_STACK_LOCATION stack) {
  return (uint32_t)(ULONG_PTR)stack->FileObject->FsContext;
}

static NTSTATUS NTAPI DispatchCreate(PDEVICE_OBJECT device, PIRP irp) {
  PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  uint32_t handle;
  UNREFERENCED_PARAMETER(device);
  /* The device has no namespace below it: \\.\Kelvane\anything is no name. */
  if (stack->FileObject->FileName.Length != 0) {
    return Complete(irp, STATUS_OBJECT_NAME_NOT_FOUND, 0);
  }
  ExAcquireFastMutex(&modelLock);
  handle = KelvaneModelOpen();
  ExReleaseFastMutex(&modelLock);
  if (handle == 0) return Complete(irp, STATUS_TOO_MANY_OPENED_FILES, 0);
  stack->FileObject->FsContext = (PVOID)(ULONG_PTR)handle;
  return Complete(irp, STATUS_SUCCESS, 0);
}

static NTSTATUS NTAPI DispatchClose(PDEVICE_OBJECT device, PIRP irp) {
  PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  UNREFERENCED_PARAMETER(device);
  ExAcquireFastMutex(&modelLock);
  KelvaneModelClose(ModelHandleOf(stack));
  ExReleaseFastMutex(&modelLock);
  return Complete(irp, STATUS_SUCCESS, 0);
}

/* The lengths of a code of this device; NULL for any other code. */
static const CodeLengths* FindCode(ULONG code) {
  ULONG i;
  if (DEVICE_TYPE_FROM_CTL_CODE(code) != KELVANE_DEVICE_TYPE) return NULL;
  for (i = 0; i < sizeof kCodes / sizeof kCodes[0]; ++i) {
    if (kCodes[i].code == code) return &kCodes[i];
  }
  return NULL;
}

/* The output buffer mapped into system space; NULL when there is none of
 * `length` bytes. */
static uint8_t* OutputBuffer(PIRP irp, ULONG length) {
  if (irp->MdlAddress == NULL || MmGetMdlByteCount(irp->MdlAddress) < length) return NULL;
  return MmGetSystemAddressForMdlSafe(irp->MdlAddress, NormalPagePriority);
}

static NTSTATUS NTAPI DispatchControl(PDEVICE_OBJECT device, PIRP irp) {
  PIO_STACK_LOCATION stack = IoGetCurrentIrpStackLocation(irp);
  const ULONG code = stack->Parameters.DeviceIoControl.IoControlCode;
  const ULONG inLength = stack->Parameters.DeviceIoControl.InputBufferLength;
  const ULONG outLength = stack->Parameters.DeviceIoControl.OutputBufferLength;
  const uint8_t* in = irp->AssociatedIrp.SystemBuffer;
  const CodeLengths* lengths = FindCode(code);
  uint8_t* out;
  uint32_t returned = 0;
  int served;
  UNREFERENCED_PARAMETER(device);

  /* A code of another device, or lengths other than the code's own, are
   * refused before any buffer is touched. */
  if (lengths == NULL || inLength != lengths->inLength || outLength != lengths->outLength ||
      (inLength != 0 && in == NULL)) {
    return Complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
  }
  out = OutputBuffer(irp, outLength);
  if (out == NULL) return Complete(irp, STATUS_INSUFFICIENT_RESOURCES, 0);

  ExAcquireFastMutex(&modelLock);
  served = KelvaneModelControl(ModelHandleOf(stack), code, inLength != 0 ? in : NULL, inLength, out,
                               outLength, &returned);
  ExReleaseFastMutex(&modelLock);
  if (!served) return Complete(irp, STATUS_INVALID_DEVICE_REQUEST, 0);
  return Complete(irp, STATUS_SUCCESS, returned);
}

static void NTAPI DriverUnload(PDRIVER_OBJECT driver) {
  UNICODE_STRING link;
  UNREFERENCED_PARAMETER(driver);
  RtlInitUnicodeString(&link, kLinkName);
  IoDeleteSymbolicLink(&link);
  IoDeleteDevice(controlDevice);
  KelvaneModelStop();
}

/* The interrupt time counts 100 ns units since the system started. */
static uint64_t Milliseconds(void) { return KeQueryInterruptTime() / 10000; }

NTSTATUS NTAPI DriverEntry(PDRIVER_OBJECT driver, PUNICODE_STRING registryPath) {
  UNICODE_STRING name, link;
  NTSTATUS status;
  UNREFERENCED_PARAMETER(registryPath);

  ExInitializeFastMutex(&modelLock);
  KelvaneModelStart(KelvaneRandomBytes, Milliseconds);

  RtlInitUnicodeString(&name, kDeviceName);
  status = IoCreateDevice(driver, 0, &name, KELVANE_DEVICE_TYPE, FILE_DEVICE_SECURE_OPEN, FALSE,
                          &controlDevice);
  if (!NT_SUCCESS(status)) goto stop_model;
  /* Restricted while it is still unnamed in \??, so no open ever sees the
   * default descriptor. */
  status = KelvaneRestrictDevice(controlDevice);
  if (!NT_SUCCESS(status)) goto delete_device;
  RtlInitUnicodeString(&link, kLinkName);
  status = IoCreateSymbolicLink(&link, &name);
  if (!NT_SUCCESS(status)) goto delete_device;

  driver->MajorFunction[IRP_MJ_CREATE] = DispatchCreate;
  driver->MajorFunction[IRP_MJ_CLOSE] = DispatchClose;
  driver->MajorFunction[IRP_MJ_DEVICE_CONTROL] = DispatchControl;
  driver->DriverUnload = DriverUnload;
  return STATUS_SUCCESS;

delete_device:
  IoDeleteDevice(controlDevice);
stop_model:
  KelvaneModelStop();
  return status;
}
