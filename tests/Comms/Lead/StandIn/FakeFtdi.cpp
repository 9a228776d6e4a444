// A stand-in for libftdi1, loaded by the lead in its place: it exports the library entries
// the lead looks up, under their names and signatures, over a bus of pretend FTDI chips that
// the test plugs in (each with the identification its USB descriptors show, a chip type and
// an EEPROM of 128 bytes). Where the lead relies on the library it does what libftdi1 1.5
// does, image byte for byte for the single-channel (FT232R) and dual-channel (FT2232D) chips:
// - ftdi_usb_find_all lists the chips with the given vendor and product; 0 and 0 list the
//   chips that show a factory identification (vendor 0403, products 6001, 6010, 6011, 6014,
//   6015); ftdi_usb_open_dev sets the context's chip type;
// - ftdi_read_eeprom copies the open chip's EEPROM into the context's image (a 128-byte chip
//   reads twice over in the 256-byte image); the chip size is 128 on a single-channel chip
//   whatever it holds, and -1 on another chip whose EEPROM is blank (every byte 0xFF);
// - ftdi_eeprom_decode fails on an image whose checksum is wrong and leaves the user data as
//   it was; ftdi_eeprom_initdefaults needs an open chip and clears every value, the user
//   data included;
// - ftdi_eeprom_build lays out the header, the three string descriptors from 0x98
//   (single-channel) or 0x96 (dual-channel) taken modulo the chip size, the chip's own three
//   bytes after them (02 03, then the not-plug-and-play flag), the user data at
//   USER_DATA_ADDR and the checksum word in the last two bytes; it returns 96 (single) or 90
//   (dual) less two per string character, -1 when the strings do not fit;
// - ftdi_set_eeprom_user_data keeps the caller's pointer and does not copy: every later
//   build reads the bytes from there;
// - ftdi_write_eeprom writes the image to the open chip; USER_DATA_ADDR can be set, not read.
// The test drives it through the fakeftdi_ functions.
#include <ftdi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int cChipSize = 128;
constexpr int cImageSize = 256; // the library's image, FTDI_MAX_EEPROM_SIZE

struct tChip {
    int vendor = 0x0403;
    int product = 0x6001;
    ftdi_chip_type type = TYPE_R;
    std::string manufacturer, description, serial; // as the descriptors show them
    std::vector<unsigned char> eeprom = std::vector<unsigned char>(cChipSize, 0xFF);
    int writes = 0;
    int opens = 0;
};

std::vector<tChip> gChips;
std::map<std::string, int> gFailures; // entry name: the result it returns from now on

bool Fails(const char *pEntry, int &pResult)
{
    const auto found = gFailures.find(pEntry);
    if (found == gFailures.end())
        return false;
    pResult = found->second;
    return true;
}

libusb_device *DeviceOf(size_t pIndex)
{
    return reinterpret_cast<libusb_device *>(pIndex + 1);
}

int IndexOf(libusb_device *pDevice)
{
    const auto index = reinterpret_cast<size_t>(pDevice) - 1;
    return index < gChips.size() ? int(index) : -1;
}

// The open chip of a context rides in its device handle (nothing else looks at it).
int OpenChip(const ftdi_context *pContext)
{
    const auto index = reinterpret_cast<size_t>(pContext->usb_dev) - 1;
    return pContext->usb_dev && index < gChips.size() ? int(index) : -1;
}

void CopyText(const std::string &pText, char *pTarget, int pSize)
{
    if (!pTarget || pSize <= 0)
        return;
    const size_t count = std::min(pText.size(), size_t(pSize - 1));
    std::memcpy(pTarget, pText.data(), count);
    pTarget[count] = 0;
}

// The chips' checksum: each little-endian word before the last, xor-ed in and rotated.
unsigned Checksum(const unsigned char *pImage, int pSize)
{
    unsigned checksum = 0xAAAA;
    for (int i = 0; i < pSize / 2 - 1; ++i) {
        checksum ^= unsigned(pImage[2 * i] | pImage[2 * i + 1] << 8);
        checksum = ((checksum << 1) | (checksum >> 15)) & 0xFFFF;
    }
    return checksum;
}

} // namespace

