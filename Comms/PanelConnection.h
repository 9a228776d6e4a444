#pragma once
// One connection to a panel as the framed transport uses it: opened and closed, read one
// byte at a time without blocking, written a whole frame at a time. Failures are reported
// as Windows-style codes (Comms/WinCodes.h).
#include "Platform/KovObject.h"

#include <QString>
#include <QtGlobal>
#include <atomic>

class tPanelConnection : public TObject {
public:
    ~tPanelConnection() override = default;

    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // One non-blocking read step: True with a byte, else False with ByteReadError telling
    // why (IoPending or IoIncomplete while nothing has arrived, or a failure code).
    virtual bool GetByte(quint8 &pValue) = 0;
    // Writes all pBytesToWrite bytes; only a complete write succeeds. LastError is 0 after
    // success, else the failure code.
    virtual bool Write(const quint8 *pData, quint32 pBytesToWrite, quint32 &pBytesWritten) = 0;

    quint32 LastError() const { return fLastError; }
    quint32 ByteReadError() const { return fByteReadError; }

    const QString &Name() const { return fName; }
    void SetName(const QString &pName) { fName = pName; }

    // How a read that is still outstanding reports itself: WaitTimeout with the option,
    // IoIncomplete without it.
    bool UseWaitForSingleObject() const { return fUseWaitForSingleObject; }
    void SetUseWaitForSingleObject(bool pValue) { fUseWaitForSingleObject = pValue; }

protected:
    // The code of a read step that found nothing, following the step before it.
    quint32 NothingReadCode() const;

    std::atomic<quint32> fLastError{0};
    std::atomic<quint32> fByteReadError{0};
    QString fName;
    std::atomic<bool> fUseWaitForSingleObject{true};
};
