#pragma once
// The parity of a serial line, shared by the USB-serial lead and the serial port.
enum TParity { pNone, pOdd, pEven, pMark, pSpace };
