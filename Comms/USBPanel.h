#pragma once
// The USB-serial lead: an FTDI-based lead found among the FTDI devices by the vendor and
// product identifiers and serial number it carries, driven through libftdi1, which is loaded
// at run time. Without the library (or an entry of it) every lead operation does nothing and
// the lead is never found. While open the lead is polled every tick (10 ms): queued bytes
// are written, arrived bytes read; whether the lead is still plugged in is looked at about
// once a second.
//
// A programmed lead shows its identification in its USB descriptors and is found by them.
// With AutoProgram set (it is off unless a caller sets it) a chip that presents the factory
// identification is opened and its EEPROM read: a blank one is programmed with the
// identification the lead must match; a programmed one is never rewritten. The EEPROM's user
// area (the room its strings leave) is read and written through the open lead.
#include "Comms/Parity.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <vector>

struct ftdi_context;
struct libusb_device;

enum tFTError {
    errInvalidHandle,
    errDeviceNotFound,
    errDeviceNotOpenned,
    errIOError,
    errInsufficientResources,
    errInvalidParameter,
    errUnformattedEEPROM,
    errOther
};
enum tErrorStyle { esThrowErrors, esPopUpErrors, esHideErrors };
enum tLineState { lsClr, lsSet };
enum TUSB_OpenMethod { omByDevice, omByID, omBySerialNo };
enum TFTBaudRate : quint32 {
    br___300 = 300,
    br___600 = 600,
    br__1200 = 1200,
    br__2400 = 2400,
    br__4800 = 4800,
    br__9600 = 9600,
    br_14400 = 14400,
    br_19200 = 19200,
    br_38400 = 38400,
    br_57600 = 57600,
    br115200 = 115200,
    br230400 = 230400,
    br460800 = 460800,
    br921600 = 921600,
};
enum TFTDataBits { dl7Bits, dl8Bits };
enum TFTStopBits { sb1Bit, sb2Bits };
enum TFTFlowControl { fcNone, fcRTS_CTS, fcDTR_DSR, fcXON_XOFF };

// Status codes of the lead library's operations, as the status check names them.
namespace FTStatus {
constexpr int Ok = 0;
constexpr int InvalidHandle = 1;
constexpr int DeviceNotFound = 2;
constexpr int DeviceNotOpened = 3;
constexpr int IOError = 4;
constexpr int InsufficientResources = 5;
constexpr int InvalidParameter = 6;
constexpr int EEPROMNotProgrammed = 15;
} // namespace FTStatus

class tFTDILibrary;

class TUSBPanel : public QObject {
    Q_OBJECT
public:
    using tNotifyEvent = std::function<void(TUSBPanel *pSender)>;
    using tOnTextChange = std::function<void(TUSBPanel *pSender, const QString &pText)>;
    using tOnChar = std::function<void(TUSBPanel *pSender, char pChar)>;
    using tOnErr = std::function<void(TUSBPanel *pSender, int pErrNo, const QString &pErrText, bool &pHandled)>;

    // Ticks between two looks at how many leads are plugged in (about a second).
    static constexpr int cDeviceCheckTicks = 100;

    explicit TUSBPanel(QObject *pParent = nullptr);
    ~TUSBPanel() override;

    // The library file loaded when the first lead component is created (tests point it
    // elsewhere); changing it affects only a later load.
    static void SetLibraryFileName(const QString &pFileName);
    static QString LibraryFileName();

    bool DLLIsLoaded() const;

    void Open_USB();
    void Close_USB();
    bool Open() const { return fOpen; }
    void SetOpen(bool pValue);

    int GetFTDeviceCount();
    QString GetFTDeviceDescription(int pDevNo);
    // Reads the open lead's EEPROM into the values its getters show; a blank EEPROM is
    // programmed first when AutoProgram is set, else reported ("Unformatted device").
    bool Read_Device();
    // Programs the open lead's EEPROM with the identification it must match; the values
    // shown afterwards are read back from the chip.
    bool Program_Device();
    // The EEPROM's user area of the open lead: the bytes after the strings and the chip's
    // own bytes that follow them, up to the closing checksum word, read and written at the
    // same address. Its size in bytes (0 when it cannot be read), and its bytes read (at most
    // pSize; pBytesRead tells how many) or written (at most its size; a longer block is
    // refused with "Invalid Parameter"). A write that would change any byte before the area
    // is refused ("General IO Error") and writes nothing.
    int Get_User_Area_Size();
    bool ReadUserArea(quint8 *pUA, int pSize, int &pBytesRead);
    bool WriteUserArea(const quint8 *pUA, int pSize);
    void Purge(quint32 pMask);
    void SetTimeouts(quint32 pReadTimeOut, quint32 pWriteTimeOut);

