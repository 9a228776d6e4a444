/*
 * Drives an FTDI serial lead through libftdi, which is loaded at run time and shared by the panels
 * that use it. Open_USB picks a lead by index or by identification, opens it and sends the line
 * settings; from then on a 10 ms timer sends fWriteBuffer, collects received bytes in fReadBuffer
 * and watches for leads coming and going. The wanted identification is held in fProgram and the
 * one shown for an open lead in fActual, and the EEPROM methods move data between these and the
 * chip. Failed library calls mostly pass through CheckStatus, which may throw, so state is usually
 * settled before it is called.
 */
#include "Comms/USBPanel.h"

#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"

#include <ftdi.h>
#include <libusb.h>

#include <algorithm>
#include <dlfcn.h>
#include <mutex>

// ---- the library, loaded at run time and shared by every lead component --------------------

class tFTDILibrary {
public:
    // Returns the library instance in use, or loads one when no panel holds any. The result is not
    // null even when loading failed; Loaded tells the difference.
    static std::shared_ptr<tFTDILibrary> Acquire();
    ~tFTDILibrary();

    // True says only that the file was loaded. A single entry may still be null, so callers test
    // the entry they need.
    bool Loaded() const { return fHandle != nullptr; }

    // The types come from ftdi.h through decltype, so a call is checked against the header
    // although nothing is linked to the library. An entry stays nullptr when the library or the
    // symbol is absent.
    decltype(&::ftdi_new) New = nullptr;
    decltype(&::ftdi_free) Free = nullptr;
    decltype(&::ftdi_usb_find_all) FindAll = nullptr;
    decltype(&::ftdi_list_free) ListFree = nullptr;
    decltype(&::ftdi_usb_get_strings) GetStrings = nullptr;
    decltype(&::ftdi_usb_get_strings2) GetStrings2 = nullptr;
    decltype(&::ftdi_usb_open_dev) OpenDev = nullptr;
    decltype(&::ftdi_usb_close) Close = nullptr;
    decltype(&::ftdi_set_baudrate) SetBaudRate = nullptr;
    decltype(&::ftdi_set_line_property2) SetLineProperty = nullptr;
    decltype(&::ftdi_setflowctrl) SetFlowCtrl = nullptr;
    decltype(&::ftdi_setflowctrl_xonxoff) SetFlowCtrlXonXoff = nullptr;
    decltype(&::ftdi_setdtr) SetDtr = nullptr;
    decltype(&::ftdi_setrts) SetRts = nullptr;
    decltype(&::ftdi_set_latency_timer) SetLatencyTimer = nullptr;
    decltype(&::ftdi_write_data) WriteData = nullptr;
    decltype(&::ftdi_read_data) ReadData = nullptr;
    decltype(&::ftdi_tciflush) PurgeRx = nullptr;
    decltype(&::ftdi_tcoflush) PurgeTx = nullptr;
    // The EEPROM entries from here on, with EepromGetStrings and the value and buffer entries, are
    // tested together by EEPROMEntries; the methods that work on the EEPROM rely on that one test.
    decltype(&::ftdi_read_eeprom) ReadEeprom = nullptr;
    decltype(&::ftdi_write_eeprom) WriteEeprom = nullptr;
    decltype(&::ftdi_eeprom_decode) EepromDecode = nullptr;
    decltype(&::ftdi_eeprom_build) EepromBuild = nullptr;
    decltype(&::ftdi_eeprom_initdefaults) EepromInitDefaults = nullptr;
    decltype(&::ftdi_eeprom_get_strings) EepromGetStrings = nullptr;
    decltype(&::ftdi_get_eeprom_value) GetEepromValue = nullptr;
    decltype(&::ftdi_set_eeprom_value) SetEepromValue = nullptr;
    decltype(&::ftdi_get_eeprom_buf) GetEepromBuf = nullptr;
    decltype(&::ftdi_set_eeprom_user_data) SetEepromUserData = nullptr;

private:
    tFTDILibrary();
    template <class F>
    void Resolve(F &pEntry, const char *pName)
    {
        // dlsym gives a null pointer for an unknown name, so an older library lacking one function
        // still loads and just that entry is unusable.
        pEntry = reinterpret_cast<F>(dlsym(fHandle, pName));
    }

    void *fHandle = nullptr;
};

namespace {

// Guards gLibrary and gLibraryFileName, which panels on different threads may reach.
std::mutex gLibraryLock;
// Weak, so that this global does not keep the library loaded: it is unloaded when the last panel
// drops its shared pointer.
std::weak_ptr<tFTDILibrary> gLibrary;
QString gLibraryFileName = QStringLiteral("libftdi1.so.2");

QString Hex4(quint16 pValue)
{
    // Pads to four digits and raises the case: 0x403 becomes "0403" and 0xdbc0 becomes "DBC0".
    return QStringLiteral("%1").arg(pValue, 4, 16, QLatin1Char('0')).toUpper();
}

quint16 FromHex(const QString &pText)
{
    bool ok = false;
    const uint value = pText.toUInt(&ok, 16);
    // Text that is not hexadecimal, or a value beyond 16 bits, gives 0 rather than an error:
    // "1FFFF" yields 0, not 0xFFFF.
    return ok && value <= 0xFFFF ? quint16(value) : 0;
}

tFTError ErrorOfStatus(int pStatus)
{
    // The result is also the key under which CheckStatus remembers a reported failure. Statuses
    // without a case share errOther, so two different unknown codes count as the same reason.
    switch (pStatus) {
    case FTStatus::InvalidHandle: return errInvalidHandle;
    case FTStatus::DeviceNotFound: return errDeviceNotFound;
    case FTStatus::DeviceNotOpened: return errDeviceNotOpenned;
    case FTStatus::IOError: return errIOError;
    case FTStatus::InsufficientResources: return errInsufficientResources;
    case FTStatus::InvalidParameter: return errInvalidParameter;
    case FTStatus::EEPROMNotProgrammed: return errUnformattedEEPROM;
    default: return errOther;
    }
}

// A negative libftdi result as a status of the lead library.
int IoStatus(int pResult)
{
    // Several libftdi calls return a byte count on success, so zero and positive results both
    // become Ok. The particular negative code is lost here.
    return pResult < 0 ? FTStatus::IOError : FTStatus::Ok;
}

} // namespace

