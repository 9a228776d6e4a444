// A node's sets written as the set files of an SD card: beside a copy of the site document that
// the user places, one file per set named after the node, each holding what the site's writers
// give, and every node's files read back give the site again; the site document keeps its
// name; cancelling writes nothing.
#include "Transfer/TransferDriver.h"
#include "Lib/Controls/FileDialog.h"
#include "Lib/Property/TextFile.h"
#include "Platform/RadioGroup.h"

#include <QDir>

namespace {

// Answers the file dialog with a name, or cancels without one.
class tPlacedCopy : public TKovDialogChooser {
public:
    bool ChooseFile(tFileChoice &pChoice) override
    {
        Offered = pChoice.FileName;
        if (Name.isEmpty())
            return false;
        pChoice.FileName = Name;
        return true;
    }
    tNotSavedAnswer AskNotSaved(TFormFileNotSaved &) override { return nsa_Cancel; }
    QString Name;
    QString Offered;
};

class SDCardFiles : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        form->SDCardDialog().SetChooser(&chooser);
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Card")));
        chooser.Name = folder.filePath(QStringLiteral("Card/d.brt"));
    }

    // The set files the node must give, by name, each with its lines.
    static QMap<QString, QStringList> ExpectedFiles(tBrelmNode *pNode)
    {
        QMap<QString, QStringList> files;
        tErrorList errors;
        QStringList lines;
        for (const tSendSet &set : TFormASCIITransfer::NodeSendSets())
            if (set.Kind != ssk_Logo && TFormASCIITransfer::ExportSendSet(set, pNode, lines, &errors))
                files.insert(QStringLiteral("d(%1)%2.csv").arg(pNode->ID()).arg(set.Name), lines);
        EXPECT_EQ(errors.Count(), 0);
        return files;
    }

    QMap<QString, QStringList> WrittenFiles() const
    {
        QMap<QString, QStringList> files;
        const QDir card(folder.filePath(QStringLiteral("Card/SD Card")));
        for (const QFileInfo &info : card.entryInfoList(QDir::Files)) {
            QStringList lines;
            EXPECT_TRUE(TextFile::ReadLines(info.filePath(), lines));
            files.insert(info.fileName(), lines);
        }
        return files;
    }

    tPlacedCopy chooser;
};

TEST_F(SDCardFiles, AreWrittenBesideACopyOfTheDocumentAndReadBackEqual)
{
    const QString document = site->FileName();
    const bool dirty = site->IsDirty();
    tTransferDriver driver(*form);
    form->BuildSDCardFiles(Node(3), &errors);

    EXPECT_EQ(chooser.Offered, QStringLiteral("d.brt"));
    EXPECT_TRUE(driver.WindowShown);
    EXPECT_EQ(Texts(errors), QStringList());
    const QMap<QString, QStringList> expected = ExpectedFiles(Node(3));
    EXPECT_TRUE(expected.contains(QStringLiteral("d(3)Names.csv")));
    EXPECT_TRUE(expected.contains(QStringLiteral("d(3)SiteNotes.csv")));
    EXPECT_EQ(WrittenFiles(), expected);
    EXPECT_EQ(form->RadioGroupASCIIFiles()->Items().size(), expected.size());
    // The copy is a whole site document; the user's own document keeps its name.
    EXPECT_TRUE(QFileInfo::exists(chooser.Name));
    EXPECT_EQ(site->FileName(), document);
    EXPECT_EQ(site->IsDirty(), dirty);

    // Building again writes the same files over.
    tTransferDriver again(*form);
    form->BuildSDCardFiles(Node(3), &errors);
    EXPECT_EQ(WrittenFiles(), expected);
}

TEST_F(SDCardFiles, OfEveryNodeReadIntoAnEmptySiteGiveTheSiteAgain)
{
    // The card carries no logo: without one a node's sets are all on it.
    site->LogoData()->AssignFrom(QStringList());
    QStringList lines;
    for (tBrelmNode *node : AllNodes()) {
        SCOPED_TRACE(node->ID());
        tTransferDriver driver(*form);
        form->BuildSDCardFiles(node, &errors);
        EXPECT_EQ(Texts(errors), QStringList());
        // A panel reads its files in the send order.
        const QMap<QString, QStringList> written = WrittenFiles();
        for (const tSendSet &set : TFormASCIITransfer::NodeSendSets())
            lines += written.value(QStringLiteral("d(%1)%2.csv").arg(node->ID()).arg(set.Name));
    }
    ExpectReadBackEqual(lines, AllNodes());
}

TEST_F(SDCardFiles, CancellingThePlaceWritesNothingAndShowsNothing)
{
    chooser.Name.clear();
    tTransferDriver driver(*form);
    form->BuildSDCardFiles(Node(3), &errors);
    EXPECT_FALSE(driver.WindowShown);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Card/SD Card"))));
    EXPECT_EQ(form->ModalResult(), QDialog::Rejected);
}

} // namespace