    // Writing queues the low byte of each character and sends it (unless Delay holds it);
    // text that does not fit the write buffer is refused. Reading takes what has arrived.
    QString Text();
    void SetText(const QString &pText);

    // Identification: the values read from the lead while it is open, else the values it
    // must match. Identifiers are four hexadecimal digits.
    QString VendorID() const;
    void SetVendorID(const QString &pValue);
    QString ProductID() const;
    void SetProductID(const QString &pValue);
    QString USBVersion() const;
    void SetUSBVersion(const QString &pValue);
    QString Manufacturer() const;
    void SetManufacturer(const QString &pValue) { fProgram.fManufacturer = pValue; }
    QString ManufacturerID() const { return fProgram.fManufacturerID; }
    void SetManufacturerID(const QString &pValue) { fProgram.fManufacturerID = pValue; }
    QString Description() const;
    void SetDescription(const QString &pValue) { fProgram.fDescription = pValue; }
    QString SerialNo() const;
    void SetSerialNo(const QString &pValue) { fProgram.fSerialNo = pValue; }
    int MaxPower() const { return fOpen ? fActual.fMaxPower : fProgram.fMaxPower; }
    void SetMaxPower(int pValue);
    bool PnP() const { return Flags().fPnP; }
    void SetPnP(bool pValue) { fProgram.fPnP = pValue; }
    bool SelfPowered() const { return Flags().fSelfPowered; }
    void SetSelfPowered(bool pValue) { fProgram.fSelfPowered = pValue; }
    bool RemoteWakeup() const { return Flags().fRemoteWakeup; }
    void SetRemoteWakeup(bool pValue) { fProgram.fRemoteWakeup = pValue; }
    // The chip generation flag of the program record; the library programs by the chip it
    // finds, so it is kept, not written.
    bool Rev4() const { return Flags().fRev4; }
    void SetRev4(bool pValue) { fProgram.fRev4 = pValue; }
    bool IsoIn() const { return Flags().fIsoIn; }
    void SetIsoIn(bool pValue) { fProgram.fIsoIn = pValue; }
    bool IsoOut() const { return Flags().fIsoOut; }
    void SetIsoOut(bool pValue) { fProgram.fIsoOut = pValue; }
    bool PullDownEnable() const { return Flags().fPullDownEnable; }
    void SetPullDownEnable(bool pValue) { fProgram.fPullDownEnable = pValue; }
    bool SerNumEnable() const { return Flags().fSerNumEnable; }
    void SetSerNumEnable(bool pValue) { fProgram.fSerNumEnable = pValue; }

    TFTBaudRate BaudRate() const;
    void SetBaudRate(TFTBaudRate pValue);
    TFTDataBits DataBits() const { return fWordLength == 7 ? dl7Bits : dl8Bits; }
    void SetDataBits(TFTDataBits pValue);
    TFTStopBits StopBits() const { return fStopBits == 2 ? sb2Bits : sb1Bit; }
    void SetStopBits(TFTStopBits pValue);
    TParity Parity() const { return fParity; }
    void SetParity(TParity pValue);
    TFTFlowControl FlowControl() const;
    void SetFlowControl(TFTFlowControl pValue);
    quint8 XON() const { return fXON; }
    void SetXON(quint8 pValue);
    quint8 XOFF() const { return fXOFF; }
    void SetXOFF(quint8 pValue);
    tLineState DTR() const { return fDTR; }
    void SetDTR(tLineState pValue);
    tLineState RTS() const { return fRTS; }
    void SetRTS(tLineState pValue);
    tLineState BreakCondition() const { return fBreak; }
    void SetBreakCondition(tLineState pValue);

