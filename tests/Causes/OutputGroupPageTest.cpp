// The output group editor: the check boxes of the three flags with their copy to the
// selected groups and the marks of differences, the device page and its include button.
// The site's output group list is made here (its container joins the site elsewhere).
#include "CausesFixture.h"

#include "Frames/DialogAnswers.h"
#include "Frames/FormSelectGlobalObject.h"
#include "Causes/Groups.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovVariableEditor.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Sub-devices laid in a node as outputs of groups.
class tOutputPlacement : public tBrelmDevicePlacement {
public:
    // Answers from the two lists below: a device is reported when its group is the very object
    // asked for and the kind is an output. The number in the name is the list index plus one, so
    // the device at index 1 is "Sounder 2".
    QList<tPlacedSubDevice> SubDevicesPlacedIn(const tKovBaseProperty *pObject,
                                               tLoopFieldPointerTypeEnum pKind) const override
    {
        QList<tPlacedSubDevice> placed;
        for (int i = 0; i < int(fDevices.size()); ++i)
            if (pKind == lf_Output && fGroups[size_t(i)].Get() == pObject)
                placed.append({fDevices[size_t(i)], 2, i + 1, 0, -1, QStringLiteral("Sounder %1").arg(i + 1)});
        return placed;
    }
    // Moving a device rewrites its entry in fGroups, so the next SubDevicesPlacedIn reports it
    // under the new group. The result tells whether the kind is outputs.
    bool PlaceSubDevice(TObject *pSubDevice, tKovBaseProperty *pObject, tLoopFieldPointerTypeEnum pKind) override
    {
        for (size_t i = 0; i < fDevices.size(); ++i)
            if (fDevices[i] == pSubDevice && pKind == lf_Output)
                fGroups[i] = TWeakRef<tKovBaseProperty>(pObject);
        return pKind == lf_Output;
    }
    QString SubDeviceName(const TObject *) const override { return QStringLiteral("Sounder"); }

    // Runs parallel to fGroups: the group at an index belongs to the device at the same index, so
    // both lists must grow together.
    std::vector<TObject *> fDevices;
    std::vector<TWeakRef<tKovBaseProperty>> fGroups;
};

class OutputGroupPage : public CausesTest {
protected:
    void SetUp() override
    {
        CausesTest::SetUp();
        outputs = NewChild<tOutputGroups>(QStringLiteral("Logical Output Groups"), site.get());
        site->SetMember(sm_OutputGroups, outputs);
        for (const char *name : {"Lobby", "Stairs", "Plant"})
            Add(outputs, QString::fromLatin1(name), outputs->Count() + 1, {0, 1});
        // Drops the steps left by building the groups, so that Undo in a test takes back what the
        // test itself did.
        undo.Clear();
        outputs->SetEditorFrame(&frame);
        outputs->SetActiveChildObject(Group(0));
    }
    // The frame is detached while the list still exists. The node gives up its placement because
    // that object is a local of the test body, which the node outlives.
    void TearDown() override
    {
        outputs->SetEditorFrame(nullptr);
        Node(1)->SetDevicePlacement(nullptr);
        CausesTest::TearDown();
    }
    tOutputGroup *Group(int i) const { return outputs->GetOutputGroup(i); }
    // Finds a row by its exact label and gives nullptr when there is none, so a new label text
    // must be changed in the tests too.
    TKovVariableEditor *Row(const char *pLabel) const
    {
        TKovVariableEditorList *rows = frame.KovVariableEditorListProperties();
        for (int i = 0; i < rows->Count(); ++i)
            if (rows->GetEditor(i)->LabelText() == QLatin1String(pLabel))
                return rows->GetEditor(i);
        return nullptr;
    }
    // One digit for each flag in the order silenceable, normalise on reset, send to KESH: "110"
    // means that the first two are on.
    static QString Flags(const tOutputGroup *pGroup)
    {
        QString flags;
        for (const tKovBooleanProperty *flag : {pGroup->Silenceable(), pGroup->NormOnReset(), pGroup->SendToKESH()})
            flags += flag->ValueAsBool() ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    }

    tOutputGroups *outputs = nullptr;
    TFrameOutputGroupEditor frame;
};

