// A stand-in for libftdi1, loaded by the lead in its place: it exports the library entries
// the lead looks up, under their names and signatures, over a bus of pretend FTDI chips that
// the test plugs in (each with the identification its USB descriptors show and an EEPROM of
// 128 bytes). It keeps to the library's contract where the lead relies on it:
// - ftdi_usb_find_all lists the chips with the given vendor and product; 0 and 0 list the
//   chips that show a factory identification (vendor 0403, products 6001, 6010, 6011, 6014,
//   6015);
// - ftdi_read_eeprom copies the open chip's EEPROM into the context's image; a blank EEPROM
//   (every byte 0xFF) then has the chip size -1;
// - ftdi_eeprom_decode fails on an image whose checksum is wrong; ftdi_eeprom_initdefaults
//   needs an open chip; ftdi_eeprom_build makes the image from the values and strings (with
//   the user data at USER_DATA_ADDR) and returns the room the strings leave, -1 when they do
//   not fit; ftdi_write_eeprom writes the image to the open chip;
// - USER_DATA_ADDR can be set, not read (as in libftdi1 1.5).
// The image layout is the stand-in's own: the lead sees it only through those calls.
// The test drives it through the fakeftdi_ functions.
#include <ftdi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int cChipSize = 128;
constexpr int cStrings = 0x10;     // the strings, two bytes a character
constexpr int cChecksum = 126;     // the closing checksum word
constexpr int cReserved = 8;       // after the strings, as the real chips keep PnP bytes

struct tChip {
    int vendor = 0x0403;
    int product = 0x6001;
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

void CopyText(const std::string &pText, char *pTarget, int pSize)
{
    if (!pTarget || pSize <= 0)
        return;
    const size_t count = std::min(pText.size(), size_t(pSize - 1));
    std::memcpy(pTarget, pText.data(), count);
    pTarget[count] = 0;
}

unsigned Sum(const unsigned char *pImage)
{
    unsigned sum = 0xAAAA;
    for (int i = 0; i < cChecksum; ++i)
        sum += pImage[i];
    return sum & 0xFFFF;
}

} // namespace

// The decoded EEPROM and the chip in hand of one context.
struct ftdi_eeprom {
    int chip = -1; // the open chip
    unsigned char image[256] = {};
    int size = 0;
    int vendor = 0, product = 0, maxPower = 0, usbVersion = 0;
    int selfPowered = 0, remoteWakeup = 0, notPnp = 0, isoIn = 0, isoOut = 0, pullDowns = 0;
    int useSerial = 0, useUsbVersion = 0;
    std::string manufacturer, description, serial;
    int userDataAddress = 0;
    std::vector<unsigned char> userData;
};

