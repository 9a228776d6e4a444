/*
 * Moves bytes to and from USB devices over bulk endpoints with libusb, and keeps the list of
 * matching devices on the bus. Open claims an interface and submits one read; InCompleted queues
 * what arrives and submits the next read, and GetByte hands the queue out byte by byte. Callbacks
 * run while libusb events are handled, which GetByte and Close do through the shared context.
 * fRxLock guards the queue, the stored read failure and the in-flight and closing marks. CheckInfo
 * matches entries to an enumeration by bus path, so a device in the same port keeps its object and
 * name.
 */
#include "Comms/USBBulkTransfer.h"

#include "Comms/WinCodes.h"
#include "Platform/KovError.h"

#include <libusb.h>

#include <QDebug>
#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

// How long Close waits for the read it cancelled to come back.
constexpr auto cCancelWait = std::chrono::seconds(2);

// Endpoint address 0 stands for "not found yet": that address belongs to the control pipe, so a
// bulk endpoint cannot have it.
struct tBulkEndpoints {
    int fInterface = -1;
    int fAltSetting = 0;
    unsigned char fIn = 0;
    unsigned char fOut = 0;
    int fInPacketSize = 0;
    int fOutPacketSize = 0;
};

// The first interface setting that has both a bulk IN and a bulk OUT endpoint.
bool FindBulkEndpoints(libusb_device *pDevice, tBulkEndpoints &pFound)
{
    // A device that is not configured has no active configuration, so its first one is read
    // instead. Either call allocates the descriptor, which is freed below; pFound holds copied
    // numbers and outlives it.
    libusb_config_descriptor *config = nullptr;
    if (libusb_get_active_config_descriptor(pDevice, &config) != 0
        && libusb_get_config_descriptor(pDevice, 0, &config) != 0)
        return false;
    bool found = false;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        const libusb_interface &interface = config->interface[i];
        for (int a = 0; a < interface.num_altsetting && !found; ++a) {
            const libusb_interface_descriptor &setting = interface.altsetting[a];
            // Starts afresh for each alternate setting, so an IN endpoint of one setting is not
            // paired with an OUT endpoint of another, which could not be used together.
            tBulkEndpoints candidate;
            for (int e = 0; e < setting.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor &endpoint = setting.endpoint[e];
                if ((endpoint.bmAttributes & 0x03) != LIBUSB_TRANSFER_TYPE_BULK)
                    continue;
                // The low 11 bits hold the packet size; the bits above them are not part of it and
                // would inflate the transfer size.
                const int packetSize = endpoint.wMaxPacketSize & 0x07FF;
                if ((endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN) {
                    if (candidate.fIn == 0) {
                        candidate.fIn = endpoint.bEndpointAddress;
                        candidate.fInPacketSize = packetSize;
                    }
                } else if (candidate.fOut == 0) {
                    candidate.fOut = endpoint.bEndpointAddress;
                    candidate.fOutPacketSize = packetSize;
                }
            }
            if (candidate.fIn != 0 && candidate.fOut != 0) {
                candidate.fInterface = setting.bInterfaceNumber;
                candidate.fAltSetting = setting.bAlternateSetting;
                pFound = candidate;
                found = true;
            }
        }
    }
    libusb_free_config_descriptor(config);
    return found;
}

// Whole packets up to the frame limit, so that a read never ends inside a packet.
int TransferSize(int pPacketSize)
{
    // The integer division drops the partial packet: with a limit of 1000 and 64-byte packets,
    // 1000 / 64 = 15 and the size is 960. A packet larger than the limit gives 0 packets, and the
    // maximum then raises the size to one whole packet.
    if (pPacketSize <= 0)
        return tUSBBulkTransfer::cFrameLimit;
    return std::max(pPacketSize, tUSBBulkTransfer::cFrameLimit / pPacketSize * pPacketSize);
}

