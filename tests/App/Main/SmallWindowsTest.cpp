// The small windows: the default-logo dialog's checks of a picture, and the "Loading..."
// window's progress.
#include "App/Main/FrameGlobalDevices.h"
#include "App/Main/SmallWindows.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "common/GifFiles.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ModalExec.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the picture dialog with one path set beforehand, so a test can pick a file without a
// person. An empty path counts as no choice made.
class tOneFile : public TKovDialogChooser {
public:
    QString file;
    bool ChooseFile(tFileChoice &pChoice) override
    {
        pChoice.FileName = file;
        return !file.isEmpty();
    }
    tNotSavedAnswer AskNotSaved(TFormFileNotSaved &) override { return nsa_Cancel; }
};

TEST(GifFiles, MakeReadablePicturesOfTheSizeAsked)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("a.gif"));
    // The third argument is the exact length of the file in bytes. The limit cases further down
    // rely on it, as 8192 and 8193 differ by a single byte, and the padded file must still load as
    // a picture.
    ASSERT_TRUE(GifFiles::Write(file, GifFiles::Gif(150, 150, 8192)));
    EXPECT_EQ(QFileInfo(file).size(), 8192);
    EXPECT_EQ(QImage(file).size(), QSize(150, 150));
}

// The warning reads a sentence a line: no line is broken inside a sentence and none runs
// out of the memo.
TEST(FormChangeDefaultLogo, TheWarningShowsEachSentenceWholeOnALine)
{
    TFormChangeDefaultLogo dialog;
    dialog.show();
    // The layout has to settle first; line counts and the viewport's width mean nothing before
    // that.
    QCoreApplication::processEvents();
    auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("MemoWarning"));
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(memo->isVisible());
    const QFontMetrics metrics(memo->font());
    int lines = 0;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text().trimmed();
        EXPECT_TRUE(text.endsWith(QLatin1Char('.'))) << "a line ends inside a sentence: " << text.toStdString();
        // A block is one paragraph, so a count above 1 means word wrap broke the sentence. Without
        // wrapping the count stays 1 even for text that runs past the edge, which is why the width
        // is measured as well.
        EXPECT_EQ(block.layout()->lineCount(), 1) << text.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(text), memo->viewport()->width()) << text.toStdString();
        ++lines;
    }
    EXPECT_EQ(lines, 2);
    EXPECT_GE(memo->viewport()->height(), lines * metrics.lineSpacing());
    EXPECT_TRUE(memo->toPlainText().contains(QStringLiteral("The current logo will be overwritten")));
}

// OK is enabled only for a GIF that loads and that a panel takes; every refusal says why
// (except a file that does not load, which only leaves OK disabled), and only the accepted
// file's bytes replace the default logo.
TEST(FormChangeDefaultLogo, OnlyAPictureThatFitsCanBeAccepted)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *file;
        bool accepted;
        const char *message;
    };
    // Each refusal has one cause. 8192 bytes at 150 x 150 sits on both limits and passes, while
    // one byte more fails. 200 x 100 is too wide but not too high. Logo.png holds a sound GIF, so
    // only its name is wrong, and Broken.gif has the right name but no picture in it.
    const Case cases[] = {
        {"150 x 150 of 8192 bytes", GifFiles::Gif(150, 150, 8192), "Logo.gif", true, ""},
        {"upper-case extension", GifFiles::Gif(40, 30), "Small.GIF", true, ""},
        {"8193 bytes", GifFiles::Gif(150, 150, 8193), "Big.gif", false,
         "Error - Logo exceeds maximum file size of 8192 bytes and will not be sent to panels"},
        {"200 x 100", GifFiles::Gif(200, 100), "Wide.gif", false,
         "Error - Logo exceeds specified dimensions of 150 x 150 pixels and will not be sent to panels"},
        {"not a GIF name", GifFiles::Gif(40, 30), "Logo.png", false, "Error - Must be GIF file"},
        {"not a picture", QByteArray("no picture here"), "Broken.gif", false, ""},
    };
    QTemporaryDir folder;
    const QString oldCurrent = QDir::currentPath();
    // Relative paths now lead into the temporary folder, where Images must exist before a file can
    // be written into it.
    QDir::setCurrent(folder.path());
    QDir().mkpath(QStringLiteral("Images"));
    const QByteArray original = GifFiles::Gif(10, 10);
    tOneFile chooser;
    QStringList messages;
    ExceptionBoundary::SetMessageSink([&](const QString &pMessage) { messages.append(pMessage); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, since an accepted picture replaces it and the next case
        // compares with the original.
        ASSERT_TRUE(GifFiles::Write(TFormChangeDefaultLogo::DefaultLogoFile(), original));
        chooser.file = folder.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(GifFiles::Write(chooser.file, c.bytes));
        messages.clear();
        TFormChangeDefaultLogo dialog;
        dialog.OpenPictureDialogLogo().SetChooser(&chooser);
        bool result = false;
        {
            // The hook runs where the dialog would wait for a person, and what it returns becomes
            // the dialog's result: accepted only if the click left OK enabled. The inner block
            // ends the hook's life as soon as Execute is done.
            ModalExec::TScopedHook hook([&](QDialog *) {
                EXPECT_FALSE(dialog.BitBtnOK()->isEnabled()); // nothing chosen yet
                // The click goes through the boundary, so that a refusal's text reaches the sink
                // and lands in messages.
                ExceptionBoundary::Guarded([&] { dialog.ImageLogoClick(); });
                EXPECT_EQ(dialog.BitBtnOK()->isEnabled(), c.accepted);
                return dialog.BitBtnOK()->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            });
            result = dialog.Execute();
        }
        EXPECT_EQ(result, c.accepted);
        // An empty message stands for no message at all, so the list expected is then empty rather
        // than one holding an empty string.
        EXPECT_EQ(messages, *c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
        // Called after a refusal too: it must then return false and leave the default logo's bytes
        // as they were.
        EXPECT_EQ(dialog.SaveDefaultLogo(), c.accepted);
        QFile logo(TFormChangeDefaultLogo::DefaultLogoFile());
        ASSERT_TRUE(logo.open(QIODevice::ReadOnly));
        EXPECT_EQ(logo.readAll(), c.accepted ? c.bytes : original);
    }
    // The sink refers to the local list of messages, so it is taken off before that list goes.
    ExceptionBoundary::SetMessageSink({});
    QDir::setCurrent(oldCurrent);
}

TEST(FormLoadFile, ShowsTheProgressAndHidesItselfAfterTheLastLine)
{
    QWidget owner;
    owner.show();
    TFormLoadFile form(&owner);
    form.OnLoadLine(5, 0); // no lines: nothing shown
    EXPECT_TRUE(form.isHidden());
    form.OnLoadLine(0, 1000);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.LabelPC()->text(), QStringLiteral("0%"));
    for (int line = 1; line <= 5; ++line)
        form.OnLoadLine(line, 1000);
    EXPECT_EQ(form.ProgressBarLoad()->value(), 0); // still below one per cent
    for (int line = 6; line <= 500; ++line)
        form.OnLoadLine(line, 1000);
    EXPECT_EQ(form.LabelPC()->text(), QStringLiteral("50%"));
    EXPECT_NEAR(form.ProgressBarLoad()->value(), 50, 1);
    EXPECT_FALSE(form.TimerFinish()->isActive());
    form.OnLoadLine(1000, 1000);
    EXPECT_EQ(form.ProgressBarLoad()->value(), 100);
    EXPECT_TRUE(form.TimerFinish()->isActive());
    EXPECT_EQ(form.TimerFinish()->interval(), 3000);
    // The three seconds are cut to nothing and the timer started again. The loop then lets events
    // run for about 5 seconds at most, 500 waits of 10 ms, and ends as soon as the window has
    // hidden itself.
    form.TimerFinish()->setInterval(0);
    form.TimerFinish()->start();
    for (int wait = 0; wait < 500 && !form.isHidden(); ++wait)
        QTest::qWait(10);
    EXPECT_TRUE(form.isHidden());
}

