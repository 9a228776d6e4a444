#pragma once
// The USB-serial lead: an FTDI-based lead found among the FTDI devices by the vendor and
// product identifiers and serial number it carries, driven through libftdi1, which is loaded
// at run time. Without the library (or an entry of it) every lead operation does nothing and
// the lead is never found. While open the lead is polled every tick (10 ms): queued bytes
// are written, arrived bytes read; whether the lead is still plugged in is looked at about
// once a second. The lead's EEPROM is never written.
#include "Comms/Parity.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>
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
    // Reads the identification of the open lead into the values its getters show.
    bool Read_Device();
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
    int MaxPower() const { return fProgram.fMaxPower; }
    void SetMaxPower(int pValue);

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
    };

    // False for a non-zero status, after reporting it (once per reason until the next open).
    bool CheckStatus(int pStatus, const QString &pAction);
    void ReportError(int pErrNo, const QString &pText);
    // The leads present (devices with the identification's vendor and product), listed in a
    // context of their own so that the open lead is not disturbed.
    std::vector<libusb_device *> ListDevices(ftdi_context *pContext, void *&pList);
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

    tNotifyEvent fOnTimeOut, fOnOpen, fOnClose;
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

    int fReadBufferSize = 2048;
    int fWriteBufferSize = 2048;
    std::vector<quint8> fReadBuffer;  // at most fReadBufferSize bytes
    std::vector<quint8> fWriteBuffer; // at most fWriteBufferSize bytes

    int fDelayCount = 0;
    int fTimeout = 300;
    int fTimeoutCountDown = 0;
    TUSB_OpenMethod fOpenMethod = omBySerialNo;
    bool fAutoOpen = false;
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
