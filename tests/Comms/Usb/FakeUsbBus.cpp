// umockdev's headers come before any Qt header: GLib uses "signals" as a name.
#include <umockdev.h> // declares itself extern "C"
#include <linux/ioctl.h>
#include <linux/usbdevice_fs.h>

#include "Comms/Usb/FakeUsbBus.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstddef>
#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Imitates USB devices on a umockdev testbed by answering the usbfs ioctls that a client such as
// libusb sends. Plugging writes a device node, attaches the ioctl handler and announces the
// device; after that, requests arrive through Handle. A submitted transfer goes to the completed
// list, or to the waiting list if it is a bulk read, and a later reap hands it back. Waiting reads
// are filled at reap time from the simulated panel. One lock per device guards both lists, the
// unplugged flag and the records kept for tests.
QByteArray Le16(int pValue)
{
    QByteArray bytes;
    bytes.append(char(pValue & 0xFF)).append(char((pValue >> 8) & 0xFF));
    return bytes;
}

// Builds the seven-byte endpoint descriptor. Type 3 is interrupt and gets a polling interval of
// 10; the bulk type 2 gets 0. In the address, the top bit marks the direction towards the host.
QByteArray Endpoint(quint8 pAddress, quint8 pType, int pPacketSize)
{
    QByteArray bytes;
    bytes.append(char(7)).append(char(5)).append(char(pAddress)).append(char(pType));
    bytes += Le16(pPacketSize);
    bytes.append(char(pType == 3 ? 10 : 0));
    return bytes;
}

// Builds the nine-byte interface descriptor with alternate setting 0 and the vendor-specific class
// 0xFF. The endpoint count must match the number of endpoint descriptors appended after it.
QByteArray Interface(int pNumber, int pEndpoints)
{
    QByteArray bytes;
    bytes.append(char(9)).append(char(4)).append(char(pNumber)).append(char(0)).append(char(pEndpoints));
    bytes.append(char(0xFF)).append(char(0)).append(char(0)).append(char(0));
    return bytes;
}

// The length byte counts the two header bytes plus two for each UTF-16 unit, so "QX" gives 6, 3
// and then four text bytes. One byte of length limits the text to 126 units.
QByteArray StringDescriptor(const QString &pText)
{
    QByteArray bytes;
    bytes.append(char(2 + 2 * pText.size())).append(char(3));
    for (const QChar c : pText)
        bytes += Le16(c.unicode());
    return bytes;
}

} // namespace

// ---- tFakeUsbDevice ---------------------------------------------------------------------

tFakeUsbDevice::tFakeUsbDevice(const tFakeDeviceSetup &pSetup, int pDevNum) : fSetup(pSetup), fDevNum(pDevNum)
{
    fHandler = umockdev_ioctl_base_new();
    // The signals carry this object as plain user data, which the static handlers cast back; the
    // destructor must therefore disconnect them.
    g_signal_connect(fHandler, "handle-ioctl", G_CALLBACK(&tFakeUsbDevice::HandleIoctl), this);
    g_signal_connect(fHandler, "client-vanished", G_CALLBACK(&tFakeUsbDevice::ClientVanished), this);
}

tFakeUsbDevice::~tFakeUsbDevice()
{
    g_signal_handlers_disconnect_by_data(fHandler, this);
    std::lock_guard lock(fLock);
    // Each listed transfer owns one reference to its data, so those still in the lists are
    // released here.
    for (auto *list : {&fWaitingReads, &fCompleted})
        for (const tUrb &urb : *list)
            g_object_unref(urb.fData);
    g_object_unref(fHandler);
}

QString tFakeUsbDevice::DevNode() const
{
    // The number is padded to three digits as usbfs names its nodes: device 7 becomes
    // /dev/bus/usb/001/007.
    return QStringLiteral("/dev/bus/usb/001/%1").arg(fDevNum, 3, 10, QLatin1Char('0'));
}

