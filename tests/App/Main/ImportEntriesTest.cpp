// The Errors page after "Tools > Import...": the entry that says what to do comes first where
// a person looks, and a later import with nothing to say gives back the page the person was on.
#include "Frames/FrameErrorList.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Property/TextFile.h"
#include "Platform/RadioGroup.h"
#include "Site/RecordLines.h"
#include "MainWindowFixture.h"
#include "common/WindowUser.h"

#include <QAction>
#include <QTabWidget>

namespace {

using namespace WindowUser;

class ImportEntries : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        Start(site);
        window->resize(1366, 768);
        window->activateWindow();
        Settle();
    }

    // Node 3's set of that record as a send writes it, in a record file of its own.
    QString SetFile(int pRecord, const QString &pName,
                    const std::function<void(QStringList &)> &pChange = {})
    {
        tBrelmNode *node = Nodes()->NodeWithID(3);
        EXPECT_NE(node, nullptr);
        QStringList lines;
        tErrorList errors;
        EXPECT_TRUE(Site()->ExportRecordSet(pRecord, node, lines, &errors)) << pName.toStdString();
        if (pChange)
            pChange(lines);
        const QString file = folder.filePath(QStringLiteral("FixtureSite(3)") + pName + QStringLiteral(".csv"));
        EXPECT_TRUE(TextFile::WriteLines(file, lines));
        return file;
    }
    // "Tools > Import..." offered: the Advanced edit mode on the Configuration page, which
    // comes with its short cut.
    void ShowImport()
    {
        QTest::keyClick(window.get(), Qt::Key_F5, Qt::ShiftModifier | Qt::ControlModifier);
        ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Configuration")));
        ASSERT_TRUE(Click(window->RadioGroupEditMode()->Button(1)));
        ASSERT_TRUE(window->ActionImport()->isVisible());
    }
    // "Tools > Import..." of a record file.
    void Import(const QString &pFile)
    {
        answers.files = {pFile};
        ClickMenu(window.get(), QStringLiteral("Tools"), QStringLiteral("Import..."));
        Settle();
        EXPECT_TRUE(answers.files.isEmpty()) << "the file was asked for";
    }
    TFrameErrorList *Entries() const { return window->FrameErrorListOverview(); }
    // The text of the entry shown in the first row of the Errors page's list, with the row
    // in view and marked; empty when it is not so.
    QString FirstShownEntry() const
    {
        TKovGeneralGrid *grid = Entries()->KovGeneralGridErrors();
        if (!OnScreen(grid) || grid->RowCount() < 2 || grid->TopRow() != 1 || Entries()->Highlighted() != 1)
            return QString();
        return grid->Cell(1, 1);
    }
    QStringList ShownEntries() const
    {
        QStringList shown;
        TKovGeneralGrid *grid = Entries()->KovGeneralGridErrors();
        for (int row = grid->FixedRows(); row < grid->RowCount(); ++row)
            shown.append(grid->Cell(1, row));
        return shown;
    }
};

// A record file whose import ends with an entry that says what to do: that entry is the
// first row of the Errors page, in view and marked, above the entries of single lines.
TEST_F(ImportEntries, TheEntryThatSaysWhatToDoIsTheFirstShown)
{
    struct tCase {
        const char *Name;
        QString File;
        // The entry that says what to do.
        QString Advice;
        // An entry of a single line that the import made before it.
        QString LineEntry;
    };
    const tCase cases[] = {
        // The names before the devices they name: each name of a device the new site lacks
        // is an entry, and the summary names the devices and the set to read first.
        {"names before the device fields", SetFile(br_Names, QStringLiteral("Names")),
         QStringLiteral("read the node's device fields first"), QStringLiteral("Attempting to name non-existant device")},
        // The device fields, one line of them with a stray control character: the zones and
        // groups they name come with the shares files, which the hints say to read next.
        {"device fields naming zones and groups not held yet",
         SetFile(br_DeviceFields, QStringLiteral("Device Fields"),
                 [](QStringList &pLines) { pLines[1] += QChar(1); }),
         QStringLiteral("read the node's shares file next"), QStringLiteral("Control character replaced by a blank")},
    };
    ASSERT_NO_FATAL_FAILURE(ShowImport());
    for (const tCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ClickTool(window.get(), window->ActionNew());
        Settle();
        ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Site Details")));
        Import(c.File);
        // A refused set brings the page forward; hints and warnings wait behind its tab.
        if (window->PageControlMain()->currentIndex() != TFormMain::mpErrors)
            ASSERT_TRUE(ClickTab(window->PageControlMain(), QStringLiteral("Errors")));
        const QStringList shown = ShownEntries();
        ASSERT_GE(shown.filter(c.LineEntry).size(), 1) << TestSupport::Joined(shown).toStdString();
        EXPECT_TRUE(FirstShownEntry().contains(c.Advice)) << TestSupport::Joined(shown).toStdString();
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

// An import with problems brings the Errors page forward; a later one with nothing to say
// hides the page and gives back the page the person was on before the imports, also after a
// second import with problems in between.
TEST_F(ImportEntries, ACleanImportGivesBackThePageOfBefore)
{
    const QString refused = SetFile(br_Names, QStringLiteral("Names"), [](QStringList &pLines) {
        pLines.insert(1, pLines.value(1).section(u',', 0, 1) + QStringLiteral(",99,0,\"No such device\""));
    });
    const QString clean = SetFile(br_PanelNotes, QStringLiteral("Comments"));
    ASSERT_NO_FATAL_FAILURE(ShowImport());
    for (const QString &page : {QStringLiteral("Site Details"), QStringLiteral("Network View"),
                                QStringLiteral("Node View"), QStringLiteral("Cause and Effects")}) {
        SCOPED_TRACE(page.toStdString());
        ASSERT_TRUE(ClickTab(window->PageControlMain(), page));
        const int before = window->PageControlMain()->currentIndex();
        Import(refused);
        ASSERT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpErrors)
            << TestSupport::Joined(ShownEntries()).toStdString();
        Import(refused);
        ASSERT_EQ(window->PageControlMain()->currentIndex(), TFormMain::mpErrors);
        Import(clean);
        EXPECT_EQ(window->GetErrors()->Count(), 0) << TestSupport::Joined(ShownEntries()).toStdString();
        EXPECT_FALSE(window->PageControlMain()->isTabVisible(TFormMain::mpErrors));
        EXPECT_EQ(window->PageControlMain()->currentIndex(), before);
    }
    EXPECT_TRUE(messages.isEmpty()) << TestSupport::Joined(messages).toStdString();
}

} // namespace