// Where a device sits on the bus: bus number and the chain of hub ports.
QString BusPath(libusb_device *pDevice)
{
    uint8_t ports[8];
    const int depth = libusb_get_port_numbers(pDevice, ports, int(sizeof ports));
    QString path = QStringLiteral("usb:%1-").arg(libusb_get_bus_number(pDevice));
    // Without a port chain (a root hub, or a failed query) the device address takes its place, as
    // in "usb:1-@5" against "usb:1-2.4" for port 4 of the hub in port 2. An address changes when
    // the device is plugged in again, so such an entry is not recognised afterwards.
    if (depth <= 0)
        return path + QStringLiteral("@%1").arg(libusb_get_device_address(pDevice));
    for (int i = 0; i < depth; ++i) {
        if (i > 0)
            path += u'.';
        path += QString::number(ports[i]);
    }
    return path;
}

[[noreturn]] void EnumerationFailed(int pLibusbError)
{
    throw EKovError(QStringLiteral("USB device enumeration failed, err=%1").arg(WinCode::FromLibusb(pLibusbError)));
}

} // namespace

// ---- tUSBContext ------------------------------------------------------------------------

tUSBContext::~tUSBContext()
{
    // Each transfer shares ownership of the context, so this cannot run before the transfers using
    // it have closed and dropped their device references.
    if (fContext)
        libusb_exit(fContext);
}

libusb_context *tUSBContext::Get(int &pError)
{
    pError = LIBUSB_SUCCESS;
    // The library is started at the first request. After a failure the pointer stays null, so the
    // next call tries again.
    if (!fContext) {
        pError = libusb_init(&fContext);
        if (pError != LIBUSB_SUCCESS)
            fContext = nullptr;
    }
    return fContext;
}

void tUSBContext::PumpEvents()
{
    PumpEvents(0);
}

void tUSBContext::PumpEvents(int pMilliseconds)
{
    if (!fContext)
        return;
    // The whole wait goes into the microseconds field, which must stay below one second: 50 ms
    // gives 50000, and pMilliseconds has to be under 1000. With 0 the call handles what is ready
    // and returns at once.
    timeval wait{0, pMilliseconds * 1000};
    libusb_handle_events_timeout_completed(fContext, &wait, nullptr);
}

// ---- tUSBBulkTransfer -------------------------------------------------------------------

tUSBBulkTransfer::tUSBBulkTransfer(const QString &pDeviceName, std::shared_ptr<tUSBContext> pContext,
                                   libusb_device *pDevice)
    : fDeviceName(pDeviceName), fContext(std::move(pContext)), fDevice(libusb_ref_device(pDevice))
{
}

tUSBBulkTransfer::~tUSBBulkTransfer()
{
    // Close comes first because it still needs the context, to collect the cancelled read, and the
    // device behind the handle.
    Close();
    libusb_unref_device(fDevice);
}

void tUSBBulkTransfer::SetDevice(libusb_device *pDevice)
{
    if (IsOpen() || pDevice == fDevice)
        return;
    // The new device is referenced before the old one is let go. An open connection keeps the
    // device its handle was opened on.
    libusb_ref_device(pDevice);
    libusb_unref_device(fDevice);
    fDevice = pDevice;
}