    int ReadBufferSize() const { return fReadBufferSize; }
    int WriteBufferSize() const { return fWriteBufferSize; }
    int TimeOut() const { return fTimeout; }
    void SetTimeOut(int pTicks) { fTimeout = pTicks; }
    int TickInterval() const { return fTimer.interval(); }
    void SetTickInterval(int pMilliseconds) { fTimer.setInterval(pMilliseconds); }
    int Delay() const { return fDelayCount; }
    void SetDelay(int pTicks) { fDelayCount = pTicks; }
    bool AutoOpen() const { return fAutoOpen; }
    void SetAutoOpen(bool pValue) { fAutoOpen = pValue; }
    bool AutoProgram() const { return fAutoProgram; }
    void SetAutoProgram(bool pValue) { fAutoProgram = pValue; }
    TUSB_OpenMethod OpenMethod() const { return fOpenMethod; }
    void SetOpenMethod(TUSB_OpenMethod pValue) { fOpenMethod = pValue; }
    int DeviceNo() const { return int(fDeviceNo); }
    void SetDeviceNo(int pValue) { fDeviceNo = quint32(pValue); }
    tErrorStyle ErrorStyle() const { return fErrorStyle; }
    void SetErrorStyle(tErrorStyle pValue) { fErrorStyle = pValue; }
    int DetectedDeviceCount() const { return fDetectedDeviceCount; }

    const tOnTextChange &OnSetText() const { return fOnSetText; }
    void SetOnSetText(tOnTextChange pHandler) { fOnSetText = std::move(pHandler); }
    const tOnTextChange &OnGetText() const { return fOnGetText; }
    void SetOnGetText(tOnTextChange pHandler) { fOnGetText = std::move(pHandler); }
    const tOnChar &OnChar() const { return fOnChar; }
    void SetOnChar(tOnChar pHandler) { fOnChar = std::move(pHandler); }
    const tNotifyEvent &OnTimeOut() const { return fOnTimeOut; }
    void SetOnTimeOut(tNotifyEvent pHandler) { fOnTimeOut = std::move(pHandler); }
    const tNotifyEvent &OnOpen() const { return fOnOpen; }
    void SetOnOpen(tNotifyEvent pHandler) { fOnOpen = std::move(pHandler); }
    const tNotifyEvent &OnClose() const { return fOnClose; }
    void SetOnClose(tNotifyEvent pHandler) { fOnClose = std::move(pHandler); }
    const tNotifyEvent &OnBlankEEProm() const { return fOnBlankEEProm; }
    void SetOnBlankEEProm(tNotifyEvent pHandler) { fOnBlankEEProm = std::move(pHandler); }
    const tNotifyEvent &OnProgram() const { return fOnProgram; }
    void SetOnProgram(tNotifyEvent pHandler) { fOnProgram = std::move(pHandler); }
    const tOnErr &OnErr() const { return fOnErr; }
    void SetOnErr(tOnErr pHandler) { fOnErr = std::move(pHandler); }

    // One tick of the poll (the component's own timer calls it).
    virtual void TimerTick();

    // "Error " + action + the reason for a non-zero status: the message the status check
    // reports.
    static QString StatusMessage(int pStatus, const QString &pAction);

private:
    struct tIdentification {
        quint16 fVendorID = 0x0403;
        quint16 fProductID = 0x6001;
        QString fManufacturer = QStringLiteral("FTDI");
        QString fManufacturerID = QStringLiteral("FT");
        QString fDescription = QStringLiteral("USB HS Serial Converter");
        QString fSerialNo = QStringLiteral("FT000001");
        int fMaxPower = 44;
        quint16 fUSBVersion = 0x0200;
        bool fPnP = true;
        bool fSelfPowered = false;
        bool fRemoteWakeup = true;
        bool fRev4 = false;
        bool fIsoIn = false;
        bool fIsoOut = false;
        bool fPullDownEnable = false;
        // The lead is found by its serial number and its USB version is set: both are used.
        bool fSerNumEnable = true;
        bool fUSBVersionEnable = true;
    };
    const tIdentification &Flags() const { return fOpen ? fActual : fProgram; }