QByteArray tFakeUsbDevice::Descriptors() const
{
    QByteArray device;
    device.append(char(18)).append(char(1)) += Le16(0x0200);
    device.append(char(0)).append(char(0)).append(char(0)).append(char(64));
    device += Le16(fSetup.fVendorID);
    device += Le16(fSetup.fProductID);
    device += Le16(0x0600); // bcdDevice
    // Index 0 tells the host there is no such string. Indexes 1, 2 and 3 must agree with the
    // lookup in AnswerControl.
    device.append(char(fSetup.fManufacturer.isEmpty() ? 0 : 1));
    device.append(char(fSetup.fProduct.isEmpty() ? 0 : 2));
    device.append(char(fSetup.fSerialNumber.isEmpty() ? 0 : 3));
    device.append(char(1));

    QByteArray interfaces;
    // Interfaces before the bulk one carry only an interrupt endpoint.
    for (int i = 0; i < fSetup.fBulkInterface; ++i)
        interfaces += Interface(i, 1) + Endpoint(quint8(0x85 + i), 3, 8);
    interfaces += Interface(fSetup.fBulkInterface, 3);
    interfaces += Endpoint(0x84, 3, 8); // an interrupt endpoint before the bulk pair
    interfaces += Endpoint(fSetup.fInEndpoint, 2, fSetup.fPacketSize);
    interfaces += Endpoint(fSetup.fOutEndpoint, 2, fSetup.fPacketSize);

    QByteArray config;
    // The total covers this nine-byte header and everything after it. With the bulk interface at 0
    // that is 9 + 9 + 3 * 7 = 39; each interface before it adds 9 + 7 = 16.
    config.append(char(9)).append(char(2)) += Le16(9 + int(interfaces.size()));
    // Interfaces are numbered from 0, so the count is one more than the bulk interface's number.
    // The last byte is in units of 2 mA, so 50 declares 100 mA.
    config.append(char(fSetup.fBulkInterface + 1)).append(char(1)).append(char(0)).append(char(0x80)).append(char(50));
    // The device descriptor must come first with its 18 bytes, because AnswerControl splits the
    // result there.
    return device + config + interfaces;
}

void tFakeUsbDevice::SetShortWrites(bool pValue)
{
    std::lock_guard lock(fLock);
    fShortWrites = pValue;
}

// Returns a copy made under the lock, so a test can examine it while requests are still being
// handled.
std::vector<int> tFakeUsbDevice::Claimed() const
{
    std::lock_guard lock(fLock);
    return fClaimed;
}

std::vector<int> tFakeUsbDevice::InLengths() const
{
    std::lock_guard lock(fLock);
    return fInLengths;
}

bool tFakeUsbDevice::Gone() const
{
    std::lock_guard lock(fLock);
    return fGone;
}

void tFakeUsbDevice::Unplug()
{
    std::lock_guard lock(fLock);
    // Only the flag changes here. Reads still waiting are finished with an error at the next reap.
    fGone = true;
}

int tFakeUsbDevice::HandleIoctl(UMockdevIoctlBase *, UMockdevIoctlClient *pClient, void *pSelf)
{
    static_cast<tFakeUsbDevice *>(pSelf)->Handle(pClient);
    return TRUE; // every request is completed here
}

// Drops the transfers of a client that has closed the node. Nobody will reap them, and keeping
// them would hold their references and a pointer to a client that is gone.
void tFakeUsbDevice::ClientVanished(UMockdevIoctlBase *, UMockdevIoctlClient *pClient, void *pSelf)
{
    auto *self = static_cast<tFakeUsbDevice *>(pSelf);
    std::lock_guard lock(self->fLock);
    for (auto *list : {&self->fWaitingReads, &self->fCompleted})
        list->remove_if([&](const tUrb &pUrb) {
            if (pUrb.fClient != pClient)
                return false;
            g_object_unref(pUrb.fData);
            return true;
        });
}