tFTDILibrary::tFTDILibrary()
{
    // RTLD_NOW makes an unresolved dependency fail here instead of at a later call, and RTLD_LOCAL
    // keeps the library's symbols out of the lookup of other modules.
    fHandle = dlopen(gLibraryFileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    // Without a handle the entries keep their nullptr defaults, which is what the panel's methods
    // test for.
    if (!fHandle)
        return;
    Resolve(New, "ftdi_new");
    Resolve(Free, "ftdi_free");
    Resolve(FindAll, "ftdi_usb_find_all");
    Resolve(ListFree, "ftdi_list_free");
    Resolve(GetStrings, "ftdi_usb_get_strings");
    Resolve(GetStrings2, "ftdi_usb_get_strings2");
    Resolve(OpenDev, "ftdi_usb_open_dev");
    Resolve(Close, "ftdi_usb_close");
    Resolve(SetBaudRate, "ftdi_set_baudrate");
    Resolve(SetLineProperty, "ftdi_set_line_property2");
    Resolve(SetFlowCtrl, "ftdi_setflowctrl");
    Resolve(SetFlowCtrlXonXoff, "ftdi_setflowctrl_xonxoff");
    Resolve(SetDtr, "ftdi_setdtr");
    Resolve(SetRts, "ftdi_setrts");
    Resolve(SetLatencyTimer, "ftdi_set_latency_timer");
    Resolve(WriteData, "ftdi_write_data");
    Resolve(ReadData, "ftdi_read_data");
    Resolve(PurgeRx, "ftdi_tciflush");
    Resolve(PurgeTx, "ftdi_tcoflush");
    Resolve(ReadEeprom, "ftdi_read_eeprom");
    Resolve(WriteEeprom, "ftdi_write_eeprom");
    Resolve(EepromDecode, "ftdi_eeprom_decode");
    Resolve(EepromBuild, "ftdi_eeprom_build");
    Resolve(EepromInitDefaults, "ftdi_eeprom_initdefaults");
    Resolve(EepromGetStrings, "ftdi_eeprom_get_strings");
    Resolve(GetEepromValue, "ftdi_get_eeprom_value");
    Resolve(SetEepromValue, "ftdi_set_eeprom_value");
    Resolve(GetEepromBuf, "ftdi_get_eeprom_buf");
    Resolve(SetEepromUserData, "ftdi_set_eeprom_user_data");
}

tFTDILibrary::~tFTDILibrary()
{
    if (fHandle)
        dlclose(fHandle);
}

std::shared_ptr<tFTDILibrary> tFTDILibrary::Acquire()
{
    // Held over the lookup and the load together, so two panels created at once cannot load the
    // library twice, and the file name cannot change while the constructor reads it.
    std::lock_guard lock(gLibraryLock);
    std::shared_ptr<tFTDILibrary> library = gLibrary.lock();
    if (!library) {
        // The constructor is private, which std::make_shared could not reach, hence the plain new
        // inside a static member.
        library.reset(new tFTDILibrary());
        // A failed load is remembered too: as long as a panel holds that instance, further panels
        // share it and no new load is tried.
        gLibrary = library;
    }
    return library;
}

// ---- TUSBPanel ----------------------------------------------------------------------------

void TUSBPanel::SetLibraryFileName(const QString &pFileName)
{
    // The name is read only when the library is loaded, so a change takes effect at the next
    // Acquire made while no panel holds an instance.
    std::lock_guard lock(gLibraryLock);
    gLibraryFileName = pFileName;
}

QString TUSBPanel::LibraryFileName()
{
    std::lock_guard lock(gLibraryLock);
    return gLibraryFileName;
}

TUSBPanel::TUSBPanel(QObject *pParent) : QObject(pParent), fLibrary(tFTDILibrary::Acquire())
{
    fReadBuffer.reserve(size_t(fReadBufferSize));
    fWriteBuffer.reserve(size_t(fWriteBufferSize));
    // Both contexts stay null when the library is not there, and the methods then do nothing or
    // report no devices. fFT belongs to the opened lead; fProbe serves counting and describing
    // devices, so that these do not touch the context of an open lead.
    if (fLibrary->New) {
        fFT = fLibrary->New();
        fProbe = fLibrary->New();
    }
    fTimer.setInterval(10);
    // The tick can throw EKovError through CheckStatus, and an exception must not travel out of a
    // slot into Qt's event loop, so the call goes through Guarded.
    connect(&fTimer, &QTimer::timeout, this, [this] { ExceptionBoundary::Guarded([this] { TimerTick(); }); });
    fTimer.start();
}

TUSBPanel::~TUSBPanel()
{
    // The lead is closed before its context is freed. Close_USB is not used, so fOnClose is not
    // called during destruction. fLibrary itself is released only after this body, which keeps the
    // entries valid here.
    fTimer.stop();
    if (fOpen && fLibrary->Close)
        fLibrary->Close(fFT);
    if (fLibrary->Free) {
        if (fFT)
            fLibrary->Free(fFT);
        if (fProbe)
            fLibrary->Free(fProbe);
    }
}

bool TUSBPanel::DLLIsLoaded() const
{
    return fLibrary->Loaded();
}

QString TUSBPanel::StatusMessage(int pStatus, const QString &pAction)
{
    // The action is set in the middle of the text: DeviceNotFound with "Opening USB" gives "Error
    // Opening USB - Device Not Found...". A status without a case is shown by its number.
    QString reason;
    switch (pStatus) {
    case FTStatus::InvalidHandle: reason = QStringLiteral(" - Invalid Handle..."); break;
    case FTStatus::DeviceNotFound: reason = QStringLiteral(" - Device Not Found..."); break;
    case FTStatus::DeviceNotOpened: reason = QStringLiteral(" - Device Not Opened..."); break;
    case FTStatus::IOError: reason = QStringLiteral(" - General IO Error..."); break;
    case FTStatus::InsufficientResources: reason = QStringLiteral(" - Insufficient Resources..."); break;
    case FTStatus::InvalidParameter: reason = QStringLiteral(" - Invalid Parameter ..."); break;
    case FTStatus::EEPROMNotProgrammed: reason = QStringLiteral(" - Unformatted device..."); break;
    default: reason = QStringLiteral(" - Undefined Error %1").arg(pStatus); break;
    }
    return QStringLiteral("Error ") + pAction + reason;
}

bool TUSBPanel::CheckStatus(int pStatus, const QString &pAction)
{
    // Returns whether the status is Ok, so callers can write the check and the early exit as one
    // condition. With esThrowErrors a failure may leave by exception instead, so lists and flags
    // have to be in order before the call.
    if (pStatus == FTStatus::Ok)
        return true;
    // Each reason is reported once until the next open; later ones count as handled.
    if (fFTErrorsShown.insert(ErrorOfStatus(pStatus)).second)
        ReportError(pStatus, StatusMessage(pStatus, pAction));
    // Reached for a repeated reason as well as for a reported one: the caller learns of the
    // failure each time, the user once. The reason is recorded before ReportError runs, so it
    // counts as shown even if that throws.
    return false;
}

void TUSBPanel::ReportError(int pErrNo, const QString &pText)
{
    // The fOnErr callback comes first and can set handled to stop the error there. Otherwise
    // fErrorStyle decides between an exception, a message box and silence.
    bool handled = false;
    if (fOnErr)
        fOnErr(this, pErrNo, pText, handled);
    if (handled)
        return;
    switch (fErrorStyle) {
    case esThrowErrors: throw EKovError(pText);
    case esPopUpErrors: ExceptionBoundary::ShowError(pText); break;
    case esHideErrors: break;
    }
}

std::vector<libusb_device *> TUSBPanel::ListDevices(ftdi_context *pContext, void *&pList)
{
    // Searches for the identifiers of fProgram, the wanted lead, not those of fActual.
    return ListDevices(pContext, pList, fProgram.fVendorID, fProgram.fProductID);
}

std::vector<libusb_device *> TUSBPanel::ListDevices(ftdi_context *pContext, void *&pList, int pVendor, int pProduct)
{
    std::vector<libusb_device *> devices;
    // Set at once so that FreeList can be called on any outcome, including a missing library. The
    // device pointers returned belong to this list and must not be used after it is freed.
    pList = nullptr;
    if (!pContext || !fLibrary->FindAll)
        return devices;
    ftdi_device_list *list = nullptr;
    const int count = fLibrary->FindAll(pContext, &list, pVendor, pProduct);
    // Handed out before the count is tested, so the caller can free whatever the search left
    // behind even when it failed.
    pList = list;
    if (count < 0)
        return devices;
    // The order is that of the library's list, and the position in it is what fDeviceNo means.
    for (ftdi_device_list *entry = list; entry; entry = entry->next)
        devices.push_back(entry->dev);
    return devices;
}

void TUSBPanel::FreeList(void *&pList)
{
    // libftdi takes the address of the list pointer; the caller's pointer is cleared below, so a
    // second call with it does nothing.
    if (pList && fLibrary->ListFree) {
        auto *list = static_cast<ftdi_device_list *>(pList);
        fLibrary->ListFree(&list);
    }
    pList = nullptr;
}

int TUSBPanel::GetFTDeviceCount()
{
    // A missing library counts as no devices and is not an error.
    if (!fProbe || !fLibrary->FindAll)
        return 0;
    ftdi_device_list *list = nullptr;
    const int count = fLibrary->FindAll(fProbe, &list, fProgram.fVendorID, fProgram.fProductID);
    // Freed before CheckStatus, which may throw.
    if (list && fLibrary->ListFree)
        fLibrary->ListFree(&list);
    // A failed search also returns 0. DeviceCheck therefore cannot tell it from an empty bus.
    if (!CheckStatus(count < 0 ? FTStatus::IOError : FTStatus::Ok, QStringLiteral("Getting USB Device Count")))
        return 0;
    return count;
}

QString TUSBPanel::GetFTDeviceDescription(int pDevNo)
{
    if (!fLibrary->GetStrings)
        return {};
    void *list = nullptr;
    // Listed and read through fProbe, so a description can be asked for while a lead is open on
    // fFT.
    const std::vector<libusb_device *> devices = ListDevices(fProbe, list);
    char description[51] = {};
    // Stays in force when pDevNo is negative or past the end. The sign is tested before the cast
    // to size_t, where a negative number would become a huge one.
    int status = FTStatus::DeviceNotFound;
    if (pDevNo >= 0 && size_t(pDevNo) < devices.size())
        status = IoStatus(fLibrary->GetStrings(fProbe, devices[size_t(pDevNo)], nullptr, 0, description,
                                               int(sizeof description), nullptr, 0));
    // The status is already known, and CheckStatus may throw, so the list goes first.
    FreeList(list);
    if (!CheckStatus(status, QStringLiteral("Getting USB Device Description for device %1").arg(pDevNo)))
        return {};
    return QString::fromLatin1(description);
}

bool TUSBPanel::EEPROMEntries() const
{
    // EEPROM work needs the whole set: a partial one could read a chip but not build or write its
    // image, so the callers refuse before they begin.
    const tFTDILibrary &l = *fLibrary;
    return l.ReadEeprom && l.WriteEeprom && l.EepromDecode && l.EepromBuild && l.EepromInitDefaults &&
           l.EepromGetStrings && l.GetEepromValue && l.SetEepromValue && l.GetEepromBuf && l.SetEepromUserData;
}

int TUSBPanel::ReadEEPROMImage(std::vector<quint8> *pImage)
{
    // Loads the chip's content into the context fFT. The size, buffer and decode calls that follow
    // work on that copy, so this read has to come first.
    if (fLibrary->ReadEeprom(fFT) < 0)
        return FTStatus::IOError;
    // The library gives a blank EEPROM no size, except on a single-channel chip, whose
    // blank EEPROM reads as bytes 0xFF.
    int size = 0;
    if (fLibrary->GetEepromValue(fFT, CHIP_SIZE, &size) < 0)
        return FTStatus::IOError;
    if (size < 0)
        return FTStatus::EEPROMNotProgrammed;
    std::vector<quint8> image(size_t(size), 0);
    if (fLibrary->GetEepromBuf(fFT, image.data(), size) < 0)
        return FTStatus::IOError;
    // An image of size 0 also passes this test, because all_of is true for an empty range, and so
    // counts as blank.
    if (std::all_of(image.begin(), image.end(), [](quint8 pByte) { return pByte == 0xFF; }))
        return FTStatus::EEPROMNotProgrammed;
    if (pImage)
        *pImage = std::move(image);
    return FTStatus::Ok;
}

int TUSBPanel::ReadIdentification(tIdentification &pFound)
{
    // The order is read, decode, then fetch: the strings and values are available only once the
    // raw image has been decoded. A blank chip leaves here as EEPROMNotProgrammed, which
    // Read_Device looks for.
    int status = ReadEEPROMImage();
    if (status == FTStatus::Ok)
        status = IoStatus(fLibrary->EepromDecode(fFT, 0));
    // One byte less than the size is offered to the library, so the last byte stays 0 and ends the
    // text even when a string fills its buffer.
    char manufacturer[128] = {}, description[128] = {}, serial[128] = {};
    if (status == FTStatus::Ok)
        status = IoStatus(fLibrary->EepromGetStrings(fFT, manufacturer, int(sizeof manufacturer) - 1, description,
                                                     int(sizeof description) - 1, serial, int(sizeof serial) - 1));
    if (status != FTStatus::Ok)
        return status;
    // Returns the default when the library does not know the value for this chip, so one absent
    // value does not fail the whole identification.
    const auto value = [this](ftdi_eeprom_value pName, int pDefault) {
        int result = pDefault;
        return fLibrary->GetEepromValue(fFT, pName, &result) < 0 ? pDefault : result;
    };
    // Starts from the wanted settings so that anything not read from the chip keeps them. pFound
    // is written only from here on, after the last step that can fail.
    pFound = fProgram;
    pFound.fVendorID = quint16(value(VENDOR_ID, 0));
    pFound.fProductID = quint16(value(PRODUCT_ID, 0));
    pFound.fMaxPower = value(MAX_POWER, pFound.fMaxPower);
    pFound.fUSBVersion = quint16(value(USB_VERSION, pFound.fUSBVersion));
    pFound.fSelfPowered = value(SELF_POWERED, 0) != 0;
    pFound.fRemoteWakeup = value(REMOTE_WAKEUP, 0) != 0;
    // The chip stores the negated flag, so 0 means plug and play is on. Program_Device turns it
    // round the same way.
    pFound.fPnP = value(IS_NOT_PNP, 0) == 0;
    pFound.fIsoIn = value(IN_IS_ISOCHRONOUS, 0) != 0;
    pFound.fIsoOut = value(OUT_IS_ISOCHRONOUS, 0) != 0;
    pFound.fPullDownEnable = value(SUSPEND_PULL_DOWNS, 0) != 0;
    pFound.fSerNumEnable = value(USE_SERIAL, 0) != 0;
    pFound.fUSBVersionEnable = value(USE_USB_VERSION, 0) != 0;
    pFound.fManufacturer = QString::fromLatin1(manufacturer);
    pFound.fDescription = QString::fromLatin1(description);
    pFound.fSerialNo = QString::fromLatin1(serial);
    return FTStatus::Ok;
}

bool TUSBPanel::Read_Device()
{
    if (!fOpen || !EEPROMEntries())
        return false;
    tIdentification found;
    // Not checked yet: a blank chip is a normal case when fAutoProgram is set and must not be
    // reported as an error first.
    int status = ReadIdentification(found);
    // Only a caller that asks for it has a blank chip made into a lead.
    if (status == FTStatus::EEPROMNotProgrammed && fAutoProgram) {
        if (fOnBlankEEProm)
            fOnBlankEEProm(this);
        // Program_Device has reported its own failure. After success the chip is read again, so
        // that found holds what was really stored.
        if (!Program_Device())
            return false;
        status = ReadIdentification(found);
    }
    if (!CheckStatus(status, QStringLiteral("reading USB device EEPROM")))
        return false;
    fActual = found;
    return true;
}

int TUSBPanel::BuildImage(int pUserDataSize)
{
    // The library is given the address of fUserData. As a member it outlives the call, so the
    // bytes are still there for the build below.
    const int result = fLibrary->SetEepromUserData(fFT, fUserData.data(), pUserDataSize);
    // A successful build returns a byte count rather than 0, so callers must test for a negative
    // result only.
    return result < 0 ? result : fLibrary->EepromBuild(fFT);
}

bool TUSBPanel::Program_Device()
{
    if (!fOpen || !EEPROMEntries())
        return false;
    // These arrays are named locals because the library takes plain character pointers, which must
    // stay valid during the call below.
    QByteArray manufacturer = fProgram.fManufacturer.toLatin1();
    QByteArray description = fProgram.fDescription.toLatin1();
    QByteArray serial = fProgram.fSerialNo.toLatin1();
    // Comes before the values below, since setting the defaults afterwards would overwrite them.
    int result = fLibrary->EepromInitDefaults(fFT, manufacturer.data(), description.data(), serial.data());
    const std::pair<ftdi_eeprom_value, int> values[] = {
        {VENDOR_ID, fProgram.fVendorID},
        {PRODUCT_ID, fProgram.fProductID},
        {MAX_POWER, fProgram.fMaxPower},
        {SELF_POWERED, fProgram.fSelfPowered},
        {REMOTE_WAKEUP, fProgram.fRemoteWakeup},
        {IS_NOT_PNP, !fProgram.fPnP},
        {IN_IS_ISOCHRONOUS, fProgram.fIsoIn},
        {OUT_IS_ISOCHRONOUS, fProgram.fIsoOut},
        {SUSPEND_PULL_DOWNS, fProgram.fPullDownEnable},
        {USE_SERIAL, fProgram.fSerNumEnable},
        {USE_USB_VERSION, fProgram.fUSBVersionEnable},
        {USB_VERSION, fProgram.fUSBVersion},
    };
    // After the first failure the remaining values are skipped and result keeps the code, so the
    // build and the write below do not happen.
    for (const auto &[name, value] : values)
        if (result >= 0)
            result = fLibrary->SetEepromValue(fFT, name, value);
    // A blank chip has no user data: the build writes none.
    if (result >= 0)
        result = BuildImage(0);
    if (result >= 0)
        result = fLibrary->WriteEeprom(fFT);
    if (!CheckStatus(IoStatus(result), QStringLiteral("programming USB device")))
        return false;
    // What is shown is what the chip now holds, not what was meant to be written.
    tIdentification found;
    // The programming has succeeded by now. If reading back fails, fActual keeps its former
    // content and the method still returns true.
    if (ReadIdentification(found) == FTStatus::Ok)
        fActual = found;
    if (fOnProgram)
        fOnProgram(this);
    return true;
}

namespace {

// The string descriptor pointers of the EEPROM's header: for the manufacturer, description
// and serial number, the descriptor's offset (with bit 7 set) and its length in bytes.
constexpr int cStringPointers = 0x0E;
// After the strings, chips after the first generations keep three bytes of their own (a
// legacy port name and the plug-and-play flag).
constexpr int cChipBytesAfterStrings = 3;

// The first byte after the strings and the chip's own bytes, in an image of pSize bytes
// (a power of two, at which the string offsets wrap); -1 when the header does not hold.
int FirstFreeByte(const std::vector<quint8> &pImage, int pSize, ftdi_chip_type pType)
{
    // The three pointer pairs end at 0x0E + 6 = 20, so a smaller image could not be indexed below.
    // An empty image, left by a failed read, ends here too.
    if (pSize < cStringPointers + 6 || int(pImage.size()) < pSize)
        return -1;
    // Example with 128 bytes: the pairs 0x94/14, 0xA2/50 and 0xD4/18 give offsets 20, 34 and 84
    // and ends 34, 84 and 102. On a chip type after TYPE_BM, three more bytes make the first free
    // byte 105.
    int end = cStringPointers + 6;
    for (int i = 0; i < 3; ++i) {
        // The mask drops the marker bit in a 128-byte image: 0x94 & 0x7F = 0x14 = 20. In a
        // 256-byte image bit 7 is part of the offset and survives the mask.
        const int at = pImage[size_t(cStringPointers + 2 * i)] & (pSize - 1);
        // The furthest end is taken, so the strings may lie in any order, and missing strings
        // leave the end of the pointers as the lower bound.
        end = std::max(end, at + pImage[size_t(cStringPointers + 2 * i + 1)]);
    }
    if (pType > TYPE_BM)
        end += cChipBytesAfterStrings;
    return end;
}

} // namespace

bool TUSBPanel::UserArea(const QString &pAction, int &pAddress, int &pSize, std::vector<quint8> &pImage)
{
    if (!fOpen || !EEPROMEntries())
        return false;
    // Shared entry to the user area: it leaves the image in pImage and the decoded values in fFT.
    // WriteUserArea builds its new image from the latter, so it must not be run without this step.
    int status = ReadEEPROMImage(&pImage);
    // The image as read must be whole (its checksum holds) before its layout is trusted.
    if (status == FTStatus::Ok)
        status = IoStatus(fLibrary->EepromDecode(fFT, 0));
    const int chipSize = int(pImage.size());
    const int address = FirstFreeByte(pImage, chipSize, fFT->type);
    // The area ends before the closing checksum word.
    if (status == FTStatus::Ok && (address < 0 || address > chipSize - 2))
        status = FTStatus::IOError;
    if (!CheckStatus(status, pAction))
        return false;
    pAddress = address;
    // With 128 bytes and a first free byte at 105 this leaves 128 - 2 - 105 = 21 bytes.
    pSize = chipSize - 2 - address;
    return true;
}

int TUSBPanel::Get_User_Area_Size()
{
    int address = 0, size = 0;
    std::vector<quint8> image;
    // 0 stands both for a failure and for a chip whose strings leave no room.
    return UserArea(QStringLiteral("getting EEPROM user area size"), address, size, image) ? size : 0;
}

bool TUSBPanel::ReadUserArea(quint8 *pUA, int pSize, int &pBytesRead)
{
    pBytesRead = 0;
    int address = 0, size = 0;
    std::vector<quint8> image;
    if (!UserArea(QStringLiteral("reading USB device EEPROM user area"), address, size, image))
        return false;
    // A request larger than the area is shortened and still succeeds, so the caller has to look at
    // pBytesRead: 64 bytes asked of a 21-byte area give 21. A negative size gives 0.
    pBytesRead = std::clamp(pSize, 0, size);
    std::copy_n(image.begin() + address, pBytesRead, pUA);
    return true;
}

bool TUSBPanel::WriteUserArea(const quint8 *pUA, int pSize)
{
    const QString action = QStringLiteral("writing to USB device EEPROM user area");
    int address = 0, size = 0;
    std::vector<quint8> read;
    if (!UserArea(action, address, size, read))
        return false;
    // Unlike a read, a write that does not fit is refused as a whole. fUserData is a fixed store,
    // so its size is a second limit beside the area of the chip.
    if (pSize < 0 || pSize > size || size_t(pSize) > fUserData.size())
        return CheckStatus(FTStatus::InvalidParameter, action);
    std::copy_n(pUA, pSize, reinterpret_cast<quint8 *>(fUserData.data()));
    // Tells the build where to place the bytes. It uses the address just worked out from the
    // chip's own strings, so the data starts directly behind them.
    int result = fLibrary->SetEepromValue(fFT, USER_DATA_ADDR, address);
    if (result >= 0)
        result = BuildImage(pSize);
    // The image built from the decoded values must keep every byte before the area as the
    // chip holds it; one the library would lay out otherwise is not written.
    std::vector<quint8> built(read.size(), 0);
    if (result >= 0)
        result = fLibrary->GetEepromBuf(fFT, built.data(), int(built.size()));
    // With a first free byte at 105, bytes 0 to 104 must agree. A mismatch is turned into an
    // ordinary failure, so the write below is skipped and the chip keeps its old content.
    if (result >= 0 && !std::equal(read.begin(), read.begin() + address, built.begin()))
        result = -1;
    if (result >= 0)
        result = fLibrary->WriteEeprom(fFT);
    return CheckStatus(IoStatus(result), action);
}

void TUSBPanel::Open_USB()
{
    // A new attempt may report again the reasons that were already shown.
    fFTErrorsShown.clear();
    // Opening an open lead closes it first, with fOnClose and emptied buffers, so changed settings
    // or another device number take effect.
    if (fOpen)
        Close_USB();
    if (!fFT)
        return; // no library: nothing is ever opened
    if (fOpenMethod == omByDevice)
        OpenByDevice();
    else
        OpenByID();
    // Called last, when the line settings have been sent and fActual is filled, so the callback
    // finds a lead ready for use.
    if (fOpen && fOnOpen)
        fOnOpen(this);
}

void TUSBPanel::OpenByDevice()
{
    if (!fLibrary->OpenDev)
        return;
    void *list = nullptr;
    const std::vector<libusb_device *> devices = ListDevices(fFT, list);
    int status = FTStatus::DeviceNotFound;
    // fDeviceNo counts within the devices matching fProgram. A number past the end leaves
    // DeviceNotFound in status.
    if (fDeviceNo < devices.size())
        status = fLibrary->OpenDev(fFT, devices[fDeviceNo]) < 0 ? FTStatus::DeviceNotOpened : FTStatus::Ok;
    // Freed only after OpenDev, which still needs the device pointer, and before CheckStatus,
    // which may throw.
    FreeList(list);
    if (!CheckStatus(status, QStringLiteral("Opening USB")))
        return;
    // Has to precede Read_Device and SendLineSettings, which test fOpen. fActual first gets the
    // wanted values, so there is something to show if the EEPROM cannot be read.
    fOpen = true;
    fActual = fProgram;
    Read_Device();
    SendLineSettings();
}

void TUSBPanel::OpenByID()
{
    if (!fLibrary->OpenDev || !fLibrary->GetStrings)
        return;
    // Also refreshes the number DeviceCheck compares with, so leads already seen here do not look
    // newly plugged in at the next check.
    fDetectedDeviceCount = GetFTDeviceCount();
    void *list = nullptr;
    const std::vector<libusb_device *> devices = ListDevices(fFT, list);
    // Stops at the first lead opened. A device that fails to answer or to open is passed over and
    // the next one is tried.
    for (size_t i = 0; i < devices.size() && !fOpen; ++i) {
        // The identification is read without opening the lead: only the match is opened.
        char manufacturer[64] = {}, description[64] = {}, serial[64] = {};
        const int result = fLibrary->GetStrings(fFT, devices[i], manufacturer, int(sizeof manufacturer), description,
                                                int(sizeof description), serial, int(sizeof serial));
        if (!CheckStatus(IoStatus(result), QStringLiteral("reading USB device EEPROM")))
            continue;
        // With other methods the vendor and product identifiers, by which the list was made, are
        // enough and the first usable device wins.
        if (fOpenMethod == omBySerialNo && QString::fromLatin1(serial) != fProgram.fSerialNo)
            continue;
        const int status = fLibrary->OpenDev(fFT, devices[i]) < 0 ? FTStatus::DeviceNotOpened : FTStatus::Ok;
        if (!CheckStatus(status, QStringLiteral("Opening USB")))
            continue;
        fOpen = true;
        // Keeps the position, so the device number agrees with the lead found by identification.
        fDeviceNo = quint32(i);
        fActual = fProgram;
        fActual.fManufacturer = QString::fromLatin1(manufacturer);
        fActual.fDescription = QString::fromLatin1(description);
        fActual.fSerialNo = QString::fromLatin1(serial);
        // The values shown are those the chip holds; a chip whose EEPROM cannot be read
        // shows its descriptors only (the failure is met by whoever reads it next).
        tIdentification found;
        if (EEPROMEntries() && ReadIdentification(found) == FTStatus::Ok)
            fActual = found;
    }
    FreeList(list);
    // Other FTDI devices are opened only when a blank chip may be made into a lead: opening
    // one takes it from the system's serial driver.
    if (!fOpen && fAutoProgram)
        OpenFactoryDevice();
    if (fOpen) {
        SendLineSettings();
        return;
    }
    // Follows fErrorStyle directly: this final message does not go through fOnErr or the record of
    // reasons already shown.
    switch (fErrorStyle) {
    case esThrowErrors: throw EKovError(QStringLiteral("Error opening by ID"));
    case esPopUpErrors: ExceptionBoundary::ShowError(QStringLiteral("Error opening by ID")); break;
    case esHideErrors: break;
    }
}

bool TUSBPanel::Matches(const tIdentification &pFound) const
{
    // The serial number counts only when leads are chosen by it.
    return pFound.fVendorID == fProgram.fVendorID && pFound.fProductID == fProgram.fProductID &&
           (fOpenMethod != omBySerialNo || pFound.fSerialNo == fProgram.fSerialNo);
}

void TUSBPanel::OpenFactoryDevice()
{
    if (!EEPROMEntries())
        return;
    void *list = nullptr;
    // With identifiers 0 and 0 libftdi looks for its own default FDTI identifiers, so leads are
    // found that do not yet bear those of fProgram.
    const std::vector<libusb_device *> devices = ListDevices(fFT, list, 0, 0);
    for (size_t i = 0; i < devices.size() && !fOpen; ++i) {
        const int status = fLibrary->OpenDev(fFT, devices[i]) < 0 ? FTStatus::DeviceNotOpened : FTStatus::Ok;
        if (!CheckStatus(status, QStringLiteral("Opening USB")))
            continue;
        // Read_Device needs the lead open; a chip that is not the lead is closed again.
        fOpen = true;
        // Read_Device programs a blank chip on the way, since this method runs only with
        // fAutoProgram set. Matches then decides whether the chip, newly programmed or not, is the
        // wanted lead; continue ends the loop because fOpen is true.
        if (Read_Device() && Matches(fActual)) {
            fDeviceNo = quint32(i);
            continue;
        }
        // Undone here rather than by Close_USB, because fOnOpen was not called for this device and
        // fOnClose should not be either.
        fOpen = false;
        if (fLibrary->Close)
            fLibrary->Close(fFT);
    }
    FreeList(list);
}

void TUSBPanel::Close_USB()
{
    // Closing a closed lead does nothing, so fOnClose is called once for each opening.
    if (!fOpen)
        return;
    if (fLibrary->Close)
        fLibrary->Close(fFT);
    // State and buffers are reset before fOnClose, which therefore sees a closed panel. Unread and
    // unsent bytes are dropped.
    fOpen = false;
    fReadBuffer.clear();
    fWriteBuffer.clear();
    if (fOnClose)
        fOnClose(this);
}

void TUSBPanel::SetOpen(bool pValue)
{
    // Setting true on an open lead opens it anew, as Open_USB closes it first.
    if (pValue)
        Open_USB();
    else
        Close_USB();
}

void TUSBPanel::SendLineSettings()
{
    // Short reads: the chip answers a read at once instead of after 16 ms.
    if (fLibrary->SetLatencyTimer)
        fLibrary->SetLatencyTimer(fFT, 1);
    if (fLibrary->SetBaudRate)
        fLibrary->SetBaudRate(fFT, int(fBaudRate)); // sent without a status check
    SendDataCharacteristics();
}

void TUSBPanel::SendDataCharacteristics()
{
    if (!fOpen || !fLibrary->SetLineProperty)
        return;
    // Word length, stop bits, parity and break travel in one request, so a change of one sends
    // them all. The cast of fParity relies on TParity having the same numbering as
    // ftdi_parity_type.
    const int result = fLibrary->SetLineProperty(
        fFT, fWordLength == 7 ? BITS_7 : BITS_8, fStopBits == 2 ? STOP_BIT_2 : STOP_BIT_1,
        ftdi_parity_type(fParity), fBreakOn ? BREAK_ON : BREAK_OFF);
    CheckStatus(IoStatus(result), QStringLiteral("Setting Data Characteristics"));
}

void TUSBPanel::SendFlowControl()
{
    if (!fOpen)
        return;
    int result = 0;
    // The XON/XOFF call carries the two characters along, which is why SetXON and SetXOFF send the
    // flow control again while this mode is active.
    if (fFlowControl == SIO_XON_XOFF_HS && fLibrary->SetFlowCtrlXonXoff)
        result = fLibrary->SetFlowCtrlXonXoff(fFT, fXON, fXOFF);
    else if (fLibrary->SetFlowCtrl)
        result = fLibrary->SetFlowCtrl(fFT, fFlowControl);
    CheckStatus(IoStatus(result), QStringLiteral("writing flow control"));
}

void TUSBPanel::Purge(quint32 pMask)
{
    if (!fOpen)
        return;
    int result = 0;
    // Bit 0 of the mask selects the receive side and bit 1 the transmit side, so 3 purges both.
    // Bytes already taken into fReadBuffer stay there.
    if ((pMask & 1) && fLibrary->PurgeRx)
        result = fLibrary->PurgeRx(fFT);
    if ((pMask & 2) && fLibrary->PurgeTx) {
        // The smaller result keeps a failure of either purge: -1 from the first and 0 from the
        // second give -1.
        result = std::min(result, fLibrary->PurgeTx(fFT));
        fWriteBuffer.clear();
    }
    CheckStatus(IoStatus(result), QStringLiteral("attempting to Purge"));
}

void TUSBPanel::SetTimeouts(quint32 pReadTimeOut, quint32 pWriteTimeOut)
{
    if (!fFT)
        return;
    // libftdi reads these fields, in milliseconds, at each transfer, so they may be set before or
    // after opening.
    fFT->usb_read_timeout = int(pReadTimeOut);
    fFT->usb_write_timeout = int(pWriteTimeOut);
}

QString TUSBPanel::Text()
{
    const QString text = QString::fromLatin1(reinterpret_cast<const char *>(fReadBuffer.data()),
                                             qsizetype(fReadBuffer.size()));
    // Reading takes the text away: a second call returns only what has arrived since. The buffer
    // is emptied before the callback runs.
    fReadBuffer.clear();
    if (fOnGetText)
        fOnGetText(this, text);
    return text;
}

void TUSBPanel::SetText(const QString &pText)
{
    if (!fFT)
        return;
    if (fOnSetText)
        fOnSetText(this, pText);
    // Tested before anything is added, so text that does not fit leaves the buffer as it was and
    // no part of it is sent.
    if (fWriteBuffer.size() + size_t(pText.size()) > size_t(fWriteBufferSize))
        throw EKovError(QStringLiteral("Text does not fit the USB write buffer"));
    for (const QChar c : pText)
        fWriteBuffer.push_back(quint8(c.unicode() & 0xFF));
    // Sending restarts the countdown to fOnTimeOut, so the time runs from the last text written or
    // byte received.
    fTimeoutCountDown = fTimeout;
    // Sent at once unless a delay is running; then TimerTick sends it when the delay has passed.
    if (fDelayCount <= 0)
        WritePending();
}

void TUSBPanel::WritePending()
{
    if (fWriteBuffer.empty() || !fLibrary->WriteData)
        return;
    // Remains if the lead is closed: the pending bytes are then dropped and the failure reported.
    int status = FTStatus::InvalidHandle;
    if (fOpen) {
        const int written = fLibrary->WriteData(fFT, fWriteBuffer.data(), int(fWriteBuffer.size()));
        // A partial write counts as a failure, and the rest is not tried again.
        status = written == int(fWriteBuffer.size()) ? FTStatus::Ok : FTStatus::IOError;
    }
    // Cleared before CheckStatus, which may throw; otherwise the same bytes would go out again at
    // the next tick.
    fWriteBuffer.clear();
    CheckStatus(status, QStringLiteral("writing to USB port"));
}

void TUSBPanel::ReadStep()
{
    if (!fLibrary->ReadData)
        return;
    quint8 chunk[64];
    // Takes everything the chip has, 64 bytes at a time at most, and stops when a read returns
    // none: 150 waiting bytes can come as 64, 64 and 22.
    for (;;) {
        const int count = fLibrary->ReadData(fFT, chunk, int(sizeof chunk));
        if (count < 0) {
            // The lead has gone or failed: it is closed, and found again when it is back.
            Close_USB();
            // Comes after Close_USB, so the lead is closed even if this throws.
            CheckStatus(FTStatus::IOError, QStringLiteral("Reading from USB Port"));
            return;
        }
        if (count == 0)
            return;
        for (int i = 0; i < count; ++i) {
            // A full buffer drops the byte for Text, but fOnChar below still receives it.
            if (fReadBuffer.size() < size_t(fReadBufferSize))
                fReadBuffer.push_back(chunk[i]);
            if (fOnChar)
                fOnChar(this, char(chunk[i]));
            fTimeoutCountDown = fTimeout;
        }
    }
}

void TUSBPanel::DeviceCheck()
{
    const int before = fDetectedDeviceCount;
    fDetectedDeviceCount = GetFTDeviceCount();
    // Only a rise in the count opens a lead, so one that failed to open is not tried again at
    // every check. With several leads, removal of the open one leaves the count above 0, and it is
    // ReadStep's failed read that closes it.
    if (fDetectedDeviceCount > before && fAutoOpen && !fOpen)
        Open_USB();
    else if (fDetectedDeviceCount == 0 && fOpen)
        Close_USB();
}

void TUSBPanel::TimerTick()
{
    if (!fFT)
        return;
    // Stands before the test of fOpen, because a closed panel has to keep looking for its lead.
    if (++fTickCount >= cDeviceCheckTicks) {
        fTickCount = 0;
        DeviceCheck();
    }
    if (!fOpen)
        return;
    // While the delay runs, nothing is sent or read; each tick takes 10 ms off it.
    if (fDelayCount > 0) {
        --fDelayCount;
    } else {
        WritePending();
        // Tested again because the error callback in WritePending may have closed the lead.
        if (fOpen)
            ReadStep();
    }
    // fTimeout counts ticks, so 50 means about 500 ms without traffic. The callback is tested
    // last, so the count runs down without one too. At 0 it rests until the next byte or text sets
    // it again, and fOnTimeOut comes once per silence.
    if (fOpen && fTimeoutCountDown > 0 && --fTimeoutCountDown == 0 && fOnTimeOut)
        fOnTimeOut(this);
}

// ---- identification and line settings --------------------------------------------------------

QString TUSBPanel::VendorID() const
{
    // An open lead shows fActual and a closed one fProgram; the getters below do the same. A value
    // set while the lead is open is therefore not what the getter returns.
    return Hex4(fOpen ? fActual.fVendorID : fProgram.fVendorID);
}

void TUSBPanel::SetVendorID(const QString &pValue)
{
    // Changes only the wanted identification, used for the next search or programming. The chip is
    // not touched.
    fProgram.fVendorID = FromHex(pValue);
}

QString TUSBPanel::ProductID() const
{
    return Hex4(fOpen ? fActual.fProductID : fProgram.fProductID);
}

void TUSBPanel::SetProductID(const QString &pValue)
{
    fProgram.fProductID = FromHex(pValue);
}

QString TUSBPanel::USBVersion() const
{
    return Hex4(fOpen ? fActual.fUSBVersion : fProgram.fUSBVersion);
}

void TUSBPanel::SetUSBVersion(const QString &pValue)
{
    fProgram.fUSBVersion = FromHex(pValue);
}

QString TUSBPanel::Manufacturer() const
{
    return fOpen ? fActual.fManufacturer : fProgram.fManufacturer;
}

QString TUSBPanel::Description() const
{
    return fOpen ? fActual.fDescription : fProgram.fDescription;
}

QString TUSBPanel::SerialNo() const
{
    return fOpen ? fActual.fSerialNo : fProgram.fSerialNo;
}

void TUSBPanel::SetMaxPower(int pValue)
{
    // Refused before it is stored, so fProgram keeps its last valid value.
    if (pValue < 1 || pValue > 500)
        throw EKovError(QStringLiteral("USB Max power must lie in range 1-500"));
    fProgram.fMaxPower = pValue;
}

TFTBaudRate TUSBPanel::BaudRate() const
{
    switch (fBaudRate) {
    case br___300: case br___600: case br__1200: case br__2400: case br__4800: case br__9600:
    case br_14400: case br_19200: case br_38400: case br_57600: case br115200: case br230400:
    case br460800: case br921600:
        return TFTBaudRate(fBaudRate);
    // A stored rate outside the enumeration is shown as 9600, while fBaudRate itself stays as it
    // is.
    default:
        return br__9600;
    }
}

void TUSBPanel::SetBaudRate(TFTBaudRate pValue)
{
    // Stored even when closed; SendLineSettings sends it at the next opening.
    fBaudRate = quint32(pValue);
    if (fOpen && fLibrary->SetBaudRate)
        fLibrary->SetBaudRate(fFT, int(fBaudRate)); // sent without a status check
}

void TUSBPanel::SetDataBits(TFTDataBits pValue)
{
    fWordLength = pValue == dl7Bits ? 7 : 8;
    SendDataCharacteristics();
}

void TUSBPanel::SetStopBits(TFTStopBits pValue)
{
    // Any value but 2 means one stop bit to SendDataCharacteristics.
    fStopBits = pValue == sb2Bits ? 2 : 0;
    SendDataCharacteristics();
}

void TUSBPanel::SetParity(TParity pValue)
{
    fParity = pValue;
    SendDataCharacteristics();
}

TFTFlowControl TUSBPanel::FlowControl() const
{
    switch (fFlowControl) {
    case SIO_DISABLE_FLOW_CTRL: return fcNone;
    case SIO_RTS_CTS_HS: return fcRTS_CTS;
    case SIO_DTR_DSR_HS: return fcDTR_DSR;
    case SIO_XON_XOFF_HS: return fcXON_XOFF;
    // Reached only if fFlowControl holds something other than the four values SetFlowControl
    // stores.
    default: throw EKovError(QStringLiteral("Illegal Flow control setting."));
    }
}

void TUSBPanel::SetFlowControl(TFTFlowControl pValue)
{
    // Indexed by the enumeration, so the order must stay that of TFTFlowControl: none, RTS/CTS,
    // DTR/DSR, XON/XOFF. FlowControl is the reverse mapping and has to change with it.
    static const quint16 cValues[] = {SIO_DISABLE_FLOW_CTRL, SIO_RTS_CTS_HS, SIO_DTR_DSR_HS, SIO_XON_XOFF_HS};
    fFlowControl = cValues[pValue];
    SendFlowControl();
}

void TUSBPanel::SetXON(quint8 pValue)
{
    fXON = pValue;
    // In the other modes the character is just stored and goes out when XON/XOFF is selected.
    if (fFlowControl == SIO_XON_XOFF_HS)
        SendFlowControl();
}

void TUSBPanel::SetXOFF(quint8 pValue)
{
    fXOFF = pValue;
    if (fFlowControl == SIO_XON_XOFF_HS)
        SendFlowControl();
}

// The lead's lines are driven inverted: lsSet clears the line, lsClr sets it.
void TUSBPanel::SetDTR(tLineState pValue)
{
    // Kept even when the lead is closed and nothing can be sent.
    fDTR = pValue;
    if (fOpen && fLibrary->SetDtr)
        CheckStatus(IoStatus(fLibrary->SetDtr(fFT, pValue == lsSet ? 0 : 1)), QStringLiteral("setting DTR"));
}

void TUSBPanel::SetRTS(tLineState pValue)
{
    fRTS = pValue;
    if (fOpen && fLibrary->SetRts)
        CheckStatus(IoStatus(fLibrary->SetRts(fFT, pValue == lsSet ? 0 : 1)), QStringLiteral("setting RTS"));
}

void TUSBPanel::SetBreakCondition(tLineState pValue)
{
    fBreak = pValue;
    // Inverted like the other lines: lsClr starts the break and lsSet ends it. It is sent with the
    // data format, which carries the break flag.
    fBreakOn = pValue == lsClr;
    SendDataCharacteristics();
}

// ---- TFormDongleInterface --------------------------------------------------------------------

TFormDongleInterface::TFormDongleInterface(QWidget *pParent) : QWidget(pParent), fUSBPanel(new TUSBPanel(this))
{
    // The form is the panel's Qt parent and deletes it. The calls below only fill fProgram, which
    // serves both to find the lead and to program a blank chip.
    fUSBPanel->setObjectName(QStringLiteral("USBPanel"));
    fUSBPanel->SetVendorID(QStringLiteral("0403"));
    fUSBPanel->SetProductID(QStringLiteral("DBC0"));
    fUSBPanel->SetManufacturer(QStringLiteral("Drovik"));
    fUSBPanel->SetManufacturerID(QStringLiteral("QX"));
    fUSBPanel->SetDescription(QStringLiteral("USB HS Serial Connector"));
    fUSBPanel->SetSerialNo(QStringLiteral("QX000001"));
    fUSBPanel->SetUSBVersion(QStringLiteral("0200"));
    // Failures show no message and throw nothing from CheckStatus, but an fOnErr callback would
    // still receive them.
    fUSBPanel->SetErrorStyle(esHideErrors);
}
