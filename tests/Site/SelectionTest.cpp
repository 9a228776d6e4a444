// The site's selection of site-wide objects through the "Select Group" dialog, answered by
// the tests' modal hook.
#include "Frames/DialogAnswers.h"
#include "Frames/FormSelectGlobalObject.h"
#include "common/SiteFixture.h"

#include <QListWidget>
#include <QTabBar>

namespace {

// A site-wide list stand-in: named objects, and what the dialog asked of it.
class tSelectListStandIn : public TObject, public tBrelmSiteMember, public tBrelmSelectList {
public:
    // Adds the names in the order given, so Object(0) is the first name of the initialiser and a
    // row number in the dialog's list can be used as the index here.
    tSelectListStandIn(QStringList pNames, int pMaxNameLength, bool pUserCanAdd = true)
        : fMaxNameLength(pMaxNameLength), fUserCanAdd(pUserCanAdd)
    {
        for (const QString &name : pNames)
            Add(name);
    }

    int MaxNameLength() const override { return fMaxNameLength; }
    bool UserCanAddObjects() const override { return fUserCanAdd; }
    // Both BuildList overloads leave a text that tells which one ran and with what: "panels 1-3"
    // for a panel range, "node 1" for a node. Each call overwrites it, so a test sees the last
    // request.
    void BuildList(TStringList &pList, bool, const QString &pRestrictToPanels, tKovBaseProperty *) override
    {
        restriction = QStringLiteral("panels ") + pRestrictToPanels;
        Fill(pList);
    }
    void BuildList(TStringList &pList, bool, tBrelmNode *pRestrictToPanel, tKovBaseProperty *) override
    {
        restriction = QStringLiteral("node %1").arg(pRestrictToPanel->ID());
        Fill(pList);
    }
    bool AddNewObject(const QString &pNewName, TObject *&pNewObject) override
    {
        // The object handed out stays owned by this list; the caller gets a plain pointer to it.
        pNewObject = Add(pNewName);
        return true;
    }
    // Compares addresses, not names, so two objects with the same name are still told apart.
    bool HoldsObject(const TObject *pObject) const override
    {
        return std::any_of(objects.begin(), objects.end(), [&](const auto &o) { return o.get() == pObject; });
    }

    // The index is not checked; a test that expects a newly made object asserts the size of
    // objects first.
    tKovTextProperty *Object(int i) const { return objects[size_t(i)].get(); }

    // Holds the objects through owning pointers. When Add makes the vector grow, the pointers move
    // but the objects stay where they are, so pointers already given to the site or the dialog
    // remain valid.
    std::vector<tKovPtr<tKovTextProperty>> objects;
    QString restriction;

private:
    tKovTextProperty *Add(const QString &pName)
    {
        objects.push_back(NewRoot<tKovTextProperty>(QStringLiteral("Name"), nullptr));
        objects.back()->SetValue(pName);
        return objects.back().get();
    }
    void Fill(TStringList &pList) const
    {
        // Clearing first keeps a rebuilt list from holding entries twice. Each entry carries its
        // object beside the text, so a chosen row leads back to the object itself.
        pList.Clear();
        for (const auto &object : objects)
            pList.Add(object->Value(), object.get());
    }

    int fMaxNameLength;
    bool fUserCanAdd;
};

class Selection : public SiteTest {
protected:
    void SetUp() override
    {
        // The base class comes first, because the lines below already use the site. The supergroup
        // slot is not replaced here, so the output tests that want the output groups alone have to
        // empty it themselves.
        SiteTest::SetUp();
        site->SetMember(sm_InputGroups, &inputs);
        site->SetMember(sm_InputSuperGroupList, &inputSuperGroups);
        site->SetMember(sm_OutputGroups, &outputs);
        site->SetMember(sm_AccessLevels, &accessLevels);
    }
    void TearDown() override
    {
        for (int slot = 0; slot < sm_Count; ++slot)
            site->SetMember(tSiteMemberSlot(slot), nullptr);
    }

