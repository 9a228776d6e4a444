// The main window's single-file commands against a simulated panel: the file-transfer dialog
// chooses the PC file and its panel name, the transfer window carries the file.
#include "Comms/BrelmDiskFile.h"
#include "Platform/RadioGroup.h"

#include <QLineEdit>

#include "PanelFixture.h"

namespace {

using MainWindowFixture::Bytes;

class MainWindowFiles : public MainWindowWithPanel {
protected:
    void SetUp() override
    {
        MainWindowWithPanel::SetUp();
        Start();
    }

    // Runs pCommand with the file-transfer dialog answered: the PC file pPCFile under the
    // panel name of choice pChoice (0 the file name, 1 its folder's name and the file name),
    // or cancelled when pPCFile is empty. Returns the dialog's captions; what the transfer
    // showed is in shown.
    QStringList Run(const std::function<void()> &pCommand, const QString &pPCFile, int pChoice = 0)
    {
        QStringList captions;
        tTransferDriver driver(FormASCIITransfer());
        driver.OtherDialog = [&](QDialog *pDialog) {
            auto *dialog = qobject_cast<TFormFileTransfer *>(pDialog);
            if (!dialog) {
                ADD_FAILURE() << "an unexpected dialog: " << pDialog->objectName().toStdString();
                return int(QDialog::Rejected);
            }
            captions.append(dialog->windowTitle());
            if (pPCFile.isEmpty())
                return int(QDialog::Rejected);
            dialog->EditFileNameOnPC()->setText(pPCFile);
            dialog->RadioGroupFileNameOnPanel()->SetItemIndex(pChoice);
            return int(QDialog::Accepted);
        };
        pCommand();
        shown = driver.Messages;
        return captions;
    }

    QStringList shown;
};

TEST_F(MainWindowFiles, SendFileToPanelSendsTheChosenFileUnderTheChosenName)
{
    QDir().mkpath(folder.filePath(QStringLiteral("Data")));
    const QString pcFile = folder.filePath(QStringLiteral("Data/Logo.gif"));
    const QByteArray bytes(130, 'g');
    QFile file(pcFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    EXPECT_EQ(Run([this] { window->SendFileToPanel(); }, QString()), QStringList{"Send File To Panel"});
    EXPECT_TRUE(panel.ReceivedRecords().isEmpty()) << "a cancelled dialog sends nothing";

    Run([this] { window->SendFileToPanel(); }, pcFile, 1);
    EXPECT_TRUE(shown.isEmpty()) << TestSupport::Joined(shown).toStdString();
    EXPECT_EQ(panel.ReceivedRecords(), QStringList{TFormASCIITransfer::WhoAreYouRecord(QStringLiteral("1234"))} +
                                           tBrelmDiskFile::RecordLines(3, QStringLiteral("Data\\Logo.gif"), bytes));
    EXPECT_EQ(window->GetErrors()->Count(), 0);
}

TEST_F(MainWindowFiles, GetFileFromPanelWritesTheFetchedFileToTheChosenPCFile)
{
    const QByteArray bytes("GIF89a and the rest of a small picture");
    panel.StoreAnswer(QStringLiteral("300,REQUEST,3,Logo.gif"),
                      tBrelmDiskFile::RecordLines(3, QStringLiteral("Logo.gif"), bytes));
    const QString pcFile = folder.filePath(QStringLiteral("Logo.gif"));

    EXPECT_EQ(Run([this] { window->GetFileFromPanel(); }, QString()), QStringList{"Get File From Panel"});
    EXPECT_TRUE(panel.ReceivedRecords().isEmpty()) << "a cancelled dialog asks for nothing";

    Run([this] { window->GetFileFromPanel(); }, pcFile);
    EXPECT_TRUE(shown.isEmpty()) << TestSupport::Joined(shown).toStdString();
    EXPECT_EQ(Bytes(pcFile), bytes);
    EXPECT_EQ(window->GetErrors()->Count(), 0);

    // A file the panel refuses writes no PC file.
    Run([this] { window->GetFileFromPanel(); }, folder.filePath(QStringLiteral("Other.gif")));
    EXPECT_EQ(shown, QStringList{"Retry Count Exceeded"});
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Other.gif"))));
}

} // namespace