// Most lines pass the window at once, but each per cent is shown at the line that reaches it,
// in reads of any length, one after another.
TEST(FormLoadFile, EachPerCentIsShownAtTheLineThatReachesIt)
{
    QWidget owner;
    owner.show();
    TFormLoadFile form(&owner);
    // One window serves all four reads, so each must start again from 0 after the 100 of the read
    // before. With 7 lines the per cent jumps, 0, 14, 28, while with 300000 it stays the same for
    // 3000 lines at a time.
    for (const int count : {7, 1000, 300000, 200}) {
        for (int line = 0; line < count; ++line) {
            form.OnLoadLine(line, count);
            const int percent = int(qint64(line) * 100 / count);
            // A plain test with a break reports only the first wrong line of a read, not up to
            // 300000 of them.
            if (form.LabelPC()->text() != QString::number(percent) + QLatin1Char('%') ||
                form.ProgressBarLoad()->value() != percent || !form.isVisible()) {
                ADD_FAILURE() << "line " << line << " of " << count << ": " << form.LabelPC()->text().toStdString()
                              << ", bar " << form.ProgressBarLoad()->value();
                break;
            }
        }
        // The loop ends one line short, at 85 per cent for 7 lines, so the last line is passed
        // here.
        form.OnLoadLine(count, count);
        EXPECT_EQ(form.ProgressBarLoad()->value(), 100) << count;
    }
}

} // namespace

namespace {

// The summary grids: their columns with two title rows, the device-name limit on both name
// columns, and no grid shown while there is nothing to list.
TEST(FrameGlobalDevices, GridsHaveTheirColumnsAndStayHiddenWhenEmpty)
{
    TFrameGlobalDevices frame;
    TKovGeneralGrid *devices = frame.DeviceSummary();
    TKovGeneralGrid *zones = frame.ZonalSummary();
    EXPECT_EQ(devices->ColCount(), 11);
    EXPECT_EQ(devices->FixedCols(), 5);
    EXPECT_EQ(zones->ColCount(), 9);
    EXPECT_EQ(zones->FixedCols(), 8);
    EXPECT_EQ(devices->FixedRows(), 2);
    // One title for each of the two fixed rows; a column with a single word leaves the second
    // empty.
    EXPECT_EQ(devices->Editor(TFrameGlobalDevices::dsZone)->Titles(), QStringList({"Zone", ""}));
    EXPECT_EQ(devices->ColumnEditStyle(TFrameGlobalDevices::dsName), esMaskEdit);
    EXPECT_EQ(zones->Editor(TFrameGlobalDevices::zsSubDevices)->Titles(), QStringList({"Sub", "Devices"}));
    frame.SetMaxDevNameLen(32);
    EXPECT_EQ(frame.MaxDevNameLen(), 32);
    EXPECT_EQ(zones->Editor(TFrameGlobalDevices::zsName)->MaxLength(), 32);
    // Showing the frame also shows any child that was not hidden explicitly, so a grid still
    // hidden afterwards was hidden by the frame itself.
    frame.show();
    EXPECT_TRUE(devices->isHidden());
    EXPECT_TRUE(zones->isHidden());
}

} // namespace
