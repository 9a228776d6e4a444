#pragma once
// The modal "File Not Saved" question asked before a changed document is left: Yes saves,
// No discards the changes, Cancel (or closing the window) stays with the document.
#include "Lib/Controls/FileDialog.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TFormFileNotSaved : public QDialog {
public:
    explicit TFormFileNotSaved(QWidget *pParent = nullptr);

    QLabel *LabelNotSavedWarning() const { return fLabelNotSavedWarning; }
    QPushButton *BitBtnYes() const { return fBitBtnYes; }
    QPushButton *BitBtnNo() const { return fBitBtnNo; }
    QPushButton *BitBtnCancel() const { return fBitBtnCancel; }

    // The answer of a finished exec(): the button pressed, Cancel when the window was closed.
    static tNotSavedAnswer AnswerOf(int pResult);

private:
    QLabel *fLabelNotSavedWarning;
    QPushButton *fBitBtnYes;
    QPushButton *fBitBtnNo;
    QPushButton *fBitBtnCancel;
};
