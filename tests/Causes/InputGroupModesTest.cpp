// The input groups' overrides per panel mode on the fixture site, with the site's own lists:
// a document read again keeps each override with its mode, a panel's record 14 changes only
// the overrides of that panel's modes, and a mode that only overrides name can be deleted.
// The fixture's "Smoke detectors" (ID 1, nodes at addresses 1, 3 and 7) has two overrides,
// made out of the modes' ID order: first for Night (ID 1, addresses 1 and 7): Investigation,
// input delay 60; then for Holiday (ID 3, address 3 only): Dependency B, 45 and 2. Day
// (ID 0) is on every node.
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include "Frames/FrameGlobalObjectEditor.h"
#include "Causes/CauseAndEffects.h"
#include "Causes/Groups.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Platform/ModalExec.h"

#include <QDialog>

namespace {

class InputGroupModes : public SiteTest {
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        LoadFixture();
        undo.Clear();
    }
    tInputGroups *Inputs() const { return site->CauseAndEffects()->InputGroups(); }
    tInputGroup *Smoke() const { return Inputs()->GetInputGroup(0); }
    tBrelmModeList *Modes() const { return site->ModeList(); }
    tBrelmNode *Address(int pAddress) const { return Nodes()->NodeWithID(pAddress); }

    // Record 14's line of group pID for the node at pAddress.
    QString Record14(int pAddress, int pID = 1)
    {
        QStringList lines;
        EXPECT_TRUE(site->ExportRecordSet(br_InputGroups, Address(pAddress), lines, nullptr));
        for (const QString &line : lines)
            if (line.startsWith(QStringLiteral("14,%1,").arg(pID)))
                return line;
        return QString();
    }
    // The four triples of a record-14 line.
    static QString Triples(const QString &pLine) { return pLine.split(',').mid(2, 12).join(','); }

    QByteArray Save(const QString &pName)
    {
        const QString file = folder.filePath(pName);
        EXPECT_TRUE(site->SaveAs(file, false));
        return SiteFixture::FileBytes(file);
    }
    void Reopen(const QString &pName)
    {
        ASSERT_TRUE(site->Load(folder.filePath(pName)));
        ASSERT_EQ(site->ErrorList()->Count(), 0) << ErrorTexts(site->ErrorList()).join('\n').toStdString();
    }
    // Reads pLines as the node at pAddress sends them.
    QStringList Import(int pAddress, const QStringList &pLines)
    {
        tErrorList errors;
        const QString address = QString::number(pAddress);
        const bool read = site->ImportRecordSets(
            QStringList{"14,BEGIN," + address} + pLines + QStringList{"14,END," + address}, &errors, nullptr);
        EXPECT_EQ(read, errors.ErrorCount() == 0) << "a set is read unless it is refused";
        return ErrorTexts(&errors);
    }
};

TEST_F(InputGroupModes, AReopenedDocumentKeepsEachOverrideWithItsModeAndIsWrittenAlike)
{
    const QString onAddress1 = "14,1,1,0,0,5,60,0,1,0,0,1,0,0,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,0,0";
    const QString onAddress3 = "14,1,1,0,0,1,0,0,1,0,0,4,45,2,0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,0,0";
    ASSERT_EQ(Record14(1), onAddress1);
    ASSERT_EQ(Record14(3), onAddress3) << "Night is not on address 3, Holiday is";
    const QByteArray saved = Save(QStringLiteral("First.brelm"));
    Reopen(QStringLiteral("First.brelm"));
    EXPECT_FALSE(site->IsDirty()) << "nothing was converted";
    EXPECT_EQ(Record14(1), onAddress1) << "Night's override stays Night's; Day takes none";
    EXPECT_EQ(Record14(3), onAddress3) << "Holiday's override stays Holiday's";
    EXPECT_EQ(Triples(Record14(7)), "1,0,0,5,60,0,1,0,0,1,0,0");
    EXPECT_EQ(Smoke()->ModalOperations()->Count(), 2) << "no mode was given another's override";
    EXPECT_EQ(Save(QStringLiteral("Second.brelm")), saved) << "save, reopen, save: the same bytes";

    // An older document kept an override by its place, naming no mode: place 0 is mode 0's.
    tInputGroup *reception = Inputs()->GetInputGroup(3);
    reception->ModalOperations()->GetInputGroupModalOperation(0)->PanelMode()->SetGlobalObject(nullptr);
    reception->ModalOperations()->GetInputGroupModalOperation(0)->SetOperation(opm_Dependency_A);
    ASSERT_EQ(Triples(Record14(12, 4)), "1,0,0,1,0,0,1,0,0,1,0,0") << "an override naming no mode is not written";
    Save(QStringLiteral("Older.brelm"));
    Reopen(QStringLiteral("Older.brelm"));
    EXPECT_EQ(Triples(Record14(12, 4)), "3,30,5,1,0,0,1,0,0,1,0,0") << "the older document's override finds Day";
    EXPECT_TRUE(site->IsDirty()) << "the document now says more than the file: the engineer is asked to save";
    EXPECT_EQ(Record14(1), onAddress1);
    EXPECT_EQ(Record14(3), onAddress3);
}