void tFakeUsbDevice::Handle(UMockdevIoctlClient *pClient)
{
    const gulong request = umockdev_ioctl_client_get_request(pClient);
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(pClient);
    // The three transfer requests are dispatched before the unplugged check because they deal with
    // that state themselves: finished transfers can still be reaped after the device has gone.
    if (request == USBDEVFS_SUBMITURB)
        return Submit(pClient);
    if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY)
        return Reap(pClient);
    if (request == USBDEVFS_DISCARDURB)
        return Discard(pClient);
    if (Gone()) {
        umockdev_ioctl_client_complete(pClient, -1, ENODEV);
        return;
    }
    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        // The argument is a pointer in the client's memory; resolving it gives a local block to
        // write the flags into. They include reaping after disconnect, which Reap supports.
        UMockdevIoctlData *caps = umockdev_ioctl_data_resolve(arg, 0, sizeof(guint32), nullptr);
        *reinterpret_cast<guint32 *>(caps->data) =
            USBDEVFS_CAP_BULK_SCATTER_GATHER | USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM
            | USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
        umockdev_ioctl_client_complete(pClient, 0, 0);
        g_object_unref(caps);
        return;
    }
    case USBDEVFS_CLAIMINTERFACE: {
        UMockdevIoctlData *number = umockdev_ioctl_data_resolve(arg, 0, sizeof(unsigned int), nullptr);
        const int interface = int(*reinterpret_cast<unsigned int *>(number->data));
        g_object_unref(number);
        {
            std::lock_guard lock(fLock);
            // Claims add up: releasing an interface does not remove its entry, so Claimed gives
            // the history and not the present state.
            fClaimed.push_back(interface);
        }
        umockdev_ioctl_client_complete(pClient, 0, 0);
        return;
    }
    // These requests change nothing in the fake; reporting success is enough for the client to go
    // on.
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP:
    case USBDEVFS_RESET:
        umockdev_ioctl_client_complete(pClient, 0, 0);
        return;
    case USBDEVFS_IOCTL:
    case USBDEVFS_GETDRIVER:
        umockdev_ioctl_client_complete(pClient, -1, ENODATA); // no kernel driver attached
        return;
    default:
        umockdev_ioctl_client_complete(pClient, -1, ENOTTY);
        return;
    }
}

void tFakeUsbDevice::Submit(UMockdevIoctlClient *pClient)
{
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(pClient);
    UMockdevIoctlData *data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
    auto *urb = reinterpret_cast<usbdevfs_urb *>(data->data);
    // Resolving the buffer through the transfer's own data makes it a child of that data and lets
    // the transfer's buffer pointer be used locally, as AnswerControl and FillWaitingReads do.
    UMockdevIoctlData *buffer = umockdev_ioctl_data_resolve(data, offsetof(usbdevfs_urb, buffer),
                                                            gsize(urb->buffer_length), nullptr);
    std::unique_lock lock(fLock);
    // Nothing has been stored yet on this path, so both references are released before the
    // refusal.
    if (fGone) {
        lock.unlock();
        g_object_unref(buffer);
        g_object_unref(data);
        umockdev_ioctl_client_complete(pClient, -1, ENODEV);
        return;
    }
    tUrb entry{pClient, data}; // the reference moves into the lists
    if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == fSetup.fOutEndpoint) {
        // Copied while the lock is held, because the panel receives the bytes after it is
        // released, when the transfer may already be reaped.
        const QByteArray bytes(reinterpret_cast<const char *>(buffer->data), urb->buffer_length);
        // With short writes on, a write of 10 bytes reports 9 and an empty one still reports 0.
        // The panel gets the full bytes either way.
        urb->actual_length = fShortWrites && urb->buffer_length > 0 ? urb->buffer_length - 1 : urb->buffer_length;
        urb->status = 0;
        fCompleted.push_back(entry);
        lock.unlock();
        fPanel.Receive(bytes);
    } else if (urb->type == USBDEVFS_URB_TYPE_BULK && urb->endpoint == fSetup.fInEndpoint) {
        fInLengths.push_back(urb->buffer_length);
        // The submission succeeds at once, but the read stays here until Reap finds something to
        // put in it or the client discards it.
        fWaitingReads.push_back(entry);
        lock.unlock();
    } else if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        AnswerControl(urb);
        fCompleted.push_back(entry);
        lock.unlock();
    } else {
        lock.unlock();
        g_object_unref(buffer);
        g_object_unref(data);
        umockdev_ioctl_client_complete(pClient, -1, EINVAL);
        return;
    }
    g_object_unref(buffer); // kept alive by its parent
    umockdev_ioctl_client_complete(pClient, 0, 0);
}

