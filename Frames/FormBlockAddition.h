#pragma once
// The "Block Addition" dialog: the name template of a block of new objects, in which
// "<n>" stands for the number, and the range of numbers.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TKovSpinEdit;

class TFormBlockAddition : public QDialog {
    Q_OBJECT
public:
    explicit TFormBlockAddition(QWidget *pParent = nullptr);

    // Starts with an empty template and the range 1 to 2; true on OK.
    bool Execute();

    QString NameTemplate() const;
    int From() const;
    int To() const;

    QLineEdit *EditName() const { return fEditName; }
    TKovSpinEdit *KovSpinEditFrom() const { return fKovSpinEditFrom; }
    TKovSpinEdit *KovSpinEditTo() const { return fKovSpinEditTo; }
    QPushButton *BitBtnOK() const { return fBitBtnOK; }
    QPushButton *BitBtnCancel() const { return fBitBtnCancel; }

protected:
    // Ctrl+N in the template puts "<n>" at the cursor.
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    QLineEdit *fEditName;
    TKovSpinEdit *fKovSpinEditFrom;
    TKovSpinEdit *fKovSpinEditTo;
    QPushButton *fBitBtnOK;
    QPushButton *fBitBtnCancel;
};

// The process's block-addition dialog.
TFormBlockAddition &FormBlockAddition();
