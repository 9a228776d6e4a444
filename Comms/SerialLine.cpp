// The kernel's own termios2 interface takes any baud rate; glibc's <termios.h> knows only
// the fixed rates and clashes with it, so this file uses the kernel headers alone.
#include "Comms/SerialLine.h"

#include <asm/termbits.h>
#include <linux/serial.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace SerialLine {

namespace {

// The rate's own code where the kernel has one (older programs read only those), else
// BOTHER with the rate in the speed fields.
tcflag_t BaudCode(quint32 pBaudRate)
{
    static const struct {
        quint32 fRate;
        tcflag_t fCode;
    } codes[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const auto &code : codes)
        if (code.fRate == pBaudRate)
            return code.fCode;
    // A rate outside the table, such as 250000, is taken from c_ispeed and c_ospeed, which Apply
    // fills in.
    return BOTHER;
}

tcflag_t SizeFlag(quint8 pByteSize)
{
    switch (pByteSize) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
    }
}

tcflag_t ParityFlags(TParity pParity)
{
    switch (pParity) {
    case pOdd: return PARENB | PARODD;
    case pEven: return PARENB;
    // CMSPAR fixes the parity bit instead of computing it: with PARODD it is always 1 (mark),
    // without it always 0 (space).
    case pMark: return PARENB | CMSPAR | PARODD;
    case pSpace: return PARENB | CMSPAR;
    case pNone: break;
    }
    return 0;
}

} // namespace

int Open(const QString &pDeviceFileName, int &pErrno)
{
    // O_NOCTTY keeps the port from becoming the process's controlling terminal. O_NONBLOCK opens
    // without waiting for a carrier and makes a full driver buffer answer EAGAIN, which the writer
    // thread relies on.
    const int fd = ::open(pDeviceFileName.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    pErrno = fd < 0 ? errno : 0;
    return fd;
}

bool IsCommDevice(int pFd)
{
    return ::isatty(pFd) == 1;
}

void SetExclusive(int pFd, bool pExclusive)
{
    ::ioctl(pFd, pExclusive ? TIOCEXCL : TIOCNXCL);
}

quint32 ControlFlags(const tLineSettings &pSettings)
{
    // CLOCAL ignores the modem status lines. Every stop-bit setting except sb1_0 selects CSTOPB.
    return CREAD | CLOCAL | BaudCode(pSettings.BaudRate) | SizeFlag(pSettings.ByteSize) |
           ParityFlags(pSettings.Parity) | (pSettings.StopBits == sb1_0 ? 0 : CSTOPB);
}

bool Apply(int pFd, const tLineSettings &pSettings, int &pErrno)
{
    // Rate 0 would hang the line up.
    if (pSettings.ByteSize < 5 || pSettings.ByteSize > 8 || pSettings.BaudRate == 0) {
        pErrno = EINVAL;
        return false;
    }
    termios2 line {};
    // Starts from the current settings, so the bits not changed below are kept.
    if (::ioctl(pFd, TCGETS2, &line) < 0) {
        pErrno = errno;
        return false;
    }
    // Without these clears the terminal layer could alter the data, for example turn a carriage
    // return into a line feed (ICRNL) or swallow XON and XOFF bytes (IXON).
    line.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | IGNPAR | PARMRK | INPCK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                              IXOFF | IXANY);
    line.c_oflag &= ~tcflag_t(OPOST);
    line.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // Rate and size are multi-bit fields, so the old value must go before the new one is ORed in:
    // CS7 over a leftover CS8 would stay CS8.
    line.c_cflag &= ~tcflag_t(CBAUD | CIBAUD | CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    line.c_cflag |= ControlFlags(pSettings);
    line.c_ispeed = pSettings.BaudRate; // CIBAUD 0: input at the output rate
    line.c_ospeed = pSettings.BaudRate;
    // With both at 0 a read never waits for a byte count or a timer.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (::ioctl(pFd, TCSETS2, &line) < 0) {
        pErrno = errno;
        return false;
    }
    pErrno = 0;
    return true;
}

void PurgeReceive(int pFd)
{
    ::ioctl(pFd, TCFLSH, TCIFLUSH);
}

void PurgeTransmit(int pFd)
{
    ::ioctl(pFd, TCFLSH, TCOFLUSH);
}

bool ErrorCounts(int pFd, tErrorCounts &pCounts)
{
    serial_icounter_struct counts {};
    // Fails for drivers that keep no such counters; pCounts is then left untouched.
    if (::ioctl(pFd, TIOCGICOUNT, &counts) < 0)
        return false;
    pCounts.Frame = quint32(counts.frame);
    pCounts.Overrun = quint32(counts.overrun);
    pCounts.Parity = quint32(counts.parity);
    pCounts.Break = quint32(counts.brk);
    pCounts.BufOverrun = quint32(counts.buf_overrun);
    return true;
}

QString ErrorText(int pErrno)
{
    char buffer[256];
    // Uses the returned pointer because this strerror_r may return a fixed text and leave buffer
    // unused.
    return QString::fromLocal8Bit(::strerror_r(pErrno, buffer, sizeof buffer));
}

} // namespace SerialLine