    // Gives the same dialog at each call, also after it has closed; a test can therefore still
    // read its title once the selection has returned.
    static TFormSelectGlobalObject &Dialog() { return FormSelectGlobalObject(); }
    static QStringList Tabs()
    {
        QStringList tabs;
        for (int i = 0; i < Dialog().TabControlObjects()->count(); ++i)
            tabs.append(Dialog().TabControlObjects()->tabText(i));
        return tabs;
    }
    // Reads the list as it stands for the tab now shown, not the entries of the other tabs.
    static QStringList Entries()
    {
        QStringList entries;
        for (int i = 0; i < Dialog().ListBoxIG()->count(); ++i)
            entries.append(Dialog().ListBoxIG()->item(i)->text());
        return entries;
    }
    // Answers with pButton after selecting the entry pEntry of the tab pTab (-1: as shown).
    static ModalExec::tHook Answer(const char *pButton, int pTab = -1, int pEntry = -1,
                                   std::function<void()> pLook = {})
    {
        // The order matters: pLook sees the dialog as it opened, then the tab changes, and the row
        // is set last because it counts within the list of the new tab. The arguments are captured
        // by copy since the hook runs after Answer has returned. What pLook itself captures by
        // reference must outlive the hook, so tests declare those variables before it.
        return DialogAnswers::Press(pButton, [=](QDialog *) {
            if (pLook)
                pLook();
            if (pTab >= 0)
                Dialog().TabControlObjects()->setCurrentIndex(pTab);
            if (pEntry >= 0)
                Dialog().ListBoxIG()->setCurrentRow(pEntry);
        });
    }

    tSelectListStandIn inputs{{"Smoke Lobby", "Heat Kitchen"}, 20};
    tSelectListStandIn inputSuperGroups{{"All Detectors"}, 16};
    tSelectListStandIn outputs{{"Sounders"}, 20};
    tSelectListStandIn accessLevels{{"Level 2", "Level 3"}, 0, false};
};

TEST_F(Selection, OffersATabPerKindAndGivesTheChosenObject)
{
    QStringList tabs, entries;
    // Row 1 on the tab shown at opening is "Heat Kitchen", hence inputs.Object(1) below. The look
    // runs before the row is set and records the tabs and entries as first offered.
    const ModalExec::TScopedHook hook(Answer("BitBtnOK", -1, 1, [&] {
        tabs = Tabs();
        entries = Entries();
    }));
    EXPECT_EQ(site->SelectInputFromList(false, nullptr, QStringLiteral("1-3")), inputs.Object(1));
    EXPECT_EQ(tabs, (QStringList{"Input Groups", "Input Supergroups"}));
    EXPECT_EQ(entries, (QStringList{"Smoke Lobby", "Heat Kitchen"}));
    EXPECT_EQ(inputs.restriction, QStringLiteral("panels 1-3"));
    EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("Select Input"));
}

TEST_F(Selection, TheCurrentObjectsKindShowsFirstAndTheTabAtCloseBecomesTheDefaultPage)
{
    QStringList entries;
    // Goes in as the default page and comes back as the tab open at close. Here it asks for
    // inputs, but the current object is an input supergroup, and the object's kind wins.
    tLoopFieldPointerTypeEnum page = lf_Input;
    {
        const ModalExec::TScopedHook hook(Answer("BitBtnCancel", -1, -1, [&] { entries = Entries(); }));
        EXPECT_EQ(site->SelectFromList(QStringLiteral("Pick"), false, inputSuperGroups.Object(0),
                                       {lf_Input, lf_InputSupergroup}, page, QStringLiteral("1-2")),
                  inputSuperGroups.Object(0))
            << "Cancel gives the current object back";
    }
    EXPECT_EQ(entries, QStringList{"All Detectors"});
    // The page is written back after Cancel too: it went in as lf_Input and returns as
    // lf_InputSupergroup.
    EXPECT_EQ(page, lf_InputSupergroup);

    // The user goes to the other tab and picks there.
    const ModalExec::TScopedHook hook(Answer("BitBtnOK", 0, 0));
    // The dialog again opens on the supergroups; the hook moves to tab 0 and takes row 0, "Smoke
    // Lobby". The result and the page must both follow the user's tab, not the current object.
    EXPECT_EQ(site->SelectFromList(QStringLiteral("Pick"), false, inputSuperGroups.Object(0),
                                   {lf_Input, lf_InputSupergroup}, page, QStringLiteral("1-2")),
              inputs.Object(0));
    EXPECT_EQ(page, lf_Input);
}

TEST_F(Selection, NoneGivesNoObject)
{
    // A current object is passed in on purpose: Cancel would give it back, whereas None has to
    // give null.
    const ModalExec::TScopedHook hook(Answer("BitBtnNone"));
    EXPECT_EQ(site->SelectOutputFromList(false, outputs.Object(0), QStringLiteral("1")), nullptr);
}

