#pragma once
// A fake USB bus under umockdev: devices with real descriptors in a mock sysfs and /dev, and an
// ioctl handler per device node that answers the usbdevfs requests libusb's Linux backend makes.
// A panel device's bulk OUT transfers go to a simulated panel and its bulk IN transfers carry
// the panel's answers, so the program's real libusb code path carries the frames.
//
// The process must run with libumockdev-preload in LD_PRELOAD (see UsbTestMain.cpp). Build
// the bus and its first devices before the code under test initialises libusb, and let that
// code release libusb before the bus is destroyed.
#include "Comms/SimulatedPanel.h"

#include <QByteArray>
#include <QString>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

struct tFakeDeviceSetup {
    quint16 fVendorID = 0x283D;
    quint16 fProductID = 0x1234;
    int fPort = 1; // the hub port: the device's place on the bus
    // The bulk pair sits on this interface; interface 0 before it has an interrupt endpoint only.
    int fBulkInterface = 0;
    quint8 fInEndpoint = 0x81;
    quint8 fOutEndpoint = 0x01;
    int fPacketSize = 64;
    // String descriptors (index 1, 2, 3); empty means none.
    QString fManufacturer;
    QString fProduct;
    QString fSerialNumber;
};

class tFakeUsbDevice {
public:
    tFakeUsbDevice(const tFakeDeviceSetup &pSetup, int pDevNum);
    ~tFakeUsbDevice();

    tSimulatedPanel &Panel() { return fPanel; }
    const tFakeDeviceSetup &Setup() const { return fSetup; }
    QString SysPath() const { return fSysPath; }
    QString DevNode() const;

    // Bulk OUT transfers complete with one byte fewer than they carried.
    void SetShortWrites(bool pValue);
    // Interfaces claimed so far, in order.
    std::vector<int> Claimed() const;
    // Buffer lengths of the bulk IN transfers submitted so far.
    std::vector<int> InLengths() const;
    bool Gone() const;

private:
    friend class tFakeUsbBus;
    struct tUrb {
        UMockdevIoctlClient *fClient;
        UMockdevIoctlData *fData; // referenced
    };

    QByteArray Descriptors() const;
    static int HandleIoctl(UMockdevIoctlBase *pHandler, UMockdevIoctlClient *pClient, void *pSelf);
    static void ClientVanished(UMockdevIoctlBase *pHandler, UMockdevIoctlClient *pClient, void *pSelf);
    void Handle(UMockdevIoctlClient *pClient);
    void Submit(UMockdevIoctlClient *pClient);
    void Reap(UMockdevIoctlClient *pClient);
    void Discard(UMockdevIoctlClient *pClient);
    void AnswerControl(struct usbdevfs_urb *pUrb);
    void FillWaitingReads();
    void Unplug();

    tFakeDeviceSetup fSetup;
    int fDevNum;
    QString fSysPath;
    tSimulatedPanel fPanel;
    UMockdevIoctlBase *fHandler = nullptr;

    mutable std::mutex fLock;
    std::list<tUrb> fWaitingReads;
    std::list<tUrb> fCompleted;
    bool fGone = false;
    bool fShortWrites = false;
    std::vector<int> fClaimed;
    std::vector<int> fInLengths;
};

class tFakeUsbBus {
public:
    tFakeUsbBus();
    ~tFakeUsbBus();

    // Plugs a device in (an "add" event for code that is already watching the bus).
    tFakeUsbDevice &Plug(const tFakeDeviceSetup &pSetup = {});
    // Pulls a device out: its node answers every request with ENODEV, waiting reads fail.
    void Unplug(tFakeUsbDevice &pDevice);

private:
    UMockdevTestbed *fTestbed = nullptr;
    QString fRoot;
    int fNextDevNum = 2;
    std::vector<std::unique_ptr<tFakeUsbDevice>> fDevices;
};