bool tUSBBulkTransfer::Open()
{
    if (IsOpen())
        return true;
    fByteReadError = 0;
    libusb_device_handle *handle = nullptr;
    int result = libusb_open(fDevice, &handle);
    if (result != LIBUSB_SUCCESS) {
        fLastError = WinCode::FromLibusb(result);
        return false;
    }
    // Must precede the claim, since libusb detaches the kernel driver while claiming and attaches
    // it again on release.
    libusb_set_auto_detach_kernel_driver(handle, 1); // not every platform can; nothing is lost
    tBulkEndpoints endpoints;
    if (!FindBulkEndpoints(fDevice, endpoints)) {
        libusb_close(handle);
        fLastError = WinCode::GeneralFailure;
        return false;
    }
    result = libusb_claim_interface(handle, endpoints.fInterface);
    if (result == LIBUSB_SUCCESS && endpoints.fAltSetting != 0)
        result = libusb_set_interface_alt_setting(handle, endpoints.fInterface, endpoints.fAltSetting);
    if (result != LIBUSB_SUCCESS) {
        libusb_close(handle);
        fLastError = WinCode::FromLibusb(result);
        return false;
    }
    // From here on the handle belongs to the object, so the failure paths below go through
    // ReleaseHandle instead of closing the local handle.
    fHandle = handle;
    fInterface = endpoints.fInterface;
    fInEndpoint = endpoints.fIn;
    fOutEndpoint = endpoints.fOut;
    fReadMaxTransferSize = TransferSize(endpoints.fInPacketSize);
    fWriteMaxTransferSize = TransferSize(endpoints.fOutPacketSize);

    fInTransfer = libusb_alloc_transfer(0);
    auto *buffer = static_cast<unsigned char *>(std::malloc(size_t(fReadMaxTransferSize)));
    if (!fInTransfer || !buffer) {
        // The buffer is not attached to the transfer yet, so ReleaseHandle would not free it.
        // Freeing null is harmless when the buffer was what failed.
        std::free(buffer);
        ReleaseHandle();
        fLastError = WinCode::GeneralFailure;
        return false;
    }
    // The timeout of 0 leaves the read pending until data arrives, it fails or it is cancelled.
    libusb_fill_bulk_transfer(fInTransfer, fHandle, fInEndpoint, buffer, fReadMaxTransferSize,
                              &tUSBBulkTransfer::InCallback, this, 0);
    // Hands the buffer to the transfer: libusb_free_transfer frees it with free, which is why it
    // comes from malloc and not new.
    fInTransfer->flags = LIBUSB_TRANSFER_FREE_BUFFER;
    {
        // The state of an earlier connection is cleared before the read is submitted, because its
        // callback may run on another thread that handles events for the shared context.
        std::lock_guard lock(fRxLock);
        fReceived.clear();
        fReadFailure = 0;
        fClosing = false;
        result = SubmitRead();
    }
    if (result != LIBUSB_SUCCESS) {
        ReleaseHandle();
        fLastError = WinCode::FromLibusb(result);
        return false;
    }
    fLastError = WinCode::Success;
    return true;
}

void tUSBBulkTransfer::Close()
{
    if (!IsOpen())
        return;
    bool inFlight = false;
    {
        std::lock_guard lock(fRxLock);
        // Set before the cancel, so that a read completing with data at this moment is not
        // submitted again. It stays set until the next Open.
        fClosing = true;
        inFlight = fInFlight;
    }
    if (inFlight)
        libusb_cancel_transfer(fInTransfer);
    const auto deadline = std::chrono::steady_clock::now() + cCancelWait;
    while (inFlight && std::chrono::steady_clock::now() < deadline) {
        // Events are handled outside the lock, because InCompleted takes it and may be called from
        // here. Cancelling merely requests the end; the read is finished once its callback has
        // cleared fInFlight.
        fContext->PumpEvents(50);
        std::lock_guard lock(fRxLock);
        inFlight = fInFlight;
    }
    if (inFlight) {
        // The cancelled read never came back: its memory must stay valid, so it is kept.
        qWarning("USB read could not be cancelled on %s", qPrintable(fDeviceName));
        // A late callback finds no object and does nothing. With fInTransfer null, ReleaseHandle
        // skips the transfer.
        fInTransfer->user_data = nullptr;
        fInTransfer = nullptr;
    }
    ReleaseHandle();
    std::lock_guard lock(fRxLock);
    fReceived.clear();
    fReadFailure = 0;
}

void tUSBBulkTransfer::ReleaseHandle()
{
    // Requires that the read is not in flight, since libusb forbids freeing a submitted transfer.
    // Also serves a half-finished Open, where either pointer may be null.
    if (fInTransfer) {
        libusb_free_transfer(fInTransfer);
        fInTransfer = nullptr;
    }
    if (fHandle) {
        libusb_release_interface(fHandle, fInterface);
        libusb_close(fHandle);
        fHandle = nullptr;
    }
}

int tUSBBulkTransfer::SubmitRead()
{
    // The caller holds fRxLock. The mark is set before submitting and taken back on failure, so it
    // is true whenever a callback is still to come.
    fInFlight = true;
    const int result = libusb_submit_transfer(fInTransfer);
    if (result != LIBUSB_SUCCESS)
        fInFlight = false;
    return result;
}

void tUSBBulkTransfer::InCallback(libusb_transfer *pTransfer)
{
    if (auto *self = static_cast<tUSBBulkTransfer *>(pTransfer->user_data))
        self->InCompleted(pTransfer);
}