TEST_F(Selection, KindsWithoutAListAreNotOffered)
{
    QStringList tabs, entries;
    site->SetMember(sm_SuperGroupList, nullptr);
    const ModalExec::TScopedHook hook(Answer("BitBtnOK", -1, 0, [&] {
        tabs = Tabs();
        entries = Entries();
    }));
    EXPECT_EQ(site->SelectOutputFromList(false, nullptr, QStringLiteral("1")), outputs.Object(0));
    EXPECT_EQ(tabs, QStringList()) << "the one kind left shows its list without tabs";
    EXPECT_EQ(entries, QStringList{"Sounders"});
}

TEST_F(Selection, AnyPanelMeansEveryAddressOfTheSite)
{
    tLoopFieldPointerTypeEnum page = lf_Output;
    const ModalExec::TScopedHook hook(Answer("BitBtnOK", -1, 0));
    EXPECT_EQ(site->SelectFromAnyPanel(QStringLiteral("Pick"), false, nullptr, {lf_Output}, page), outputs.Object(0));
    // The range ends at the configured maximum, not at the number of nodes in the site, which here
    // is one.
    EXPECT_EQ(outputs.restriction, QStringLiteral("panels 1-") + QString::number(Cfg()->MaxPanelsInSystem()));
}

TEST_F(Selection, CreationFollowsTheRestrictionAndTheList)
{
    bool canAdd = true;
    // Asks whether the dialog has a handler for adding objects while it is open. The single hook
    // below runs this for each of the five selections, overwriting canAdd, so each check has to
    // follow its own call directly.
    auto look = [&] { canAdd = bool(Dialog().OnAddObject()); };
    tBrelmNode *node = Nodes()->GetNode(0);
    {
        const ModalExec::TScopedHook hook(Answer("BitBtnCancel", -1, -1, look));
        site->SelectInputFromList(true, nullptr, QStringLiteral("1-2"));
        EXPECT_TRUE(canAdd);
        site->SelectInputFromList(false, nullptr, QStringLiteral("1-2"));
        EXPECT_FALSE(canAdd) << "creation not asked for";
        site->SelectAccessLevelFromList(true, nullptr, QStringLiteral("1-2"));
        EXPECT_FALSE(canAdd) << "access levels are never made here";
        site->SelectInputFromList(true, nullptr, node);
        EXPECT_TRUE(canAdd);
        EXPECT_EQ(inputs.restriction, QStringLiteral("node 1"));
        site->SelectAccessLevelFromList(true, nullptr, node);
        EXPECT_FALSE(canAdd) << "the list takes no new objects from the user";
    }
    // A name typed on the tab makes the object there.
    const ModalExec::TScopedHook hook(DialogAnswers::Press("BitBtnOK", [](QDialog *) {
        // The text has to be there before the click, which runs the button's handler at once. No
        // row is set here, so OK gives the new object because adding it also selects it.
        Dialog().EditNewObject()->setText(QStringLiteral("Call Points"));
        Dialog().SpeedButtonAddIG()->click();
    }));
    tKovBaseProperty *made = site->SelectInputFromList(true, nullptr, node);
    // Two inputs existed, so the new one is the third, at index 2. This stops the test before
    // Object(2) could reach past the end.
    ASSERT_EQ(inputs.objects.size(), 3u);
    EXPECT_EQ(made, inputs.Object(2));
    EXPECT_EQ(inputs.Object(2)->Value(), QStringLiteral("Call Points"));
}

TEST_F(Selection, WithNameGivesTheChosenObjectAndItsListName)
{
    // A recognisable start value, so that the name found after the first selection must have been
    // written by the call.
    QString name = QStringLiteral("unchanged");
    tLoopFieldPointerTypeEnum page = lf_Input;
    tKovBaseProperty *object = nullptr;
    {
        const ModalExec::TScopedHook hook(Answer("BitBtnOK", -1, 1));
        EXPECT_EQ(site->SelectFromListWithName(QStringLiteral("Input"), name, page, {lf_Input}, object),
                  inputs.Object(1));
    }
    EXPECT_EQ(object, inputs.Object(1));
    EXPECT_EQ(name, QStringLiteral("Heat Kitchen"));

    // The object now goes in as inputs.Object(1), so the null below shows that None clears it. The
    // name is left alone and still holds the text of the earlier choice, so a caller must look at
    // the object to learn whether something was chosen.
    const ModalExec::TScopedHook hook(Answer("BitBtnNone"));
    site->SelectFromListWithName(QStringLiteral("Input"), name, page, {lf_Input}, object);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(name, QStringLiteral("Heat Kitchen"));
}

} // namespace
