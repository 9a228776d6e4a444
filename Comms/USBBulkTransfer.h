#pragma once
// A panel's own USB port, seen through libusb: tUSBBulkTransfer is one panel (its bulk IN
// endpoint is the read pipe, its bulk OUT endpoint the write pipe), tUSBBulkTransferList
// finds the panels on the bus, names them "USB Port 1", "USB Port 2", ... and keeps the list
// in step with what is plugged in.
#include "Comms/PanelConnection.h"

#include <QString>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;
struct libusb_transfer;

// One libusb session, shared by a device list and its entries; opened on first use so that
// nothing touches the bus before the first enumeration.
class tUSBContext {
public:
    tUSBContext() = default;
    tUSBContext(const tUSBContext &) = delete;
    tUSBContext &operator=(const tUSBContext &) = delete;
    ~tUSBContext();

    // nullptr when libusb cannot be initialised; pError then holds the libusb code.
    libusb_context *Get(int &pError);
    // Runs whatever transfer completions are due, without waiting.
    void PumpEvents();
    // Runs transfer completions for at most pMilliseconds.
    void PumpEvents(int pMilliseconds);

private:
    libusb_context *fContext = nullptr;
};

class tUSBBulkTransfer : public tPanelConnection {
public:
    // A write that has not gone out after this long fails with WinCode::WaitTimeout.
    static constexpr unsigned cWriteTimeoutMs = 2000;
    static constexpr int cFrameLimit = 2048;

    tUSBBulkTransfer(const QString &pDeviceName, std::shared_ptr<tUSBContext> pContext, libusb_device *pDevice);
    ~tUSBBulkTransfer() override;

    // Opens the device, claims the interface that has a bulk IN and a bulk OUT endpoint and
    // keeps one read submitted on the IN endpoint. Success shows in IsOpen; a failure leaves
    // its code in LastError.
    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return fHandle != nullptr; }
    bool GetByte(quint8 &pValue) override;
    bool Write(const quint8 *pData, quint32 pBytesToWrite, quint32 &pBytesWritten) override;

    // Where the device sits on the bus ("usb:<bus>-<port>.<port>..."): stays the same while it
    // stays plugged into the same port.
    const QString &DeviceName() const { return fDeviceName; }
    int BufferSize() const { return fBufferSize; }
    void SetBufferSize(int pValue) { fBufferSize = pValue; }
    // Whole packets of the endpoints up to the 2048-byte frame limit; known once open.
    int ReadMaxTransferSize() const { return fReadMaxTransferSize; }
    int WriteMaxTransferSize() const { return fWriteMaxTransferSize; }
    // Enumeration mark: set before a device check, cleared when the device is found again.
    bool Checking() const { return fChecking; }
    void SetChecking(bool pValue) { fChecking = pValue; }

    // The device found by the latest enumeration; taken only while closed.
    void SetDevice(libusb_device *pDevice);

private:
    static void InCallback(libusb_transfer *pTransfer);
    void InCompleted(libusb_transfer *pTransfer);
    bool TakeByte(quint8 &pValue);
    // Submits the read; under fRxLock. Returns the libusb code.
    int SubmitRead();
    void ReleaseHandle();

    QString fDeviceName;
    std::shared_ptr<tUSBContext> fContext;
    libusb_device *fDevice = nullptr;
    libusb_device_handle *fHandle = nullptr;
    int fInterface = -1;
    unsigned char fInEndpoint = 0;
    unsigned char fOutEndpoint = 0;
    int fBufferSize = 65536;
    int fReadMaxTransferSize = cFrameLimit;
    int fWriteMaxTransferSize = cFrameLimit;
    bool fChecking = false;

    // Shared with the transfer completion, which may run on any thread that handles events.
    std::mutex fRxLock;
    libusb_transfer *fInTransfer = nullptr;
    bool fInFlight = false;
    bool fClosing = false;
    quint32 fReadFailure = 0;
    std::deque<quint8> fReceived;
};

class tUSBBulkTransferList {
public:
    tUSBBulkTransferList();
    tUSBBulkTransferList(const tUSBBulkTransferList &) = delete;
    tUSBBulkTransferList &operator=(const tUSBBulkTransferList &) = delete;
    ~tUSBBulkTransferList();

    // Enumerates the panels present: keeps the entries found again, adds new ones, frees the
    // entries whose device has gone (an open entry stays until it is closed). Returns the
    // number of entries.
    int CheckInfo();

    int NoDevices() const { return int(fEntries.size()); }
    tUSBBulkTransfer *GetEntry(int pIndex) const { return fEntries.at(size_t(pIndex)).get(); }
    tUSBBulkTransfer *GetEntryByName(const QString &pDeviceName) const;
    int IndexOf(const tPanelConnection *pEntry) const;
    // The prefix, a blank and the first number from 1 that no entry bears as its name.
    QString NextName() const;
    // Names the entry with NextName and appends it; returns its index.
    int Add(std::unique_ptr<tUSBBulkTransfer> pEntry);

    int USBMaxDevices() const { return fUSBMaxDevices; }
    void SetUSBMaxDevices(int pValue) { fUSBMaxDevices = pValue; }
    quint16 VendorIDMain() const { return fVendorIDMain; }
    void SetVendorIDMain(quint16 pValue) { fVendorIDMain = pValue; }
    quint16 ProductIDMain() const { return fProductIDMain; }
    void SetProductIDMain(quint16 pValue) { fProductIDMain = pValue; }
    quint16 VendorIDDev() const { return fVendorIDDev; }
    void SetVendorIDDev(quint16 pValue) { fVendorIDDev = pValue; }
    quint16 ProductIDDev() const { return fProductIDDev; }
    void SetProductIDDev(quint16 pValue) { fProductIDDev = pValue; }
    const QString &ChildPrefix() const { return fChildPrefix; }
    void SetChildPrefix(const QString &pValue) { fChildPrefix = pValue; }
    bool AllowDev() const { return fAllowDev; }
    void SetAllowDev(bool pValue) { fAllowDev = pValue; }

    // Whether a device with these identifiers is a panel this list accepts.
    bool Accepts(quint16 pVendorID, quint16 pProductID) const;

private:
    int fUSBMaxDevices = 32;
    quint16 fVendorIDMain = 0x283D;
    quint16 fProductIDMain = 0x1234;
    quint16 fVendorIDDev = 0x8765;
    quint16 fProductIDDev = 0x1234;
    QString fChildPrefix = QStringLiteral("USB Port");
    bool fAllowDev = false;
    std::shared_ptr<tUSBContext> fContext;
    std::vector<std::unique_ptr<tUSBBulkTransfer>> fEntries;
};