// Standard descriptor requests are answered from the device's descriptors; vendor requests
// (the lead library's settings) succeed; anything else stalls.
void tFakeUsbDevice::AnswerControl(usbdevfs_urb *pUrb)
{
    // A control buffer starts with the eight-byte setup packet, its two-byte numbers low byte
    // first; the answer goes straight after it.
    auto *setup = static_cast<unsigned char *>(pUrb->buffer);
    const int requestType = setup[0];
    const int request = setup[1];
    const int value = setup[2] | (setup[3] << 8);
    const int length = setup[6] | (setup[7] << 8);
    pUrb->status = 0;
    pUrb->actual_length = 0;
    QByteArray answer;
    // This is the standard request to read a descriptor. The value holds the type in the high byte
    // and the index in the low one: 0x0302 asks for string 2, the product name.
    if (requestType == 0x80 && request == 6) {
        const int type = value >> 8;
        const int index = value & 0xFF;
        const QByteArray all = Descriptors();
        if (type == 1)
            answer = all.left(18);
        else if (type == 2)
            answer = all.mid(18);
        else if (type == 3 && index == 0)
            answer = QByteArray("\x04\x03\x09\x04", 4);
        else if (type == 3 && index >= 1 && index <= 3)
            answer = StringDescriptor(index == 1 ? fSetup.fManufacturer
                                                 : index == 2 ? fSetup.fProduct : fSetup.fSerialNumber);
        else
            pUrb->status = -EPIPE;
    } else if ((requestType & 0x60) == 0x40) {
        // A vendor request that reads gets zero bytes of the requested length; one that writes
        // succeeds with no data.
        if (requestType & 0x80)
            answer = QByteArray(length, '\0');
    } else {
        pUrb->status = -EPIPE;
    }
    // The host may ask for less than there is. Reading just the nine-byte configuration header
    // still shows the total length, from which it can ask for the whole.
    answer = answer.left(length);
    std::memcpy(setup + 8, answer.constData(), size_t(answer.size()));
    pUrb->actual_length = int(answer.size());
}

// The caller must hold the lock. Reads are served oldest first. For other devices the loop stops
// when the panel has no more output, and the remaining reads keep waiting.
void tFakeUsbDevice::FillWaitingReads()
{
    // A lead's chip answers every read at once with its two status bytes.
    const bool lead = fSetup.fVendorID == 0x0403;
    while (!fWaitingReads.empty() && (lead || fGone || fPanel.HasOutput())) {
        const tUrb entry = fWaitingReads.front();
        fWaitingReads.pop_front();
        auto *urb = reinterpret_cast<usbdevfs_urb *>(entry.fData->data);
        // After an unplug every waiting read is finished with a shutdown error and no data,
        // whether or not the panel still has output.
        if (fGone) {
            urb->status = -ESHUTDOWN;
            urb->actual_length = 0;
        } else {
            // Take is given the size of the read. For a lead the panel's output is left alone.
            QByteArray bytes = lead ? QByteArray("\x01\x60", 2) : fPanel.Take(urb->buffer_length);
            std::memcpy(urb->buffer, bytes.constData(), size_t(bytes.size()));
            urb->status = 0;
            urb->actual_length = int(bytes.size());
        }
        fCompleted.push_back(entry);
    }
}