// The decoded EEPROM of one context.
struct ftdi_eeprom {
    unsigned char image[cImageSize] = {};
    int size = 0;
    int vendor = 0, product = 0, maxPower = 0, usbVersion = 0, release = 0;
    int selfPowered = 0, remoteWakeup = 0, notPnp = 0, isoIn = 0, isoOut = 0, pullDowns = 0;
    int useSerial = 0, useUsbVersion = 0;
    // The chip-type bytes the lead never asks for (channel type, driver, CBUS), kept as read.
    unsigned char config0 = 0, config1 = 0, config0B = 0, cbus[4] = {};
    std::string manufacturer, description, serial;
    int userDataAddress = 0;
    const char *userData = nullptr; // the caller's bytes, not copied
    int userDataSize = 0;
};

namespace {

// What ftdi_eeprom_initdefaults gives a chip of this type.
void InitDefaults(ftdi_eeprom &pEeprom, ftdi_chip_type pType)
{
    pEeprom = ftdi_eeprom{};
    pEeprom.vendor = 0x0403;
    pEeprom.useSerial = 1;
    pEeprom.usbVersion = 0x0200;
    if (pType == TYPE_R) {
        pEeprom.product = 0x6001;
        pEeprom.maxPower = 90;
        pEeprom.size = cChipSize;
        pEeprom.release = 0x0600;
        pEeprom.config0 = 0x08;
        pEeprom.config1 = 0x40;
        const unsigned char cbus[4] = {0x23, 0x10, 0x05, 0x00};
        std::copy(std::begin(cbus), std::end(cbus), pEeprom.cbus);
    } else {
        pEeprom.product = 0x6010;
        pEeprom.maxPower = 100;
        pEeprom.size = -1;
        pEeprom.release = 0x0500;
    }
}

} // namespace

