#pragma once
// The "Disassociation" question asked when a panel is taken off a zone or group that
// devices of that panel still use: move the devices elsewhere, show the errors, or stop.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class TRadioGroup;

enum tDisassociationResult { drMoveToNewZone, drShowErrors, drAbort };

class TFormDissociation : public QDialog {
    Q_OBJECT
public:
    explicit TFormDissociation(QWidget *pParent = nullptr);

    // pDisassociationType names the kind of object ("zone", "input group", ...), already
    // translated. OK gives the chosen action; closing the window gives drAbort.
    tDisassociationResult Execute(const QString &pDisassociationType);

    QPlainTextEdit *MemoNotes() const { return fMemoNotes; }
    TRadioGroup *RadioGroupCorrection() const { return fRadioGroupCorrection; }
    QPushButton *BitBtnOK() const { return fBitBtnOK; }

private:
    QPlainTextEdit *fMemoNotes;
    TRadioGroup *fRadioGroupCorrection;
    QPushButton *fBitBtnOK;
};

// The process's disassociation question.
TFormDissociation &FormDissociation();