void tUSBBulkTransfer::InCompleted(libusb_transfer *pTransfer)
{
    std::lock_guard lock(fRxLock);
    fInFlight = false;
    switch (pTransfer->status) {
    case LIBUSB_TRANSFER_COMPLETED:
    case LIBUSB_TRANSFER_TIMED_OUT:
        // A read that timed out can still carry data, so actual_length decides how much is queued,
        // not the buffer size.
        fReceived.insert(fReceived.end(), pTransfer->buffer, pTransfer->buffer + pTransfer->actual_length);
        if (!fClosing) {
            // Resubmitted under the lock, so that Close cannot miss it.
            const int result = SubmitRead();
            if (result != LIBUSB_SUCCESS)
                fReadFailure = WinCode::FromLibusb(result);
        }
        break;
    case LIBUSB_TRANSFER_CANCELLED:
        break;
    default: // gone, error, stall, overflow
        // No new read is submitted here; the failure waits for GetByte, which reports it after the
        // bytes already queued have been taken.
        fReadFailure = WinCode::FromTransferStatus(pTransfer->status);
        break;
    }
}

bool tUSBBulkTransfer::TakeByte(quint8 &pValue)
{
    std::lock_guard lock(fRxLock);
    if (fReceived.empty())
        return false;
    pValue = fReceived.front();
    fReceived.pop_front();
    return true;
}

// Takes a queued byte if there is one, else handles pending events once without waiting and looks
// again. False means no byte this time, with the reason in fByteReadError, so a caller polls.
// TakeByte locks for itself, so the lock is taken here after it has returned.
bool tUSBBulkTransfer::GetByte(quint8 &pValue)
{
    if (!IsOpen())
        return false;
    if (!TakeByte(pValue)) {
        fContext->PumpEvents();
        if (!TakeByte(pValue)) {
            std::lock_guard lock(fRxLock);
            if (fReadFailure != 0) {
                // Reported once; the next step submits a new read.
                fByteReadError = fReadFailure;
                fReadFailure = 0;
            } else if (!fInFlight) {
                // Restarts reading after a failure: one call reports the error, the next gets here
                // and reports IoPending if the new read was accepted.
                const int result = SubmitRead();
                fByteReadError = result == LIBUSB_SUCCESS ? WinCode::IoPending : WinCode::FromLibusb(result);
            } else {
                fByteReadError = NothingReadCode();
            }
            return false;
        }
    }
    fByteReadError = WinCode::Success;
    return true;
}

// Blocks until the data is sent, fails or cWriteTimeoutMs runs out. The count is set on failure
// too: if 64 of 100 bytes went out before the timeout, pBytesWritten is 64 and the result is
// false. An empty write succeeds without sending a packet.
bool tUSBBulkTransfer::Write(const quint8 *pData, quint32 pBytesToWrite, quint32 &pBytesWritten)
{
    pBytesWritten = 0;
    if (!IsOpen()) {
        fLastError = WinCode::InvalidHandle;
        return false;
    }
    if (pBytesToWrite == 0) {
        fLastError = WinCode::Success;
        return true;
    }
    int transferred = 0;
    // libusb takes a non-const buffer for both directions; an OUT transfer only reads it.
    const int result = libusb_bulk_transfer(fHandle, fOutEndpoint, const_cast<quint8 *>(pData), int(pBytesToWrite),
                                            &transferred, cWriteTimeoutMs);
    pBytesWritten = quint32(std::max(transferred, 0));
    if (result != LIBUSB_SUCCESS) {
        fLastError = WinCode::FromLibusb(result);
        return false;
    }
    if (pBytesWritten != pBytesToWrite) {
        fLastError = WinCode::GeneralFailure; // part of a frame is no frame
        return false;
    }
    fLastError = WinCode::Success;
    return true;
}

// ---- tUSBBulkTransferList ---------------------------------------------------------------

tUSBBulkTransferList::tUSBBulkTransferList() : fContext(std::make_shared<tUSBContext>())
{
}

tUSBBulkTransferList::~tUSBBulkTransferList() = default;

bool tUSBBulkTransferList::Accepts(quint16 pVendorID, quint16 pProductID) const
{
    // Vendor and product must match as a pair; the main vendor with the other pair's product is
    // refused.
    if (pVendorID == fVendorIDMain && pProductID == fProductIDMain)
        return true;
    return fAllowDev && pVendorID == fVendorIDDev && pProductID == fProductIDDev;
}

