#pragma once
// The Windows-style error codes in which connections report their failures; the transport
// and the transfer engine decide by these numbers (the engine also shows their reasons).
#include <QtGlobal>

namespace WinCode {

constexpr quint32 Success = 0;
constexpr quint32 AccessDenied = 5;
constexpr quint32 InvalidHandle = 6;     // no open connection
constexpr quint32 BadCommand = 22;       // the device has gone
constexpr quint32 GeneralFailure = 31;   // I/O failure, short transfer
constexpr quint32 InvalidParameter = 87;
constexpr quint32 WaitTimeout = 258;     // a write timed out; a read not complete (wait option)
constexpr quint32 IoIncomplete = 996;    // a read not complete
constexpr quint32 IoPending = 997;       // a read has just been started

// The code of a libusb error (a negative LIBUSB_ERROR_* value); 0 stays 0.
quint32 FromLibusb(int pLibusbError);
// The code of a finished libusb transfer's status (enum libusb_transfer_status).
quint32 FromTransferStatus(int pStatus);

} // namespace WinCode