TEST_F(InputGroupModes, APanelsRecord14ChangesOnlyTheOverridesOfThatPanelsModes)
{
    tInputGroupModalOperation *night =
        Smoke()->ModalOperations()->GetInputGroupModalOperationForPanelMode(Modes()->GetMode(1));
    ASSERT_NE(night, nullptr);
    struct tCase {
        int Address;
        QString Triples;
        QStringList Errors;
        // Then the triples written for each address.
        QString On1, On3;
    };
    const QString tail = ",0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,0,0";
    for (const tCase &c : {
             // Every triple as the default: Holiday, the only other mode of address 3, loses its
             // override; Night (not on address 3) keeps its own.
             tCase{3, "1,0,0,1,0,0,1,0,0,1,0,0", {}, "1,0,0,5,60,0,1,0,0,1,0,0", "1,0,0,1,0,0,1,0,0,1,0,0"},
             // An override for mode 1, which address 3 lacks, has nowhere to go: the set is not
             // read, and says that the node's modes come first.
             tCase{3, "1,0,0,2,7,0,1,0,0,1,0,0",
                   {"Item not found", "Modes not found - read the node's \"Mode Shares\" first: 1",
                    "Errors found - set not read"},
                   "1,0,0,5,60,0,1,0,0,1,0,0",
                   "1,0,0,1,0,0,1,0,0,1,0,0"},
             // Holiday's override goes to Holiday; Day's to Day: the default, which address 3
             // shares, stays.
             tCase{3, "3,30,5,1,0,0,1,0,0,4,0,5", {}, "3,30,5,5,60,0,1,0,0,1,0,0", "3,30,5,1,0,0,1,0,0,4,0,5"},
             // Address 1 sends Night's override changed: Night follows, Holiday keeps its own.
             tCase{1, "3,30,5,5,90,0,1,0,0,1,0,0", {}, "3,30,5,5,90,0,1,0,0,1,0,0", "3,30,5,1,0,0,1,0,0,4,0,5"},
         }) {
        EXPECT_EQ(Import(c.Address, {"14,1," + c.Triples + tail}), c.Errors) << c.Triples.toStdString();
        EXPECT_EQ(Triples(Record14(1)), c.On1) << c.Triples.toStdString();
        EXPECT_EQ(Triples(Record14(3)), c.On3) << c.Triples.toStdString();
    }
    EXPECT_EQ(Smoke()->DefaultModalOperation()->ExportTriple(), "1,0,0");
}

// A panel's own record 14 read back: a mode whose triple is the default's follows the
// default, so a later change of the default reaches it on that panel too.
TEST_F(InputGroupModes, ATripleEqualToTheDefaultReadBackFollowsTheDefault)
{
    EXPECT_EQ(Import(1, {Record14(1)}), QStringList());
    EXPECT_EQ(Import(3, {Record14(3)}), QStringList());
    Smoke()->DefaultModalOperation()->SetOperation(opm_Dependency_A);
    EXPECT_EQ(Triples(Record14(1)), "3,30,5,5,60,0,3,30,5,3,30,5") << "Night keeps its own";
    EXPECT_EQ(Triples(Record14(3)), "3,30,5,3,30,5,3,30,5,4,45,2") << "Holiday keeps its own";
}

// The document saved after a record-14 import is the one that reopening it saves again.
TEST_F(InputGroupModes, TheFirstSaveAfterARecord14ImportIsTheSaveAfterReopening)
{
    const QString tail = ",0,0,0,1,0,1,1,0,0,0,0,0,0,0,0,0,0";
    for (const auto &[address, triples] : {std::pair<int, QString>{1, "1,0,0,5,60,0,1,0,0,1,0,0"},
                                           std::pair<int, QString>{3, "3,30,5,1,0,0,1,0,0,4,0,5"},
                                           std::pair<int, QString>{7, "1,0,0,2,0,0,1,0,0,1,0,0"}}) {
        EXPECT_EQ(Import(address, {"14,1," + triples + tail}), QStringList()) << address;
        const QByteArray saved = Save(QStringLiteral("Imported.brelm"));
        Reopen(QStringLiteral("Imported.brelm"));
        EXPECT_TRUE(Save(QStringLiteral("Reopened.brelm")) == saved) << address;
    }
}