// Everything that can throw for a libusb error comes before the entries are touched, so such a
// failure leaves the list as it was. A descriptor that cannot be read fails the whole check, even
// for a device that would not be accepted.
int tUSBBulkTransferList::CheckInfo()
{
    int error = 0;
    libusb_context *context = fContext->Get(error);
    if (!context)
        EnumerationFailed(error);
    libusb_device **devices = nullptr;
    const ssize_t count = libusb_get_device_list(context, &devices);
    if (count < 0)
        EnumerationFailed(int(count));
    // Frees the list on every way out, exceptions included, and drops its device references. The
    // pointers in the found list are valid until then; entries that keep a device take their own
    // reference.
    std::unique_ptr<libusb_device *, void (*)(libusb_device **)> release(
        devices, [](libusb_device **pList) { libusb_free_device_list(pList, 1); });

    struct tFound {
        QString fPath;
        libusb_device *fDevice;
    };
    std::vector<tFound> found;
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor;
        const int result = libusb_get_device_descriptor(devices[i], &descriptor);
        if (result != LIBUSB_SUCCESS)
            throw EKovError(QStringLiteral("Unable to retrieve data - Error Code : %1").arg(WinCode::FromLibusb(result)));
        if (Accepts(descriptor.idVendor, descriptor.idProduct))
            found.push_back({BusPath(devices[i]), devices[i]});
    }
    // New panels are numbered in the order of their place on the bus.
    std::sort(found.begin(), found.end(), [](const tFound &a, const tFound &b) { return a.fPath < b.fPath; });

    // Marks every entry as missing; those found again are unmarked below, and the rest are removed
    // unless open. An entry kept because it was open goes at a later check, once closed.
    for (auto &entry : fEntries)
        entry->SetChecking(true);
    for (const tFound &device : found) {
        if (tUSBBulkTransfer *entry = GetEntryByName(device.fPath)) {
            entry->SetChecking(false);
            // The same port may now hold a new libusb_device, so the entry is pointed at the
            // current one.
            entry->SetDevice(device.fDevice);
        } else {
            Add(std::make_unique<tUSBBulkTransfer>(device.fPath, fContext, device.fDevice));
        }
    }
    // An open connection is in use by a transfer: it stays until it has been closed.
    std::erase_if(fEntries, [](const std::unique_ptr<tUSBBulkTransfer> &pEntry) {
        return pEntry->Checking() && !pEntry->IsOpen();
    });
    return NoDevices();
}

// Searches by bus path, not by the numbered name that NextName gives. The list keeps ownership,
// and the pointer is dead once CheckInfo removes the entry.
tUSBBulkTransfer *tUSBBulkTransferList::GetEntryByName(const QString &pDeviceName) const
{
    for (const auto &entry : fEntries)
        if (entry->DeviceName() == pDeviceName)
            return entry.get();
    return nullptr;
}

// An index holds until the next removal, which shifts the later entries down.
int tUSBBulkTransferList::IndexOf(const tPanelConnection *pEntry) const
{
    for (size_t i = 0; i < fEntries.size(); ++i)
        if (fEntries[i].get() == pEntry)
            return int(i);
    return -1;
}

// Gives the lowest free number: with 1 and 3 taken the result ends in 2, so numbers of removed
// entries are used again.
QString tUSBBulkTransferList::NextName() const
{
    for (int n = 1;; ++n) {
        const QString candidate = fChildPrefix + u' ' + QString::number(n);
        const bool taken = std::any_of(fEntries.begin(), fEntries.end(),
                                       [&](const auto &pEntry) { return pEntry->Name() == candidate; });
        if (!taken)
            return candidate;
    }
}

// The entry goes to the end whatever its number: if 1 of 1, 2, 3 was removed, the next one is
// named 1 and the order is 2, 3, 1.
int tUSBBulkTransferList::Add(std::unique_ptr<tUSBBulkTransfer> pEntry)
{
    pEntry->SetName(NextName());
    fEntries.push_back(std::move(pEntry));
    return NoDevices() - 1;
}