extern "C" {

// ---- what the test uses

void fakeftdi_reset()
{
    gChips.clear();
    gFailures.clear();
}

// Plugs in a chip; with pBlank its EEPROM is blank, else it holds what the descriptors show.
// Returns its index.
int fakeftdi_plug(int pVendor, int pProduct, const char *pManufacturer, const char *pDescription,
                  const char *pSerial, int pBlank)
{
    tChip chip;
    chip.vendor = pVendor;
    chip.product = pProduct;
    chip.manufacturer = pManufacturer;
    chip.description = pDescription;
    chip.serial = pSerial;
    gChips.push_back(chip);
    if (!pBlank) {
        ftdi_context context{};
        ftdi_eeprom eeprom;
        context.eeprom = &eeprom;
        eeprom.vendor = pVendor;
        eeprom.product = pProduct;
        eeprom.maxPower = 90;
        eeprom.useSerial = 1;
        eeprom.manufacturer = pManufacturer;
        eeprom.description = pDescription;
        eeprom.serial = pSerial;
        eeprom.size = cChipSize;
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
    ftdi->eeprom->chip = index;
    ++gChips[size_t(index)].opens;
    return 0;
}

int ftdi_usb_close(ftdi_context *ftdi)
{
    ftdi->eeprom->chip = -1;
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
    ftdi_eeprom &eeprom = *ftdi->eeprom;
    if (eeprom.chip < 0)
        return -2;
    const std::vector<unsigned char> &chip = gChips[size_t(eeprom.chip)].eeprom;
    std::memset(eeprom.image, 0, sizeof eeprom.image);
    std::copy(chip.begin(), chip.end(), eeprom.image);
    eeprom.size = std::all_of(chip.begin(), chip.end(), [](unsigned char c) { return c == 0xFF; }) ? -1 : cChipSize;
    return 0;
}

int ftdi_write_eeprom(ftdi_context *ftdi)
{
    int result = 0;
    if (Fails("ftdi_write_eeprom", result))
        return result;
    ftdi_eeprom &eeprom = *ftdi->eeprom;
    if (eeprom.chip < 0)
        return -2;
    tChip &chip = gChips[size_t(eeprom.chip)];
    chip.eeprom.assign(eeprom.image, eeprom.image + cChipSize);
    ++chip.writes;
    return 0;
}

int ftdi_eeprom_initdefaults(ftdi_context *ftdi, char *manufacturer, char *product, char *serial)
{
    int result = 0;
    if (Fails("ftdi_eeprom_initdefaults", result))
        return result;
    ftdi_eeprom &eeprom = *ftdi->eeprom;
    if (eeprom.chip < 0)
        return -3;
    const int chip = eeprom.chip;
    eeprom = ftdi_eeprom{};
    eeprom.chip = chip;
    eeprom.vendor = 0x0403;
    eeprom.product = 0x6001;
    eeprom.maxPower = 100;
    eeprom.useSerial = 1;
    eeprom.size = -1;
    eeprom.manufacturer = manufacturer ? manufacturer : "FTDI";
    eeprom.description = product ? product : "FT232R USB UART";
    eeprom.serial = serial ? serial : "";
    return 0;
}

int ftdi_eeprom_build(ftdi_context *ftdi)
{
    int result = 0;
    if (Fails("ftdi_eeprom_build", result))
        return result;
    ftdi_eeprom &eeprom = *ftdi->eeprom;
    if (eeprom.size < 0)
        eeprom.size = cChipSize;
    const int characters = int(eeprom.manufacturer.size() + eeprom.description.size() + eeprom.serial.size());
    const int stringsEnd = cStrings + 2 * characters;
    const int room = cChecksum - stringsEnd - cReserved;
    if (room < 0)
        return -1;
    unsigned char *image = eeprom.image;
    std::memset(image, 0, sizeof eeprom.image);
    image[0] = eeprom.vendor & 0xFF;
    image[1] = eeprom.vendor >> 8;
    image[2] = eeprom.product & 0xFF;
    image[3] = eeprom.product >> 8;
    image[4] = eeprom.maxPower / 2;
    image[5] = (eeprom.selfPowered ? 1 : 0) | (eeprom.remoteWakeup ? 2 : 0) | (eeprom.notPnp ? 4 : 0) |
               (eeprom.useSerial ? 8 : 0) | (eeprom.useUsbVersion ? 16 : 0) | (eeprom.isoIn ? 32 : 0) |
               (eeprom.isoOut ? 64 : 0) | (eeprom.pullDowns ? 128 : 0);
    image[6] = eeprom.usbVersion & 0xFF;
    image[7] = eeprom.usbVersion >> 8;
    image[8] = eeprom.manufacturer.size();
    image[9] = eeprom.description.size();
    image[10] = eeprom.serial.size();
    int at = cStrings;
    for (const std::string *text : {&eeprom.manufacturer, &eeprom.description, &eeprom.serial})
        for (const char c : *text) {
            image[at++] = static_cast<unsigned char>(c);
            image[at++] = 0;
        }
    if (!eeprom.userData.empty()) {
        // The user data may not overlap what the build wrote.
        if (eeprom.userDataAddress < stringsEnd || eeprom.userDataAddress + int(eeprom.userData.size()) > cChecksum)
            return -1;
        std::copy(eeprom.userData.begin(), eeprom.userData.end(), image + eeprom.userDataAddress);
    }
    const unsigned sum = Sum(image);
    image[cChecksum] = sum & 0xFF;
    image[cChecksum + 1] = sum >> 8;
    return room;
}

int ftdi_eeprom_decode(ftdi_context *ftdi, int)
{
    int result = 0;
    if (Fails("ftdi_eeprom_decode", result))
        return result;
    ftdi_eeprom &eeprom = *ftdi->eeprom;
    const unsigned char *image = eeprom.image;
    if (Sum(image) != unsigned(image[cChecksum] | image[cChecksum + 1] << 8))
        return -1;
    eeprom.vendor = image[0] | image[1] << 8;
    eeprom.product = image[2] | image[3] << 8;
    eeprom.maxPower = image[4] * 2;
    eeprom.selfPowered = image[5] & 1;
    eeprom.remoteWakeup = (image[5] >> 1) & 1;
    eeprom.notPnp = (image[5] >> 2) & 1;
    eeprom.useSerial = (image[5] >> 3) & 1;
    eeprom.useUsbVersion = (image[5] >> 4) & 1;
    eeprom.isoIn = (image[5] >> 5) & 1;
    eeprom.isoOut = (image[5] >> 6) & 1;
    eeprom.pullDowns = (image[5] >> 7) & 1;
    eeprom.usbVersion = image[6] | image[7] << 8;
    int at = cStrings;
    for (const auto &[text, length] : {std::pair{&eeprom.manufacturer, image[8]},
                                       std::pair{&eeprom.description, image[9]}, std::pair{&eeprom.serial, image[10]}}) {
        text->clear();
        for (int i = 0; i < length && at + 1 < cChecksum; ++i, at += 2)
            text->push_back(char(image[at]));
    }
    eeprom.userData.clear();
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
    if (!buf || size < 0)
        return -1;
    std::copy_n(ftdi->eeprom->image, std::min(size, int(sizeof ftdi->eeprom->image)), buf);
    return 0;
}

int ftdi_set_eeprom_user_data(ftdi_context *ftdi, const char *buf, int size)
{
    int result = 0;
    if (Fails("ftdi_set_eeprom_user_data", result))
        return result;
    if (!buf || size < 0)
        return -1;
    ftdi->eeprom->userData.assign(buf, buf + size);
    return 0;
}

} // extern "C"
