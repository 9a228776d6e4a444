/*
 * Holds three small dialogs that work independently: one shows the program version, one shows the
 * progress of a file being read, and one replaces the default logo picture. The progress window is
 * driven by OnLoadLine, called with the line reached and the line count; it shows itself when
 * needed and hides by timer after the last line. The logo dialog runs in steps: Execute resets and
 * shows it, a click on the picture chooses and checks a file, and SaveDefaultLogo copies the file
 * if it was accepted. Execute itself writes nothing.
 */
#include "App/Main/SmallWindows.h"

#include "Transfer/ProgramVersion.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"
#include "Platform/ModalExec.h"
#include "Site/LogoFile.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

// ---------------------------------------------------------------------------------
// TAboutBox

TAboutBox::TAboutBox(QWidget *pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About Corvane PC Tools"));
    auto *layout = new QVBoxLayout(this);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(qApp->windowIcon().pixmap(fontMetrics().height() * 2));
    layout->addWidget(icon);
    fProductName = new QLabel(QStringLiteral("BrelmTools"), this);
    fVersion = new QLabel(this);
    fCopyright = new QLabel(QStringLiteral("Copyright Drovik"), this);
    fComments = new QLabel(QStringLiteral("Brelm Programming Tools"), this);
    for (QLabel *label : {fProductName, fVersion, fCopyright, fComments})
        layout->addWidget(label);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);

    // The numbers the build gives the program are those the log-in record carries.
    const tProgramVersion version = ProgramVersion();
    const QString text = QStringLiteral("%1.%2.%3.%4").arg(version.Major).arg(version.Minor).arg(version.Release).arg(version.Build);
    fVersion->setText(QStringLiteral("Version: ") + text);
    // The fields are filled from the same text the label shows, so the two agree.
    SplitFileVersion(text);
}

void TAboutBox::SplitFileVersion(const QString &pVersion)
{
    const QStringList parts = pVersion.split(QLatin1Char('.'));
    int *fields[] = {&fMajor, &fMinor, &fRelease, &fBuild};
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        // The last field takes the rest of the text.
        const QString part = i == 3 ? parts.mid(3).join(QLatin1Char('.')) : parts[i];
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        *fields[i] = ok ? value : 0;
    }
}

// ---------------------------------------------------------------------------------
// TFormLoadFile

TFormLoadFile::TFormLoadFile(QWidget *pParent) : QDialog(pParent)
{
    setObjectName(QStringLiteral("FormLoadFile"));
    setWindowTitle(QStringLiteral("Loading..."));
    auto *layout = new QHBoxLayout(this);
    fProgressBar = new QProgressBar(this);
    // The percentage stands in the label beside the bar instead.
    fProgressBar->setTextVisible(false);
    fLabelPC = new QLabel(this);
    layout->addWidget(fProgressBar, 1);
    layout->addWidget(fLabelPC);
    fTimerFinish = new QTimer(this);
    // The full bar stays in view for three seconds after the last line.
    fTimerFinish->setInterval(3000);
    fTimerFinish->setSingleShot(true);
    connect(fTimerFinish, &QTimer::timeout, this, &TFormLoadFile::TimerFinishTimer);
}

