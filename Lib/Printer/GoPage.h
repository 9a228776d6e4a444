#pragma once
// The "Go to Page Number" dialog of the print preview.
#include <QDialog>

class QPushButton;
class QSpinBox;

class TGoPageForm : public QDialog {
    Q_OBJECT
public:
    explicit TGoPageForm(QWidget *pParent = nullptr);

    QSpinBox *PageNum() const { return fPageNum; }
    QPushButton *OKBtn() const { return fOKBtn; }
    QPushButton *CancelBtn() const { return fCancelBtn; }

private:
    QSpinBox *fPageNum;
    QPushButton *fOKBtn;
    QPushButton *fCancelBtn;
};
