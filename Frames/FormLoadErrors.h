#pragma once
// The "Load Errors" dialog: a list of problems with Continue and Abort, shown after a
// document load with errors and when a deletion is refused.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFormLoadErrors : public QDialog {
    Q_OBJECT
public:
    explicit TFormLoadErrors(QWidget *pParent = nullptr);

    QLabel *LabelMsg() const { return fLabelMsg; }
    // The caller fills it before Execute. It takes no typing, and wraps what is longer than
    // its width.
    QPlainTextEdit *MemoLoadErrors() const { return fMemoLoadErrors; }
    QPushButton *BitBtnContinue() const { return fBitBtnContinue; }
    QPushButton *BitBtnAbort() const { return fBitBtnAbort; }

    // Shows the dialog modally with the caption and message; true when it was closed with
    // Continue (Abort and the window's close box give false).
    bool Execute(const QString &pCaption, const QString &pMsg);

private:
    QLabel *fLabelMsg;
    QPlainTextEdit *fMemoLoadErrors;
    QPushButton *fBitBtnContinue;
    QPushButton *fBitBtnAbort;
};

// The process's load-error dialog.
TFormLoadErrors &FormLoadErrors();
