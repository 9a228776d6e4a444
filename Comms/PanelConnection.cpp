#include "Comms/PanelConnection.h"

#include "Comms/WinCodes.h"

quint32 tPanelConnection::NothingReadCode() const
{
    // A fresh read reports itself as pending; the same read asked again is incomplete.
    const quint32 previous = fByteReadError;
    const bool outstanding = previous == WinCode::IoPending || previous == WinCode::IoIncomplete
                             || previous == WinCode::WaitTimeout;
    if (!outstanding)
        return WinCode::IoPending;
    return fUseWaitForSingleObject ? WinCode::WaitTimeout : WinCode::IoIncomplete;
}