TEST_F(InputGroupModes, EachStyleOfRecord14ReadsBackAsWritten)
{
    Smoke()->ModalOperations()->GetInputGroupModalOperation(0)->Silence()->SetValueAsBool(true);
    for (tInputGroupStyle style : {igs_Classic, igs_AND, igs_Switch}) {
        Smoke()->SetIGStyle(style);
        Smoke()->DefaultModalOperation()->PartialCount()->SetValueAsInt(3);
        Smoke()->DefaultModalOperation()->FullCount()->SetValueAsInt(4);
        const QString written = Record14(1);
        Smoke()->DefaultModalOperation()->PartialCount()->SetValueAsInt(0);
        Smoke()->DefaultModalOperation()->FullCount()->SetValueAsInt(2);
        Smoke()->ModalOperations()->GetInputGroupModalOperation(0)->SetOperation(opm_NA);
        EXPECT_EQ(Import(1, {written}), QStringList()) << style;
        EXPECT_EQ(Record14(1), written) << style;
    }
}

// Deleting a mode from the mode list's editor: only overrides name it.
TEST_F(InputGroupModes, AModeThatOnlyOverridesNameIsDeletedWithThemInOneUndoStep)
{
    tBrelmGlobalObject *weekend = Modes()->GetGlobalObject(Modes()->AddObject(QStringLiteral("Weekend"), true));
    ASSERT_EQ(weekend->IDValue(), 2);
    for (int i : {0, 3})
        Inputs()->GetInputGroup(i)->ModalOperations()->SetActiveChildByMode(weekend)->SetOperation(opm_Dependency_A);
    Save(QStringLiteral("Weekend.brelm"));
    Reopen(QStringLiteral("Weekend.brelm"));
    undo.Clear();
    ASSERT_EQ(Triples(Record14(1)), "1,0,0,5,60,0,3,30,5,1,0,0");

    TFrameGlobalObjectEditor frame;
    Modes()->SetEditorFrame(&frame);
    Modes()->SetActiveChildObject(Modes()->GetGlobalObject(3));
    QStringList dialogs;
    {
        const ModalExec::TScopedHook hook([&](QDialog *pDialog) {
            dialogs.append(pDialog->windowTitle());
            return int(QDialog::Rejected);
        });
        frame.BitBtnDeleteSelected()->click();
    }
    Modes()->SetEditorFrame(nullptr);
    EXPECT_EQ(dialogs, QStringList()) << "nothing refused";
    EXPECT_EQ(ErrorTexts(site->ErrorList()), QStringList());
    ASSERT_EQ(Modes()->Count(), 3);
    EXPECT_EQ(Smoke()->ModalOperations()->Count(), 2) << "Weekend's override went with it";
    EXPECT_EQ(Inputs()->GetInputGroup(3)->ModalOperations()->Count(), 1);
    EXPECT_EQ(Triples(Record14(1)), "1,0,0,5,60,0,1,0,0,1,0,0");

    undo.Undo();
    ASSERT_EQ(Modes()->Count(), 4);
    weekend = Modes()->GetGlobalObject(3);
    for (int i : {0, 3}) {
        const tInputGroupModalOperation *back =
            Inputs()->GetInputGroup(i)->ModalOperations()->GetInputGroupModalOperationForPanelMode(weekend);
        ASSERT_NE(back, nullptr) << i;
        EXPECT_EQ(back->ExportTriple(), "3,30,5");
    }
    EXPECT_EQ(Triples(Record14(1)), "1,0,0,5,60,0,3,30,5,1,0,0");
    undo.Redo();
    EXPECT_EQ(Modes()->Count(), 3);
    EXPECT_EQ(Smoke()->ModalOperations()->Count(), 2);

    // Saved and reopened, the document without the mode holds the same overrides and bytes.
    const QByteArray saved = Save(QStringLiteral("Deleted.brelm"));
    Reopen(QStringLiteral("Deleted.brelm"));
    EXPECT_FALSE(site->IsDirty());
    EXPECT_EQ(Triples(Record14(1)), "1,0,0,5,60,0,1,0,0,1,0,0");
    EXPECT_EQ(Triples(Record14(3)), "1,0,0,1,0,0,1,0,0,4,45,2");
    EXPECT_EQ(Save(QStringLiteral("Deleted2.brelm")), saved);
}

} // namespace
