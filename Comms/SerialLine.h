#pragma once
// The Linux side of a serial port: opening a tty device for exclusive raw use, its line
// settings (any baud rate the driver takes, byte size, parity, stop bits), purging and the
// driver's line-error counters. Failures give the errno value.
#include "Comms/Parity.h"

#include <QString>
#include <QtGlobal>

enum TStopBits { sb1_0, sb1_5, sb2_0 };

namespace SerialLine {

struct tLineSettings {
    quint32 BaudRate = 9600;
    quint8 ByteSize = 8; // 5 to 8
    TParity Parity = pNone;
    // 1.5 stop bits is what a UART sends for two stop bits with 5-bit bytes, so sb1_5
    // and sb2_0 both ask for the longer stop.
    TStopBits StopBits = sb1_0;
};

// The driver's running totals of line errors.
struct tErrorCounts {
    quint32 Frame = 0;
    quint32 Overrun = 0;   // the UART's receive register overran
    quint32 Parity = 0;
    quint32 Break = 0;
    quint32 BufOverrun = 0; // the driver's receive buffer overflowed
};

// Opens the device for reading and writing, non-blocking, not as the controlling
// terminal; -1 with pErrno on failure.
int Open(const QString &pDeviceFileName, int &pErrno);
// Whether the open file is a terminal device (a serial port or a pseudo-terminal).
bool IsCommDevice(int pFd);
// Keeps other programs from opening the port while it is ours (or lets them again).
void SetExclusive(int pFd, bool pExclusive);
// Raw mode (no echo, no line editing, no character translation, no flow control, the
// modem lines ignored) with the given settings; false with pErrno when the driver
// refuses them or the byte size is not 5 to 8.
bool Apply(int pFd, const tLineSettings &pSettings, int &pErrno);
// The control-mode bits (termios c_cflag) that Apply sets: rate code, byte size, parity,
// stop bits, receiver on, modem lines ignored. Pseudo-terminals keep only some of them.
quint32 ControlFlags(const tLineSettings &pSettings);
// Discards what has arrived and not been read, or what was written and not yet sent.
void PurgeReceive(int pFd);
void PurgeTransmit(int pFd);
// False when the driver keeps no counters (pseudo-terminals, some USB adapters).
bool ErrorCounts(int pFd, tErrorCounts &pCounts);
// The system's text for an errno value.
QString ErrorText(int pErrno);

} // namespace SerialLine
