#pragma once
// An in-process connection between the transport and a simulated panel (or raw bytes put on
// the line by a test), for fast tests of everything above the USB layer.
#include "Comms/PanelConnection.h"
#include "Comms/SimulatedPanel.h"
#include "Comms/WinCodes.h"

#include <QByteArray>
#include <mutex>

class tSimulatedConnection : public tPanelConnection {
public:
    explicit tSimulatedConnection(tSimulatedPanel *pPanel = nullptr) : fPanel(pPanel) { SetName("Simulated"); }

    bool Open() override
    {
        fOpen = fOpenable;
        fByteReadError = 0;
        ++fOpenCount;
        return fOpen;
    }
    void Close() override { fOpen = false; }
    bool IsOpen() const override { return fOpen; }

    bool GetByte(quint8 &pValue) override
    {
        if (!fOpen)
            return false;
        {
            std::lock_guard lock(fLock);
            // Paced like a line: what the panel answers during a poll is read at the next
            // one. A poll ends at the first read that finds nothing.
            if (fLine.isEmpty() && fPanel && !(fPaced && fTakenThisPoll)) {
                fLine = fPanel->Take(4096);
                fTakenThisPoll = true;
            }
            if (!fLine.isEmpty()) {
                pValue = quint8(fLine.front());
                fLine.remove(0, 1);
                fByteReadError = WinCode::Success;
                return true;
            }
        }
        fTakenThisPoll = false;
        fByteReadError = fReadFailure ? fReadFailure : NothingReadCode();
        return false;
    }

    bool Write(const quint8 *pData, quint32 pBytesToWrite, quint32 &pBytesWritten) override
    {
        pBytesWritten = 0;
        if (!fOpen) {
            fLastError = WinCode::InvalidHandle;
            return false;
        }
        if (fWriteFailure) {
            fLastError = fWriteFailure;
            return false;
        }
        const QByteArray bytes(reinterpret_cast<const char *>(pData), qsizetype(pBytesToWrite));
        fWritten += bytes;
        ++fWrites;
        if (fPanel)
            fPanel->Receive(bytes);
        pBytesWritten = pBytesToWrite;
        fLastError = WinCode::Success;
        return true;
    }

    // Bytes put on the line for the transport to read.
    void Inject(const QByteArray &pBytes)
    {
        std::lock_guard lock(fLock);
        fLine += pBytes;
    }

    // The panel's answer is read at the next poll, not inside the poll that wrote.
    bool fPaced = false;
    bool fOpenable = true;
    bool fOpen = false;
    int fOpenCount = 0;
    quint32 fWriteFailure = 0; // every write fails with this code
    quint32 fReadFailure = 0;  // a read step that finds nothing reports this code
    QByteArray fWritten;
    int fWrites = 0;

private:
    tSimulatedPanel *fPanel;
    std::mutex fLock;
    QByteArray fLine;
    bool fTakenThisPoll = false;
};
