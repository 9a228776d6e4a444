/*
 * Fetches a terminal's settings with the TCGETS2 ioctl and copies them into plain integers,
 * keeping the kernel's termios header apart from glibc's conflicting one.
 */
#include "Comms/Serial/LineProbe.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

bool ProbeLine(int pFd, tProbedLine &pLine)
{
    termios2 line {};
    if (::ioctl(pFd, TCGETS2, &line) < 0)
        return false;
    pLine.iflag = line.c_iflag;
    pLine.oflag = line.c_oflag;
    pLine.cflag = line.c_cflag;
    pLine.lflag = line.c_lflag;
    pLine.ispeed = line.c_ispeed;
    pLine.ospeed = line.c_ospeed;
    pLine.baudBits = line.c_cflag & CBAUD;
    pLine.other = BOTHER;
    return true;
}
