#pragma once
// What the kernel holds as a terminal's line settings, read through its own termios2
// interface (glibc's termios cannot show rates outside the fixed list).
#include <QtGlobal>

struct tProbedLine {
    quint32 iflag = 0, oflag = 0, cflag = 0, lflag = 0;
    quint32 ispeed = 0, ospeed = 0;
    quint32 baudBits = 0; // the rate code in cflag (BOTHER for a rate given in ospeed)
    quint32 other = 0;    // the code BOTHER
};

// False when the file is no terminal.
bool ProbeLine(int pFd, tProbedLine &pLine);