TEST_F(OutputGroupPage, AFlagChangedOrItsLabelClickedReachesTheSelectedGroups)
{
    // The rows are dereferenced without a check further down, so a missing one has to end the test
    // here.
    for (const char *label : {"Silenceable ?", "Normalise on reset ?", "Send to KESH ?"})
        ASSERT_NE(Row(label), nullptr) << label;
    EXPECT_EQ(Row("Silenceable ?")->Text(), "TRUE");
    // Row 0 holds the titles, so row 2 is Group(1). Group(0) is the active one and Group(2) stays
    // unselected.
    outputs->SelectRow(2);

    TKovVariableEditor *kesh = Row("Send to KESH ?");
    kesh->SetText(QStringLiteral("TRUE"));
    kesh->OnChange()(kesh);
    EXPECT_EQ(Flags(Group(0)), "111");
    EXPECT_EQ(Flags(Group(1)), "111");
    EXPECT_EQ(Flags(Group(2)), "110") << "not selected";
    // Undo takes back the copy to Group(1) but leaves the change of the active Group(0), which is
    // a step of its own.
    undo.Undo();
    EXPECT_EQ(Flags(Group(1)), "110") << "the copy is one step";
    EXPECT_EQ(Flags(Group(0)), "111");

    // A setting of a selected group that differs marks the active group's label.
    Group(1)->NormOnReset()->SetValueAsBool(false);
    // Group(0) now has "111" and Group(1) "100": the last two labels must turn red and the first
    // must not.
    outputs->MarkSelectionDifferences();
    // "2" in column 0 marks a selected row that differs from the active group; it goes back to "1"
    // once the settings agree.
    EXPECT_EQ(frame.KovGeneralGridGlobal()->Cell(0, 2), "2");
    EXPECT_EQ(Row("Normalise on reset ?")->LabelColor(), QColor(Qt::red));
    EXPECT_EQ(Row("Send to KESH ?")->LabelColor(), QColor(Qt::red));
    EXPECT_NE(Row("Silenceable ?")->LabelColor(), QColor(Qt::red));
    // A click on a label copies the active group's value to the selection, so Group(1) goes from
    // "100" over "110" to "111".
    Row("Normalise on reset ?")->OnLabelClick()(Row("Normalise on reset ?"));
    Row("Send to KESH ?")->OnLabelClick()(Row("Send to KESH ?"));
    EXPECT_EQ(Flags(Group(1)), "111");
    EXPECT_EQ(frame.KovGeneralGridGlobal()->Cell(0, 2), "1");
    EXPECT_NE(Row("Send to KESH ?")->LabelColor(), QColor(Qt::red));
}

TEST_F(OutputGroupPage, TheDevicePageShowsTheActiveGroupsDevicesAndMovesThem)
{
    tOutputPlacement placement;
    for (int i = 0; i < 2; ++i) {
        placement.fDevices.push_back(NewChild<tKovCompoundProperty>(QStringLiteral("Sub Device"), Node(1)));
        placement.fGroups.emplace_back(Group(0));
    }
    Node(1)->SetDevicePlacement(&placement);
    tDeviceEditorHelper *devices = frame.DeviceSelector();
    frame.PageControlProperties()->setCurrentWidget(frame.TabSheetDevices());
    ASSERT_EQ(devices->DataRowCount(), 2);
    EXPECT_EQ(frame.KovNETStringGridDevices()->Cells(6, 2), QStringLiteral("Sounder 2"));
    outputs->SetActiveChildObject(Group(1));
    EXPECT_EQ(devices->DataRowCount(), 0);

    outputs->SetActiveChildObject(Group(0));
    // ClickRow counts data rows from 0, so this is the first device, while Cells above counts the
    // title row as well.
    devices->ClickRow(0, Qt::NoModifier);
    QStringList shown;
    {
        // The click below opens a modal dialog, so the hook that answers it has to be set before
        // and stay in scope until the click returns.
        const ModalExec::TScopedHook hook([&shown](QDialog *pDialog) {
            shown.append(pDialog->windowTitle());
            QListWidget *choices = FormSelectGlobalObject().ListBoxIG();
            choices->setCurrentItem(choices->findItems(QStringLiteral("Plant"), Qt::MatchExactly).value(0));
            return DialogAnswers::Press("BitBtnOK")(pDialog);
        });
        frame.SpeedButtonIncludeSelectionIn()->click();
    }
    EXPECT_EQ(shown, QStringList{"Move Devices to..."});
    // The clicked device moved and the other stayed, so the move follows the row selection and not
    // the whole group.
    EXPECT_EQ(placement.fGroups[0].Get(), Group(2));
    EXPECT_EQ(placement.fGroups[1].Get(), Group(0));
    EXPECT_EQ(devices->DataRowCount(), 1) << "the page shows the group's devices again";
}

} // namespace