void TFormLoadFile::OnLoadLine(int pLine, int pCount)
{
    // Nothing can be worked out without a line count, and the percentage below would divide by
    // zero.
    if (pCount <= 0)
        return;
    // The quick way out for most lines: within the span worked out at the last look the percentage
    // can't change. A different count, or a line before the span, means another read and is looked
    // at in full; so is a hidden window, which has to be shown again.
    if (pCount == fLookCount && pLine >= fLookFrom && pLine < fLookAt && !isHidden())
        return;
    // Multiplied in 64 bits, as an int would overflow from about 21 million lines on.
    const int percent = int(qint64(pLine) * 100 / pCount);
    if (percent != fLastPercent) {
        fLabelPC->setText(QString::number(percent) + QLatin1Char('%'));
        fProgressBar->setMaximum(100);
        fProgressBar->setValue(qBound(0, percent, 100));
        fLastPercent = percent;
    }
    if (pLine == pCount) {
        fProgressBar->setValue(fProgressBar->maximum());
        // Readies the fields for the next read: -1 equals no percentage, so the first one is
        // written, and a count of 0 never matches in the quick test above.
        fLastPercent = -1;
        fLookCount = 0;
        fTimerFinish->start();
    } else {
        if (isHidden()) {
            fTimerFinish->stop();
            // Centred on the parent only when that is visible; otherwise the position is left
            // alone.
            if (parentWidget() && parentWidget()->isVisible())
                move(parentWidget()->geometry().center() - rect().center());
            show();
        }
        // The next look: where the percent shown changes, or a while on to see whether it is
        // time to repaint.
        const qint64 nextPercent = (qint64(percent + 1) * pCount + 99) / 100;
        fLookCount = pCount;
        fLookFrom = pLine;
        fLookAt = int(qMin(nextPercent, qint64(pLine) + cLinesPerLook));
    }
    // Repaint during the read, a few times a second (a pass of the event loop per line would
    // cost more than reading the line); user input waits, so that no other command starts
    // mid-read.
    if (!fSincePaint.isValid() || fSincePaint.hasExpired(cPaintInterval) || pLine == pCount) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Started after the repaint, so the interval doesn't include the time the repaint took.
        fSincePaint.start();
    }
}

void TFormLoadFile::TimerFinishTimer()
{
    fTimerFinish->stop();
    // The window is only hidden, so the next OnLoadLine can show it again.
    hide();
}

// ---------------------------------------------------------------------------------
// TFormChangeDefaultLogo