void tFakeUsbDevice::Reap(UMockdevIoctlClient *pClient)
{
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(pClient);
    std::unique_lock lock(fLock);
    // Waiting reads are filled here and nowhere else, so panel output that comes after a read was
    // submitted is delivered when the client next reaps.
    FillWaitingReads();
    // Several clients can share the device. Each gets its own transfers, in the order they were
    // completed.
    auto found = std::find_if(fCompleted.begin(), fCompleted.end(),
                              [&](const tUrb &pUrb) { return pUrb.fClient == pClient; });
    // EAGAIN tells the client that nothing is finished yet. ENODEV comes only once its completed
    // transfers have all been handed over.
    if (found == fCompleted.end()) {
        const bool gone = fGone;
        lock.unlock();
        umockdev_ioctl_client_complete(pClient, -1, gone ? ENODEV : EAGAIN);
        return;
    }
    // Copied before the erase, which makes the iterator invalid.
    const tUrb entry = *found;
    fCompleted.erase(found);
    lock.unlock();
    UMockdevIoctlData *slot = umockdev_ioctl_data_resolve(arg, 0, sizeof(gpointer), nullptr);
    // Tells the client which of its transfers is finished by setting its pointer to that one.
    umockdev_ioctl_data_set_ptr(slot, 0, entry.fData);
    umockdev_ioctl_client_complete(pClient, 0, 0);
    g_object_unref(slot);
    // Gives up the reference that the list held since Submit.
    g_object_unref(entry.fData);
}

void tFakeUsbDevice::Discard(UMockdevIoctlClient *pClient)
{
    UMockdevIoctlData *arg = umockdev_ioctl_client_get_arg(pClient);
    // The client names the transfer by its address in its own memory, so it is compared with the
    // client address kept with the data.
    const gulong address = *reinterpret_cast<gulong *>(arg->data);
    std::unique_lock lock(fLock);
    auto found = std::find_if(fWaitingReads.begin(), fWaitingReads.end(), [&](const tUrb &pUrb) {
        return pUrb.fClient == pClient && pUrb.fData->client_addr == address;
    });
    // A transfer that is already completed is no longer waiting, so discarding it fails, but it
    // can still be reaped.
    if (found == fWaitingReads.end()) {
        lock.unlock();
        umockdev_ioctl_client_complete(pClient, -1, EINVAL);
        return;
    }
    auto *urb = reinterpret_cast<usbdevfs_urb *>(found->fData->data);
    // A discarded read is not dropped: it moves to the completed list marked as cancelled, and the
    // client collects it by reaping. It is copied there before the erase invalidates the iterator.
    urb->status = -ENOENT;
    urb->actual_length = 0;
    fCompleted.push_back(*found);
    fWaitingReads.erase(found);
    lock.unlock();
    umockdev_ioctl_client_complete(pClient, 0, 0);
}

// ---- tFakeUsbBus ------------------------------------------------------------------------

tFakeUsbBus::tFakeUsbBus()
{
    fTestbed = umockdev_testbed_new();
    gchar *root = umockdev_testbed_get_root_dir(fTestbed);
    fRoot = QString::fromLocal8Bit(root);
    g_free(root);
}

tFakeUsbBus::~tFakeUsbBus()
{
    // Handlers are detached while the testbed still exists. The devices that own them are
    // destroyed last.
    for (auto &device : fDevices)
        umockdev_testbed_detach_ioctl(fTestbed, device->DevNode().toLocal8Bit().constData(), nullptr);
    g_object_unref(fTestbed);
    fDevices.clear();
}

