#pragma once
// The three small windows the main window makes at start-up and keeps for the run: the
// About box (whose version numbers the panel log-in record carries), the "Loading..."
// window that every long read reports its progress to, and the dialog that replaces the
// default logo beside the program.
#include "Lib/Controls/FileDialog.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *pParent = nullptr);

    int Major() const { return fMajor; }
    int Minor() const { return fMinor; }
    int Release() const { return fRelease; }
    int Build() const { return fBuild; }
    // The four parts of a file version text ("2.4.0.117"): a part that is no number is 0,
    // parts the text does not have are left as they were.
    void SplitFileVersion(const QString &pVersion);

    QLabel *ProductName() const { return fProductName; }
    QLabel *Version() const { return fVersion; }
    QLabel *Comments() const { return fComments; }

private:
    QLabel *fProductName;
    QLabel *fVersion;
    QLabel *fCopyright;
    QLabel *fComments;
    int fMinor = 0;
    int fRelease = 0;
    int fBuild = 0;
    int fMajor = 0;
};

class TFormLoadFile : public QDialog {
    Q_OBJECT
public:
    explicit TFormLoadFile(QWidget *pParent = nullptr);

    // The progress of a read: line pLine of pCount. The window shows while a read runs and
    // hides itself three seconds after the last line. The window repaints during the read,
    // but no user input reaches the program until the read is over.
    void OnLoadLine(int pLine, int pCount);
    QProgressBar *ProgressBarLoad() const { return fProgressBar; }
    QLabel *LabelPC() const { return fLabelPC; }
    QTimer *TimerFinish() const { return fTimerFinish; }

private:
    void TimerFinishTimer();

    QProgressBar *fProgressBar;
    QLabel *fLabelPC;
    QTimer *fTimerFinish;
    int fLastPercent = -1;
    // A read reports each of millions of lines: those before fLookAt (of the read of
    // fLookCount lines, from fLookFrom on) change nothing shown and pass at once.
    int fLookCount = 0;
    int fLookFrom = 0;
    int fLookAt = 0;
    static constexpr int cLinesPerLook = 1024;
    // Time since the window last repainted during the read.
    static constexpr qint64 cPaintInterval = 40; // ms
    QElapsedTimer fSincePaint;
};

class TFormChangeDefaultLogo : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangeDefaultLogo(QWidget *pParent = nullptr);

    // "Images/Logo.gif" below the working folder.
    static QString DefaultLogoFile();
    // Shows the default logo (when there is one) with OK disabled; True when closed with OK.
    bool Execute();
    // A click on the picture: the user picks a GIF file, which is checked against what a
    // panel takes. OK is enabled only for a picture that loaded and fits; every refusal
    // raises its message and leaves OK disabled.
    void ImageLogoClick();
    // Copies the accepted file's bytes over the default logo (Qt cannot write GIF, and a
    // copy keeps the file the user checked). False when there is nothing to copy or it
    // could not be written.
    bool SaveDefaultLogo() const;

    const QString &FileName() const { return fFileName; }
    bool Oversized() const { return fOversized; }
    TKovFileDialog &OpenPictureDialogLogo() { return fOpenPictureDialog; }
    QLabel *ImageLogo() const { return fImageLogo; }
    QPushButton *BitBtnOK() const { return fOK; }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    QLabel *fImageLogo;
    QPushButton *fOK;
    TKovFileDialog fOpenPictureDialog;
    QString fFileName;
    bool fOversized = false;
    bool fAccepted = false; // the chosen file passed every check
};