TFormChangeDefaultLogo::TFormChangeDefaultLogo(QWidget *pParent)
    : QDialog(pParent), fOpenPictureDialog(false, this)
{
    setObjectName(QStringLiteral("FormChangeDefaultLogo"));
    setWindowTitle(QStringLiteral("Change Default Logo"));
    fOpenPictureDialog.SetFilter(QStringLiteral("GIF Image (*.gif)|*.gif"));
    fOpenPictureDialog.SetDefaultExt(QStringLiteral("gif"));

    auto *layout = new QVBoxLayout(this);
    fImageLogo = new QLabel(this);
    fImageLogo->setObjectName(QStringLiteral("ImageLogo"));
    fImageLogo->setFixedSize(tLogoFile::cMaxSide, tLogoFile::cMaxSide);
    fImageLogo->setAlignment(Qt::AlignCenter);
    fImageLogo->setFrameShape(QFrame::Box);
    // A QLabel has no clicked signal, so eventFilter watches it for the mouse release.
    fImageLogo->installEventFilter(this);
    layout->addWidget(fImageLogo, 0, Qt::AlignCenter);

    auto *warning = new QGroupBox(QStringLiteral("WARNING"), this);
    auto *warningLayout = new QVBoxLayout(warning);
    auto *warningMemo = new QPlainTextEdit(warning);
    warningMemo->setObjectName(QStringLiteral("MemoWarning"));
    warningMemo->setReadOnly(true);
    // A sentence a line, each whole: the memo is as wide as its longest line and as high
    // as its lines (the dialog's own lines were broken for a narrower font).
    warningMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With the scroll bars off, text beyond the memo's edge couldn't be reached, so the size
    // worked out below has to hold all of it.
    warningMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    warningMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QStringList sentences{QStringLiteral("This process is not reversible."),
                                QStringLiteral("The current logo will be overwritten and cannot be recovered.")};
    warningMemo->setPlainText(sentences.join(QLatin1Char('\n')));
    const QFontMetrics metrics(warningMemo->font());
    int widest = 0;
    for (const QString &sentence : sentences)
        widest = std::max(widest, metrics.horizontalAdvance(sentence));
    // Frame and document margin count on both sides, with 4 pixels to spare. A frame of 1 and a
    // margin of 4 make 2 * (1 + 4) + 4 = 14, and two lines of 16 then give a height of 46.
    const int chrome = 2 * (warningMemo->frameWidth() + int(warningMemo->document()->documentMargin())) + 4;
    warningMemo->setMinimumWidth(widest + chrome);
    warningMemo->setFixedHeight(int(sentences.size()) * metrics.lineSpacing() + chrome);
    warningLayout->addWidget(warningMemo);
    layout->addWidget(warning);
    auto *hint = new QPlainTextEdit(QStringLiteral("Click on the logo to change it."), this);
    hint->setReadOnly(true);
    hint->setMaximumHeight(fontMetrics().height() * 3);
    layout->addWidget(hint);

    auto *buttons = new QHBoxLayout;
    fOK = new QPushButton(QStringLiteral("OK"), this);
    fOK->setObjectName(QStringLiteral("BitBtnOK"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("BitBtnCancel"));
    connect(fOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(fOK);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

QString TFormChangeDefaultLogo::DefaultLogoFile()
{
    // Relative to the current directory, so the path changes if the program changes directory
    // between showing and saving.
    return QDir::current().filePath(QStringLiteral("Images/Logo.gif"));
}

bool TFormChangeDefaultLogo::Execute()
{
    // The form can be shown again, so the previous choice is dropped first. OK stays disabled
    // until a picture passes the checks in ImageLogoClick.
    fFileName.clear();
    fOversized = false;
    fAccepted = false;
    const QString current = DefaultLogoFile();
    fImageLogo->setPixmap(QFileInfo(current).isFile() ? QPixmap(current) : QPixmap());
    fOK->setEnabled(false);
    return ModalExec::Exec(this) == QDialog::Accepted;
}

void TFormChangeDefaultLogo::ImageLogoClick()
{
    fOpenPictureDialog.SetFileName(QStringLiteral("Logo.gif"));
    // Cancelling the file dialog returns before anything is reset, so a picture accepted earlier
    // stays accepted.
    if (!fOpenPictureDialog.Execute())
        return;
    // Every refusal below leaves OK disabled: only a checked picture may replace the logo.
    fOK->setEnabled(false);
    fAccepted = false;
    fFileName = fOpenPictureDialog.FileName();
    if (QFileInfo(fFileName).suffix().compare(QStringLiteral("gif"), Qt::CaseInsensitive) != 0)
        throw EKovError(QStringLiteral("Error - Must be GIF file"));
    const QImage picture(fFileName);
    // Shown before the size checks, so the user also sees a picture that is then refused; one that
    // doesn't load empties the label.
    fImageLogo->setPixmap(QPixmap::fromImage(picture));
    if (picture.isNull())
        return; // not a picture that loads: nothing to accept
    // A side of exactly the limit passes. The message spells the limit out as text, so it has to
    // be changed together with cMaxSide; the same goes for cMaxBytes below.
    if (picture.width() > tLogoFile::cMaxSide || picture.height() > tLogoFile::cMaxSide) {
        fOversized = true;
        throw EKovError(QStringLiteral("Error - Logo exceeds specified dimensions of 150 x 150 pixels and will not be sent to panels"));
    }
    if (QFileInfo(fFileName).size() > tLogoFile::cMaxBytes) {
        fOversized = true;
        throw EKovError(QStringLiteral("Error - Logo exceeds maximum file size of 8192 bytes and will not be sent to panels"));
    }
    fOversized = false;
    fAccepted = true;
    fOK->setEnabled(true);
}

// Copies the chosen file's bytes unchanged instead of saving the decoded picture. The result tells
// whether the new logo is in place.
bool TFormChangeDefaultLogo::SaveDefaultLogo() const
{
    if (!fAccepted)
        return false;
    QFile source(fFileName);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    // A failure here isn't tested by itself: without the folder the target can't be opened, and
    // the result is false.
    QDir().mkpath(QFileInfo(DefaultLogoFile()).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a write that
    // fails halfway leaves the current logo as it was.
    QSaveFile target(DefaultLogoFile());
    return target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size() && target.commit();
}

bool TFormChangeDefaultLogo::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == fImageLogo && pEvent->type() == QEvent::MouseButtonRelease) {
        // ImageLogoClick throws for refused files, and an exception must not pass through Qt's
        // event delivery, so it is guarded here.
        ExceptionBoundary::Guarded([this] { ImageLogoClick(); });
        return true;
    }
    return QDialog::eventFilter(pWatched, pEvent);
}