tFakeUsbDevice &tFakeUsbBus::Plug(const tFakeDeviceSetup &pSetup)
{
    // Numbers count upwards and are not reused, so a device plugged in again gets a new node.
    auto device = std::make_unique<tFakeUsbDevice>(pSetup, fNextDevNum++);
    const QString node = device->DevNode();
    const QByteArray descriptors = device->Descriptors();

    // The node exists and answers before the device is announced.
    QDir().mkpath(fRoot + QStringLiteral("/dev/bus/usb/001"));
    QFile file(fRoot + node);
    if (!file.open(QIODevice::WriteOnly) || file.write(descriptors) != descriptors.size())
        throw std::runtime_error("cannot write the fake device node");
    file.close();
    GError *error = nullptr;
    if (!umockdev_testbed_attach_ioctl(fTestbed, node.toLocal8Bit().constData(), device->fHandler, &error)) {
        // The message is copied first, because clearing the error frees its text.
        const std::string message = error ? error->message : "attach failed";
        g_clear_error(&error);
        throw std::runtime_error(message);
    }

    // Bus 1 and the port make the kernel-style name: port 2 gives "1-2".
    const QByteArray name = QStringLiteral("1-%1").arg(pSetup.fPort).toLatin1();
    const QByteArray busnum("1\n");
    const QByteArray devnum = QByteArray::number(device->fDevNum) + '\n';
    // The IDs are written as four hex digits without a prefix, so 0x0403 becomes "0403".
    const QByteArray vendor = QByteArray::number(pSetup.fVendorID, 16).rightJustified(4, '0') + '\n';
    const QByteArray product = QByteArray::number(pSetup.fProductID, 16).rightJustified(4, '0') + '\n';
    // Minor numbers of USB nodes start at 0 while device numbers start at 1, so device 5 on bus 1
    // is 189:4.
    const QByteArray dev = "189:" + QByteArray::number(device->fDevNum - 1) + '\n';
    const QByteArray devName = node.toLatin1();
    // Names and values alternate up to the closing null. The array holds bare pointers, so the
    // byte arrays above must live until the device has been added.
    const gchar *attributes[] = {"busnum", busnum.constData(), "devnum", devnum.constData(),
                                 "idVendor", vendor.constData(), "idProduct", product.constData(),
                                 "speed", "480\n", "bConfigurationValue", "1\n",
                                 "bNumConfigurations", "1\n", "dev", dev.constData(), nullptr};
    const QByteArray devNameProperty = devName;
    const QByteArray devNumProperty = QByteArray::number(device->fDevNum).rightJustified(3, '0');
    const gchar *properties[] = {"DEVNAME", devNameProperty.constData(), "DEVTYPE", "usb_device",
                                 "BUSNUM",  "001",                       "DEVNUM",  devNumProperty.constData(),
                                 nullptr};
    gchar *sysPath = umockdev_testbed_add_devicev(fTestbed, "usb", ("usb1/" + name).constData(), nullptr,
                                                  const_cast<gchar **>(attributes), const_cast<gchar **>(properties));
    device->fSysPath = QString::fromLocal8Bit(sysPath);
    g_free(sysPath);
    // Written as binary with an explicit length, since descriptors contain zero bytes that would
    // end a text attribute.
    umockdev_testbed_set_attribute_binary(fTestbed, device->fSysPath.toLocal8Bit().constData(), "descriptors",
                                          reinterpret_cast<guint8 *>(const_cast<char *>(descriptors.constData())),
                                          int(descriptors.size()));
    // Announced again now that the descriptors are there: a watcher that looked too early
    // finds the device this time.
    umockdev_testbed_uevent(fTestbed, device->fSysPath.toLocal8Bit().constData(), "add");
    // The list holds pointers, so the returned reference stays valid when later devices make the
    // list grow.
    fDevices.push_back(std::move(device));
    return *fDevices.back();
}

void tFakeUsbBus::Unplug(tFakeUsbDevice &pDevice)
{
    // The flag is set before the event goes out, so a watcher that reacts at once already finds
    // the device gone. The object itself stays in the list until the bus is destroyed, and the
    // caller's reference remains usable.
    pDevice.Unplug();
    // The removal is announced while the device still has its sysfs entry, which the next call
    // deletes.
    umockdev_testbed_uevent(fTestbed, pDevice.SysPath().toLocal8Bit().constData(), "remove");
    umockdev_testbed_remove_device(fTestbed, pDevice.SysPath().toLocal8Bit().constData());
}
