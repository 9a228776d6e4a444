#pragma once
// The "Replace..." question asked before a device's type is replaced by another, with the
// pictures of both types; the answer can be remembered for a range of devices.
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QPushButton;
class TImageList;
class TKovImage;

class TFormReplace : public QDialog {
    Q_OBJECT
public:
    explicit TFormReplace(QWidget *pParent = nullptr);

    // The picture of an address where nothing is fitted (picture 0 is a device type's).
    static constexpr int cNothingFitted = -1;

    // Whether the device of picture pFrom at pAddress may become the type of picture pTo.
    // Filling an empty address (cNothingFitted) is allowed and replacing a type by itself
    // refused, both without asking; a remembered answer is given without asking while
    // "Remember my answer" is offered and ticked. A Yes is followed by a reminder to check
    // the device's properties.
    bool Execute(int pFrom, int pTo, const QString &pAddress, bool HideRememberAnswer);

    bool RememberAnswer() const;
    void SetRememberAnswer(bool p);
    bool LastAnswer() const { return fLastAnswer; }
    // The device pictures (not owned), for both images.
    TImageList *ImageList() const { return fImageList; }
    void SetImageList(TImageList *pList);

    TKovImage *KovImageReplace() const { return fKovImageReplace; }
    TKovImage *KovImageReplaceBy() const { return fKovImageReplaceBy; }
    QLabel *LabelAddress() const { return fLabelAddress; }
    QCheckBox *CheckBoxRememberAnswer() const { return fCheckBoxRememberAnswer; }
    QPushButton *BitBtnYes() const { return fBitBtnYes; }
    QPushButton *BitBtnNo() const { return fBitBtnNo; }

private:
    TKovImage *fKovImageReplace;
    TKovImage *fKovImageReplaceBy;
    QLabel *fLabelAddress;
    QCheckBox *fCheckBoxRememberAnswer;
    QPushButton *fBitBtnYes;
    QPushButton *fBitBtnNo;
    QPointer<TImageList> fImageList;
    bool fLastAnswer = false;
};

// The process's replacement question.
TFormReplace &FormReplace();
