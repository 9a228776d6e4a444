#pragma once
// The "Page Setup" dialog of a TPreviewPrinter: units, margins, orientation, header,
// footer and page-number options; the values shown can be stored as the defaults that
// every new run applies (GetDefaults).
#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFontDialog;
class TFormSettings;
class TNumberEdit;
class TPreviewPrinter;
class TTextOptions;

class TPageSetupForm : public QDialog {
    Q_OBJECT
public:
    explicit TPageSetupForm(TPreviewPrinter *pPrinter, QWidget *pParent = nullptr);
    ~TPageSetupForm() override;

    // Shows the current options, runs the dialog and returns its result.
    int Execute();
    // Applies the stored defaults to the options without showing the dialog.
    void GetDefaults();

    // The controls take the current options.
    void ShowOptions();
    // The options take the controls' values. A margin that is not a number raises an
    // error when pStrict, else keeps the option's value.
    void ApplyOptions(bool pStrict);
    // "Set Default": after confirmation, stores the values shown as the defaults.
    void SetAsDefault();

    TFormSettings *FormSettings1() const { return fFormSettings1; }
    QRadioButton *InchBut() const { return fInchBut; }
    QRadioButton *CentBut() const { return fCentBut; }
    TNumberEdit *LeftEdit() const { return fLeftEdit; }
    TNumberEdit *RightEdit() const { return fRightEdit; }
    TNumberEdit *TopEdit() const { return fTopEdit; }
    TNumberEdit *BotEdit() const { return fBotEdit; }
    QRadioButton *PortBut() const { return fPortBut; }
    QRadioButton *LandBut() const { return fLandBut; }
    QLabel *PortShape() const { return fPortShape; }
    QLabel *LandShape() const { return fLandShape; }
    QLineEdit *HeaderEdit() const { return fHeaderEdit; }
    TNumberEdit *HdrMarginEdit() const { return fHdrMarginEdit; }
    QRadioButton *HdrLeftBut() const { return fHdrLeftBut; }
    QRadioButton *HdrCenterBut() const { return fHdrCenterBut; }
    QRadioButton *HdrRightBut() const { return fHdrRightBut; }
    QPushButton *HdrFontBut() const { return fHdrFontBut; }
    TFontDialog *HeaderFontDialog() const { return fHeaderFontDialog; }
    QLineEdit *FooterEdit() const { return fFooterEdit; }
    TNumberEdit *FtrMarginEdit() const { return fFtrMarginEdit; }
    QRadioButton *FtrLeftBut() const { return fFtrLeftBut; }
    QRadioButton *FtrCenterBut() const { return fFtrCenterBut; }
    QRadioButton *FtrRightBut() const { return fFtrRightBut; }
    QPushButton *FtrFontBut() const { return fFtrFontBut; }
    TFontDialog *FooterFontDialog() const { return fFooterFontDialog; }
    QRadioButton *PageBotBut() const { return fPageBotBut; }
    QRadioButton *PageTopBut() const { return fPageTopBut; }
    QRadioButton *PageNoneBut() const { return fPageNoneBut; }
    QRadioButton *PageLeftBut() const { return fPageLeftBut; }
    QRadioButton *PageCenterBut() const { return fPageCenterBut; }
    QRadioButton *PageRightBut() const { return fPageRightBut; }
    QLineEdit *PageNumEdit() const { return fPageNumEdit; }
    QPushButton *PageNumFontBut() const { return fPageNumFontBut; }
    TFontDialog *PageNumFontDialog() const { return fPageNumFontDialog; }
    QPushButton *OKBut() const { return fOKBut; }
    QPushButton *CancelBut() const { return fCancelBut; }
    QPushButton *PrinterSetupBut() const { return fPrinterSetupBut; }
    QPushButton *SetDefaultBut() const { return fSetDefaultBut; }

private:
    void ShowFont(TFontDialog *pDialog, QPushButton *pButton, const QFont &pFont);
    void ChooseFont(TFontDialog *pDialog, QPushButton *pButton);
    void ShowOrientationShape();
    void PrinterSetup();
    void OKClicked();

    TPreviewPrinter *fPrinter;
    TTextOptions *fOptions;
    TFormSettings *fFormSettings1;
    QButtonGroup *fUnitsGroup;
    QButtonGroup *fOrientGroup;
    QButtonGroup *fHdrAlignGroup;
    QButtonGroup *fFtrAlignGroup;
    QButtonGroup *fPagePosGroup;
    QButtonGroup *fPageAlignGroup;
    QRadioButton *fInchBut;
    QRadioButton *fCentBut;
    TNumberEdit *fLeftEdit;
    TNumberEdit *fRightEdit;
    TNumberEdit *fTopEdit;
    TNumberEdit *fBotEdit;
    QRadioButton *fPortBut;
    QRadioButton *fLandBut;
    QLabel *fPortShape;
    QLabel *fLandShape;
    QLineEdit *fHeaderEdit;
    TNumberEdit *fHdrMarginEdit;
    QRadioButton *fHdrLeftBut;
    QRadioButton *fHdrCenterBut;
    QRadioButton *fHdrRightBut;
    QPushButton *fHdrFontBut;
    TFontDialog *fHeaderFontDialog;
    QLineEdit *fFooterEdit;
    TNumberEdit *fFtrMarginEdit;
    QRadioButton *fFtrLeftBut;
    QRadioButton *fFtrCenterBut;
    QRadioButton *fFtrRightBut;
    QPushButton *fFtrFontBut;
    TFontDialog *fFooterFontDialog;
    QRadioButton *fPageBotBut;
    QRadioButton *fPageTopBut;
    QRadioButton *fPageNoneBut;
    QRadioButton *fPageLeftBut;
    QRadioButton *fPageCenterBut;
    QRadioButton *fPageRightBut;
    QLineEdit *fPageNumEdit;
    QPushButton *fPageNumFontBut;
    TFontDialog *fPageNumFontDialog;
    QPushButton *fOKBut;
    QPushButton *fCancelBut;
    QPushButton *fPrinterSetupBut;
    QPushButton *fSetDefaultBut;
};
