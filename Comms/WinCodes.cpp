/*
 * Translates libusb results into the program's Windows-style codes, with one function for error
 * returns and one for the status of a finished transfer. Both turn any value they do not list into
 * GeneralFailure.
 */
#include "Comms/WinCodes.h"

#include <libusb.h>

namespace WinCode {

quint32 FromLibusb(int pLibusbError)
{
    switch (pLibusbError) {
    case LIBUSB_SUCCESS: return Success;
    case LIBUSB_ERROR_ACCESS:
    case LIBUSB_ERROR_BUSY: return AccessDenied;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND: return BadCommand;
    case LIBUSB_ERROR_INVALID_PARAM: return InvalidParameter;
    case LIBUSB_ERROR_TIMEOUT: return WaitTimeout;
    default: return GeneralFailure; // I/O, stall, overflow, and anything else
    }
}

// Not interchangeable with FromLibusb: transfer statuses are positive, so
// LIBUSB_TRANSFER_TIMED_OUT (2) would come out there as GeneralFailure instead of WaitTimeout.
quint32 FromTransferStatus(int pStatus)
{
    switch (pStatus) {
    case LIBUSB_TRANSFER_COMPLETED: return Success;
    case LIBUSB_TRANSFER_NO_DEVICE: return BadCommand;
    case LIBUSB_TRANSFER_TIMED_OUT: return WaitTimeout;
    default: return GeneralFailure; // error, stall, overflow, cancelled
    }
}

} // namespace WinCode
