#pragma once
// The "Short Name And Icon Editor" dialog: the brief text of a sub-device type with a
// sample of its expansion, and the icon library in which its picture would be chosen.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class TFrameIconEditor;

class TFormShortNameAndIconEditor : public QDialog {
    Q_OBJECT
public:
    // The sample shown for a brief text ("<n>:<l>/<d>.<s>" -> "1:1/2.3").
    using TGetExpandedShortTextEvent = std::function<QString(const QString &pBriefText)>;

    explicit TFormShortNameAndIconEditor(QWidget *pParent = nullptr);

    // Shows the dialog modally; True on OK.
    bool Execute();

    const QString &BriefText() const { return fBriefText; }
    // Shown for editing (and as its sample).
    void SetBriefText(const QString &pBriefText);
    QString DeviceType() const;
    void SetDeviceType(const QString &pDeviceType);

    const TGetExpandedShortTextEvent &OnGetExpandedShortText() const { return fOnGetExpandedShortText; }
    void SetOnGetExpandedShortText(TGetExpandedShortTextEvent pHandler);

    QLineEdit *EditSubDeviceType() const { return fEditSubDeviceType; }
    QLabel *ImageSubDevice() const { return fImageSubDevice; }
    QLineEdit *EditSubunitBriefText() const { return fEditSubunitBriefText; }
    QLineEdit *EditFullBriefText() const { return fEditFullBriefText; }
    TFrameIconEditor *FrameIconEditor() const { return fFrameIconEditor; }
    QPushButton *OKButton() const { return fOK; }
    QPushButton *CancelButton() const { return fCancel; }

protected:
    void showEvent(QShowEvent *pEvent) override;

private:
    void EditFullBriefTextChange();

    QLineEdit *fEditSubDeviceType;
    QLabel *fImageSubDevice;
    QLineEdit *fEditSubunitBriefText;
    QLineEdit *fEditFullBriefText;
    TFrameIconEditor *fFrameIconEditor;
    QPushButton *fOK;
    QPushButton *fCancel;
    QString fBriefText;
    TGetExpandedShortTextEvent fOnGetExpandedShortText;
};