    // False for a non-zero status, after reporting it (once per reason until the next open).
    bool CheckStatus(int pStatus, const QString &pAction);
    void ReportError(int pErrNo, const QString &pText);
    // The leads present (devices with the identification's vendor and product), listed in a
    // context of their own so that the open lead is not disturbed.
    std::vector<libusb_device *> ListDevices(ftdi_context *pContext, void *&pList);
    // The same for the factory identifications (vendor and product 0 ask the library for them).
    std::vector<libusb_device *> ListDevices(ftdi_context *pContext, void *&pList, int pVendor, int pProduct);
    bool EEPROMEntries() const;
    // Reads the open lead's EEPROM into the library's image (and the bytes as read into
    // pImage): a status, EEPROMNotProgrammed for a blank one.
    int ReadEEPROMImage(std::vector<quint8> *pImage = nullptr);
    // Reads and decodes the EEPROM into pFound without reporting: a status.
    int ReadIdentification(tIdentification &pFound);
    // Builds the library's image from its values with the user data held here (the library
    // keeps a pointer to it, and reads it at every build).
    int BuildImage(int pUserDataSize);
    // Reads the EEPROM for its user area: where it lies and how long it is, and the bytes as
    // read. False after reporting a failure under pAction.
    bool UserArea(const QString &pAction, int &pAddress, int &pSize, std::vector<quint8> &pImage);
    // Opens a chip that shows the factory identification when its EEPROM makes it the lead.
    void OpenFactoryDevice();
    bool Matches(const tIdentification &pFound) const;
    void FreeList(void *&pList);
    void OpenByDevice();
    void OpenByID();
    void SendLineSettings();
    void SendDataCharacteristics();
    void SendFlowControl();
    void WritePending();
    void ReadStep();
    void DeviceCheck();

    std::shared_ptr<tFTDILibrary> fLibrary;
    ftdi_context *fFT = nullptr;    // the lead's connection
    ftdi_context *fProbe = nullptr; // enumeration and identification of other devices

    tNotifyEvent fOnTimeOut, fOnOpen, fOnClose, fOnBlankEEProm, fOnProgram;
    tOnTextChange fOnSetText, fOnGetText;
    tOnChar fOnChar;
    tOnErr fOnErr;

    std::set<tFTError> fFTErrorsShown;
    QTimer fTimer;
    bool fOpen = false;
    tErrorStyle fErrorStyle = esThrowErrors;
    quint32 fDeviceNo = 0;
    int fDetectedDeviceCount = 0;
    int fTickCount = 0;

    quint32 fBaudRate = 9600;
    quint8 fWordLength = 8;
    quint8 fStopBits = 0;
    TParity fParity = pNone;
    quint16 fFlowControl = 0;
    quint8 fXON = 17;
    quint8 fXOFF = 19;
    tLineState fDTR = lsClr;
    tLineState fRTS = lsClr;
    tLineState fBreak = lsClr;
    bool fBreakOn = false; // a break is sent only once BreakCondition has been written

    tIdentification fProgram; // what the lead must match
    tIdentification fActual;  // what the open lead carries

    // The user data handed to the library, which keeps the pointer and reads the bytes at
    // each build: it lives as long as the library's context (the largest EEPROM's size).
    std::array<char, 256> fUserData{};

    int fReadBufferSize = 2048;
    int fWriteBufferSize = 2048;
    std::vector<quint8> fReadBuffer;  // at most fReadBufferSize bytes
    std::vector<quint8> fWriteBuffer; // at most fWriteBufferSize bytes

    int fDelayCount = 0;
    int fTimeout = 300;
    int fTimeoutCountDown = 0;
    TUSB_OpenMethod fOpenMethod = omBySerialNo;
    bool fAutoOpen = false;
    bool fAutoProgram = false;
};

// The hidden window that holds the program's one lead component, identified as the panels'
// USB-serial lead and with its errors hidden.
class TFormDongleInterface : public QWidget {
    Q_OBJECT
public:
    explicit TFormDongleInterface(QWidget *pParent = nullptr);

    TUSBPanel *USBPanel() const { return fUSBPanel; }

private:
    TUSBPanel *fUSBPanel; // Qt child
};