extern "C" {

// ---- what the test uses

void fakeftdi_reset()
{
    gChips.clear();
    gFailures.clear();
}

// Plugs in a chip of type pType (TYPE_R or TYPE_2232C); with pBlank its EEPROM is blank,
// else it holds what the descriptors show, programmed as the library programs a chip (90 mA).
// Returns its index.
int fakeftdi_plug(int pVendor, int pProduct, const char *pManufacturer, const char *pDescription,
                  const char *pSerial, int pBlank, int pType)
{
    tChip chip;
    chip.vendor = pVendor;
    chip.product = pProduct;
    chip.type = ftdi_chip_type(pType);
    chip.manufacturer = pManufacturer;
    chip.description = pDescription;
    chip.serial = pSerial;
    gChips.push_back(chip);
    if (!pBlank) {
        ftdi_context context{};
        ftdi_eeprom eeprom;
        context.eeprom = &eeprom;
        context.type = chip.type;
        InitDefaults(eeprom, chip.type);
        eeprom.vendor = pVendor;
        eeprom.product = pProduct;
        eeprom.maxPower = 90;
        eeprom.manufacturer = pManufacturer;
        eeprom.description = pDescription;
        eeprom.serial = pSerial;
        ftdi_eeprom_build(&context);
        gChips.back().eeprom.assign(eeprom.image, eeprom.image + cChipSize);
    }
    return int(gChips.size()) - 1;
}

// From now on the entry returns pResult.
void fakeftdi_fail(const char *pEntry, int pResult)
{
    gFailures[pEntry] = pResult;
}

int fakeftdi_writes(int pChip)
{
    return gChips.at(size_t(pChip)).writes;
}

int fakeftdi_opens(int pChip)
{
    return gChips.at(size_t(pChip)).opens;
}

// The chip's EEPROM (128 bytes).
void fakeftdi_eeprom(int pChip, unsigned char *pImage)
{
    const std::vector<unsigned char> &eeprom = gChips.at(size_t(pChip)).eeprom;
    std::copy(eeprom.begin(), eeprom.end(), pImage);
}

// ---- the library's entries

ftdi_context *ftdi_new(void)
{
    auto *context = new ftdi_context{};
    context->eeprom = new ftdi_eeprom;
    context->usb_read_timeout = 5000;
    context->usb_write_timeout = 5000;
    return context;
}

void ftdi_free(ftdi_context *ftdi)
{
    if (!ftdi)
        return;
    delete ftdi->eeprom;
    delete ftdi;
}

int ftdi_usb_find_all(ftdi_context *ftdi, ftdi_device_list **devlist, int vendor, int product)
{
    int result = 0;
    if (Fails("ftdi_usb_find_all", result))
        return result;
    static const int factory[] = {0x6001, 0x6010, 0x6011, 0x6014, 0x6015};
    *devlist = nullptr;
    ftdi_device_list **tail = devlist;
    int count = 0;
    for (size_t i = 0; i < gChips.size(); ++i) {
        const tChip &chip = gChips[i];
        const bool wanted = (vendor || product)
                                ? chip.vendor == vendor && chip.product == product
                                : chip.vendor == 0x0403 && std::count(std::begin(factory), std::end(factory), chip.product);
        if (!wanted)
            continue;
        *tail = new ftdi_device_list{nullptr, DeviceOf(i)};
        tail = &(*tail)->next;
        ++count;
    }
    return count;
}

void ftdi_list_free(ftdi_device_list **devlist)
{
    while (*devlist) {
        ftdi_device_list *next = (*devlist)->next;
        delete *devlist;
        *devlist = next;
    }
}

int ftdi_usb_get_strings(ftdi_context *ftdi, libusb_device *dev, char *manufacturer, int mnf_len, char *description,
                         int desc_len, char *serial, int serial_len)
{
    const int index = IndexOf(dev);
    if (index < 0)
        return -1;
    const tChip &chip = gChips[size_t(index)];
    CopyText(chip.manufacturer, manufacturer, mnf_len);
    CopyText(chip.description, description, desc_len);
    CopyText(chip.serial, serial, serial_len);
    return 0;
}

int ftdi_usb_open_dev(ftdi_context *ftdi, libusb_device *dev)
{
    int result = 0;
    if (Fails("ftdi_usb_open_dev", result))
        return result;
    const int index = IndexOf(dev);
    if (index < 0)
        return -3;
    ftdi->usb_dev = reinterpret_cast<libusb_device_handle *>(size_t(index) + 1);
    ftdi->type = gChips[size_t(index)].type;
    ++gChips[size_t(index)].opens;
    return 0;
}

int ftdi_usb_close(ftdi_context *ftdi)
{
    ftdi->usb_dev = nullptr;
    return 0;
}

int ftdi_set_baudrate(ftdi_context *, int)
{
    return 0;
}

int ftdi_set_line_property2(ftdi_context *, ftdi_bits_type, ftdi_stopbits_type, ftdi_parity_type, ftdi_break_type)
{
    return 0;
}

int ftdi_set_latency_timer(ftdi_context *, unsigned char)
{
    return 0;
}

int ftdi_read_data(ftdi_context *, unsigned char *, int)
{
    return 0;
}

int ftdi_write_data(ftdi_context *, const unsigned char *, int size)
{
    return size;
}

int ftdi_read_eeprom(ftdi_context *ftdi)
{
    int result = 0;
    if (Fails("ftdi_read_eeprom", result))
        return result;
    const int chip = OpenChip(ftdi);
    if (chip < 0)
        return -2;
    ftdi_eeprom &eeprom = *ftdi->eeprom;
    const std::vector<unsigned char> &bytes = gChips[size_t(chip)].eeprom;
    // A 128-byte chip answers the upper addresses with its lower half.
    for (int i = 0; i < cImageSize; ++i)
        eeprom.image[i] = bytes[size_t(i % cChipSize)];
    // The size is guessed from the bytes, except on a single-channel chip, which has no
    // blank state the guess would see.
    if (ftdi->type == TYPE_R)
        eeprom.size = cChipSize;
    else if (std::all_of(bytes.begin(), bytes.end(), [](unsigned char c) { return c == 0xFF; }))
        eeprom.size = -1;
    else
        eeprom.size = cChipSize;
    return 0;
}

int ftdi_write_eeprom(ftdi_context *ftdi)
{
    int result = 0;
    if (Fails("ftdi_write_eeprom", result))
        return result;
    const int chip = OpenChip(ftdi);
    ftdi_eeprom &eeprom = *ftdi->eeprom;
    if (chip < 0 || eeprom.size <= 0)
        return -2;
    tChip &target = gChips[size_t(chip)];
    target.eeprom.assign(eeprom.image, eeprom.image + cChipSize);
    ++target.writes;
    return 0;
}

int ftdi_eeprom_initdefaults(ftdi_context *ftdi, char *manufacturer, char *product, char *serial)
{
    int result = 0;
    if (Fails("ftdi_eeprom_initdefaults", result))
        return result;
    ftdi_eeprom &eeprom = *ftdi->eeprom;
    eeprom = ftdi_eeprom{};
    if (OpenChip(ftdi) < 0)
        return -3;
    InitDefaults(eeprom, ftdi->type);
    eeprom.manufacturer = manufacturer ? manufacturer : "";
    eeprom.description = product ? product : "";
    eeprom.serial = serial ? serial : "";
    return 0;
}

int ftdi_eeprom_build(ftdi_context *ftdi)
{
    int result = 0;
    if (Fails("ftdi_eeprom_build", result))
        return result;
    ftdi_eeprom &eeprom = *ftdi->eeprom;
    const bool single = ftdi->type == TYPE_R;
    if (eeprom.size < 0)
        eeprom.size = cChipSize;
    const int characters = int(eeprom.manufacturer.size() + eeprom.description.size() + eeprom.serial.size());
    const int room = (single ? 96 : 90) - 2 * characters;
    if (room < 0)
        return -1;
    unsigned char *out = eeprom.image;
    std::memset(out, 0, cImageSize);
    out[0x00] = eeprom.config0;
    out[0x01] = eeprom.config1;
    out[0x02] = eeprom.vendor & 0xFF;
    out[0x03] = eeprom.vendor >> 8;
    out[0x04] = eeprom.product & 0xFF;
    out[0x05] = eeprom.product >> 8;
    out[0x06] = eeprom.release & 0xFF;
    out[0x07] = eeprom.release >> 8;
    out[0x08] = 0x80 | (eeprom.selfPowered ? 0x40 : 0) | (eeprom.remoteWakeup ? 0x20 : 0);
    out[0x09] = eeprom.maxPower / 2;
    out[0x0A] = (eeprom.isoIn ? 0x01 : 0) | (eeprom.isoOut ? 0x02 : 0) | (eeprom.pullDowns ? 0x04 : 0) |
                (eeprom.useSerial ? 0x08 : 0) | (eeprom.useUsbVersion ? 0x10 : 0);
    out[0x0B] = eeprom.config0B;
    out[0x0C] = eeprom.usbVersion & 0xFF;
    out[0x0D] = eeprom.usbVersion >> 8;
    if (single)
        std::copy(std::begin(eeprom.cbus), std::end(eeprom.cbus), out + 0x14);
    // The strings, each a descriptor: its length in bytes, 3, then two bytes a character.
    const int mask = eeprom.size - 1;
    int at = single ? 0x98 : 0x96;
    int pointer = 0x0E;
    for (const std::string *text : {&eeprom.manufacturer, &eeprom.description, &eeprom.serial}) {
        const int length = int(text->size()) * 2 + 2;
        out[pointer] = (at | 0x80) & 0xFF;
        out[pointer + 1] = length;
        pointer += 2;
        out[at++ & mask] = length;
        out[at++ & mask] = 0x03;
        for (const char c : *text) {
            out[at++ & mask] = static_cast<unsigned char>(c);
            out[at++ & mask] = 0;
        }
    }
    // The chip's own bytes: a legacy port name and the plug-and-play flag.
    out[at++ & mask] = 0x02;
    out[at++ & mask] = 0x03;
    out[at++ & mask] = eeprom.notPnp;
    // The user data, read from where the caller keeps it.
    if (eeprom.userData && eeprom.userDataSize >= 0) {
        if (eeprom.userDataAddress + eeprom.userDataSize > eeprom.size)
            return -1;
        std::memcpy(out + eeprom.userDataAddress, eeprom.userData, size_t(eeprom.userDataSize));
    }
    const unsigned checksum = Checksum(out, eeprom.size);
    out[eeprom.size - 2] = checksum & 0xFF;
    out[eeprom.size - 1] = checksum >> 8;
    return room;
}

int ftdi_eeprom_decode(ftdi_context *ftdi, int)
{
    int result = 0;
    if (Fails("ftdi_eeprom_decode", result))
        return result;
    ftdi_eeprom &eeprom = *ftdi->eeprom;
    const unsigned char *in = eeprom.image;
    if (eeprom.size <= 0 ||
        Checksum(in, eeprom.size) != unsigned(in[eeprom.size - 2] | in[eeprom.size - 1] << 8))
        return -1;
    eeprom.config0 = in[0x00];
    eeprom.config1 = in[0x01];
    eeprom.vendor = in[0x02] | in[0x03] << 8;
    eeprom.product = in[0x04] | in[0x05] << 8;
    eeprom.release = in[0x06] | in[0x07] << 8;
    eeprom.selfPowered = (in[0x08] >> 6) & 1;
    eeprom.remoteWakeup = (in[0x08] >> 5) & 1;
    eeprom.maxPower = in[0x09] * 2;
    eeprom.isoIn = in[0x0A] & 1;
    eeprom.isoOut = (in[0x0A] >> 1) & 1;
    eeprom.pullDowns = (in[0x0A] >> 2) & 1;
    eeprom.useSerial = (in[0x0A] >> 3) & 1;
    eeprom.useUsbVersion = (in[0x0A] >> 4) & 1;
    eeprom.config0B = in[0x0B];
    eeprom.usbVersion = in[0x0C] | in[0x0D] << 8;
    if (ftdi->type == TYPE_R)
        std::copy(in + 0x14, in + 0x18, eeprom.cbus);
    const int mask = eeprom.size - 1;
    int end = 0;
    int pointer = 0x0E;
    for (std::string *text : {&eeprom.manufacturer, &eeprom.description, &eeprom.serial}) {
        const int at = in[pointer] & mask;
        const int length = in[pointer + 1];
        pointer += 2;
        text->clear();
        for (int i = 2; i + 1 < length; i += 2)
            text->push_back(char(in[(at + i) & mask]));
        end = at + length;
    }
    eeprom.notPnp = in[(end + 2) & mask];
    return 0;
}

int ftdi_eeprom_get_strings(ftdi_context *ftdi, char *manufacturer, int mnf_len, char *product, int prod_len,
                            char *serial, int serial_len)
{
    const ftdi_eeprom &eeprom = *ftdi->eeprom;
    CopyText(eeprom.manufacturer, manufacturer, mnf_len);
    CopyText(eeprom.description, product, prod_len);
    CopyText(eeprom.serial, serial, serial_len);
    return 0;
}

int ftdi_get_eeprom_value(ftdi_context *ftdi, ftdi_eeprom_value value_name, int *value)
{
    const ftdi_eeprom &eeprom = *ftdi->eeprom;
    switch (value_name) {
    case VENDOR_ID: *value = eeprom.vendor; return 0;
    case PRODUCT_ID: *value = eeprom.product; return 0;
    case SELF_POWERED: *value = eeprom.selfPowered; return 0;
    case REMOTE_WAKEUP: *value = eeprom.remoteWakeup; return 0;
    case IS_NOT_PNP: *value = eeprom.notPnp; return 0;
    case IN_IS_ISOCHRONOUS: *value = eeprom.isoIn; return 0;
    case OUT_IS_ISOCHRONOUS: *value = eeprom.isoOut; return 0;
    case SUSPEND_PULL_DOWNS: *value = eeprom.pullDowns; return 0;
    case USE_SERIAL: *value = eeprom.useSerial; return 0;
    case USB_VERSION: *value = eeprom.usbVersion; return 0;
    case USE_USB_VERSION: *value = eeprom.useUsbVersion; return 0;
    case MAX_POWER: *value = eeprom.maxPower; return 0;
    case CHIP_SIZE: *value = eeprom.size; return 0;
    default: return -1;
    }
}

int ftdi_set_eeprom_value(ftdi_context *ftdi, ftdi_eeprom_value value_name, int value)
{
    int result = 0;
    if (Fails("ftdi_set_eeprom_value", result))
        return result;
    ftdi_eeprom &eeprom = *ftdi->eeprom;
    switch (value_name) {
    case VENDOR_ID: eeprom.vendor = value; return 0;
    case PRODUCT_ID: eeprom.product = value; return 0;
    case SELF_POWERED: eeprom.selfPowered = value; return 0;
    case REMOTE_WAKEUP: eeprom.remoteWakeup = value; return 0;
    case IS_NOT_PNP: eeprom.notPnp = value; return 0;
    case IN_IS_ISOCHRONOUS: eeprom.isoIn = value; return 0;
    case OUT_IS_ISOCHRONOUS: eeprom.isoOut = value; return 0;
    case SUSPEND_PULL_DOWNS: eeprom.pullDowns = value; return 0;
    case USE_SERIAL: eeprom.useSerial = value; return 0;
    case USB_VERSION: eeprom.usbVersion = value; return 0;
    case USE_USB_VERSION: eeprom.useUsbVersion = value; return 0;
    case MAX_POWER: eeprom.maxPower = value; return 0;
    case USER_DATA_ADDR: eeprom.userDataAddress = value; return 0;
    default: return -1;
    }
}

int ftdi_get_eeprom_buf(ftdi_context *ftdi, unsigned char *buf, int size)
{
    int result = 0;
    if (Fails("ftdi_get_eeprom_buf", result))
        return result;
    if (!buf || size < 0)
        return -1;
    std::copy_n(ftdi->eeprom->image, std::min(size, cImageSize), buf);
    return 0;
}

int ftdi_set_eeprom_user_data(ftdi_context *ftdi, const char *buf, int size)
{
    int result = 0;
    if (Fails("ftdi_set_eeprom_user_data", result))
        return result;
    if (!buf)
        return -1;
    ftdi->eeprom->userData = buf;
    ftdi->eeprom->userDataSize = size;
    return 0;
}

} // extern "C"
