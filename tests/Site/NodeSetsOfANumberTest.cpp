// A number in a node's sets means one object for that node: its configuration set, its share
// set and its supergroup sets, read one at a time into a new site in any order while the person
// adds objects of the same numbers, take up the same object, and the node is sent what it was.
#include "common/FilesOneAtATime.h"
#include "common/SentSets.h"
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include "Causes/CauseAndEffects.h"
#include "Causes/GlobalObject.h"
#include "Causes/Supergroups.h"
#include "Site/SiteMembers.h"

namespace {

class NodeSetsOfANumber : public SiteTest {
protected:
    static tBrelmGlobalArray *List(tBrelmFile *pSite, tSiteMemberSlot pSlot)
    {
        return dynamic_cast<tBrelmGlobalArray *>(pSite->Member(pSlot));
    }
    // The person adds pName to the list as its sheet's blank row does, types pID (stored) and
    // takes it off every panel.
    static tBrelmGlobalObject *AddOnNoPanel(tBrelmGlobalArray *pList, const QString &pName, int pID)
    {
        TObject *added = nullptr;
        EXPECT_TRUE(pList->AddNewObject(pName, added));
        auto *object = dynamic_cast<tBrelmGlobalObject *>(added);
        if (!object)
            return nullptr;
        object->ID()->SetValueAsInt(pID);
        object->UnregisterAllNodes();
        return object;
    }
    static const QList<tBrelmRecord> &SettingsAndNetwork()
    {
        static const QList<tBrelmRecord> first = {br_PanelSettings, br_Network};
        return first;
    }
};

// The East Wing's input group "Manual call points" (a Switch group, the disablement trigger of
// one of the node's sequences) and the repeater's pulse pattern "Short beat" (which its
// sequences name): while the node's files are read, the person adds an object on no panel
// that takes the same number. Read before the share set or after it, the node's configuration
// set goes to the object the share set takes up (the person's, which the panel's line takes up
// under the panel's name, or the one another set of the node made on it): one object of that
// number on the node, the person's holds none of the panel's data, and the node is sent what
// it is sent without the person's object (its lines in another order: the object keeps the place the
// person gave it in its list).
TEST_F(NodeSetsOfANumber, AConfigurationSetAndTheShareSetTakeUpOneObjectWhateverTheOrderAndThePersonsObject)
{
    LoadFixture();
    const struct {
        const char *Name;
        int Address;
        tSiteMemberSlot List;
        const char *Meant;
        const char *Persons;
        tBrelmRecord Config;
        tBrelmRecord Shares;
    } cases[] = {
        {"input group", 3, sm_InputGroups, "Manual call points", "Plant", br_InputGroups, br_InputGroupShares},
        {"pulse pattern", 12, sm_PulsePatterns, "Short beat", "Alpha", br_PulsePatterns, br_PulsePatternShares},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const tBrelmGlobalObject *meant = List(site.get(), c.List)->ObjectWithName(QString::fromLatin1(c.Meant));
        ASSERT_NE(meant, nullptr);
        ASSERT_TRUE(meant->ValidOnPanel(Nodes()->NodeWithID(c.Address)));
        const int id = meant->IDValue();
        if (c.List == sm_InputGroups) {
            // The node's sets make groups on it before its group shares: an output group
            // disabled by "Smoke detectors" and a sequence disabled by the group meant, which
            // the output group and sequence shares name as triggers.
            tBrelmNode *node = Nodes()->NodeWithID(c.Address);
            for (const auto &[list, trigger] : {std::pair{sm_OutputGroups, QStringLiteral("Smoke detectors")},
                                                std::pair{sm_Sequences, QString::fromLatin1(c.Meant)}}) {
                tBrelmGlobalArray *objects = List(site.get(), list);
                tBrelmGlobalObject *disabled = nullptr;
                for (int i = 0; i < objects->Count() && !disabled; ++i)
                    if (objects->GetGlobalObject(i)->ValidOnPanel(node))
                        disabled = objects->GetGlobalObject(i);
                ASSERT_NE(disabled, nullptr);
                disabled->DisablementTrigger()->SetGlobalObject(List(site.get(), c.List)->ObjectWithName(trigger));
            }
        }
        const QList<tSentSet> files = NodeSetsSent(site.get(), c.Address);
        const auto read = [&](bool pPerson, const tReadOrder &pOrder, QStringList &pSent) {
            tNewSite fresh;
            tBrelmFile *into = fresh.site.get();
            ASSERT_NO_FATAL_FAILURE(
                ReadOneAtATime(into, FilesOf(files, true, SettingsAndNetwork()), {"settings and network", {}}));
            tBrelmGlobalObject *persons = nullptr;
            QStringList personsLines;
            if (pPerson) {
                persons = AddOnNoPanel(List(into, c.List), QString::fromLatin1(c.Persons), id);
                ASSERT_NE(persons, nullptr);
                persons->Save(personsLines, false, 0);
            }
            ASSERT_NO_FATAL_FAILURE(ReadOneAtATime(into, FilesOf(files, false, SettingsAndNetwork()), pOrder));
            // One object of the number on the node: the one its sets name.
            tBrelmNode *node = into->NodeList()->NodeWithID(c.Address);
            std::vector<tBrelmGlobalObject *> onNode = List(into, c.List)->ObjectsWithID(id);
            std::erase_if(onNode, [node](const tBrelmGlobalObject *pObject) { return !pObject->ValidOnPanel(node); });
            ASSERT_EQ(onNode.size(), size_t(1));
            EXPECT_EQ(onNode.front()->Name(), QString::fromLatin1(c.Meant));
            // The person's object is the panel's, taken up by the share line, or holds what the
            // person gave it: no data of the panel's object.
            if (persons && persons != onNode.front()) {
                QStringList now;
                persons->Save(now, false, 0);
                EXPECT_EQ(TestSupport::FirstDifference(personsLines, now), "") << "the person's object";
                EXPECT_TRUE(persons->NodesWhereUsed()->Empty());
            }
            for (const tSentSet &set : NodeSetsSent(into, c.Address))
                pSent += set.lines;
            // The person's object keeps its place in its list: the lines in any order.
            pSent.sort();
        };
        // Sets of the node that make objects on it around the configuration set: shares that
        // name disablement triggers (input groups) and sequences (the patterns they name).
        QList<tBrelmRecord> before, after;
        if (c.List == sm_InputGroups) {
            before = {br_ModeShares, br_OutputGroupShares};
            after = {br_SequenceShares};
        } else {
            for (const tBrelmRecord record : NodeSendOrder())
                if (const tListRecord *list = ListRecordOf(record); list && list->Kind == lr_Share && record != c.Shares)
                    after.append(record);
            after.append(br_Sequences);
        }
        const tReadOrder orders[] = {
            {"the configuration first", {c.Config}},
            {"the shares first", {c.Shares}},
            {"the configuration among sets that make objects on the node", before + QList{c.Config} + after},
        };
        QStringList unmoved;
        ASSERT_NO_FATAL_FAILURE(read(false, orders[0], unmoved));
        for (const tReadOrder &order : orders) {
            SCOPED_TRACE(order.Name);
            QStringList withPerson;
            ASSERT_NO_FATAL_FAILURE(read(true, order, withPerson));
            EXPECT_EQ(TestSupport::FirstDifference(unmoved, withPerson), "");
        }
    }
}

// File > New, then a node's settings, network and sequence shares; meanwhile the person's
// sequence "Alpha", taken off every panel, holds the number of the panel's "Evacuate all". The
// panel's line takes it up under the panel's name, and an entry says so by both names.
TEST_F(NodeSetsOfANumber, AShareLineThatTakesUpAnObjectOnNoPanelNamesItsOldNameAndItsNew)
{
    LoadFixture();
    const tBrelmGlobalObject *evacuate = List(site.get(), sm_Sequences)->ObjectWithName(QStringLiteral("Evacuate all"));
    ASSERT_NE(evacuate, nullptr);
    const QList<tSentSet> files = NodeSetsSent(site.get(), 1);
    tNewSite fresh;
    tBrelmFile *into = fresh.site.get();
    ASSERT_NO_FATAL_FAILURE(ReadOneAtATime(into, FilesOf(files, true, SettingsAndNetwork()), {"settings and network", {}}));
    tBrelmGlobalObject *alpha = AddOnNoPanel(List(into, sm_Sequences), QStringLiteral("Alpha"), evacuate->IDValue());
    ASSERT_NE(alpha, nullptr);
    tErrorList entries;
    for (const tSentSet &file : FilesOf(files, true, {br_SequenceShares}))
        into->ImportRecordSets(file.lines, &entries, nullptr);
    EXPECT_EQ(entries.ErrorCount(), 0) << Problems(&entries).join(u'\n').toStdString();
    EXPECT_EQ(alpha->Name(), QStringLiteral("Evacuate all"));
    EXPECT_TRUE(ErrorTexts(&entries).contains(QStringLiteral("Object on no panel taken up: \"Alpha\" is now \"Evacuate all\"")))
        << ErrorTexts(&entries).join(u'\n').toStdString();
    bool warned = false;
    for (int e = 0; e < entries.Count(); ++e)
        if (entries.GetError(e)->ErrorText().contains(QStringLiteral("\"Alpha\"")))
            warned = entries.GetError(e)->Severity() == es_Warning;
    EXPECT_TRUE(warned);
}

// Output supergroup "All alarms" given output group 5, which node 1 does not hold: node 1's
// files read one at a time into a new site. Its shares file never brings group 5, so once it
// stood the supergroup set waits for nothing: it is read without the member, with a warning
// that names it; before the shares file it waits for that file. The same for an input
// supergroup and an input group node 1 does not hold.
TEST_F(NodeSetsOfANumber, ASupergroupSetWhoseMemberTheNodeDoesNotHoldIsReadWithoutItOnceTheSharesStood)
{
    LoadFixture();
    tBrelmNode *node = Nodes()->NodeWithID(1);
    const struct {
        const char *Name;
        tSiteMemberSlot Supergroups;
        tSiteMemberSlot Groups;
        tBrelmRecord Config;
        tBrelmRecord Shares;
        tBrelmRecord OwnShares;
    } cases[] = {
        {"output", sm_SuperGroupList, sm_OutputGroups, br_SuperGroups, br_OutputGroupShares, br_SuperGroupShares},
        {"input", sm_InputSuperGroupList, sm_InputGroups, br_InputSuperGroups, br_InputGroupShares,
         br_InputSuperGroupShares},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        tBrelmGlobalObject *member = nullptr;
        tBrelmGlobalArray *groups = List(site.get(), c.Groups);
        for (int i = 0; i < groups->Count() && !member; ++i)
            if (!groups->GetGlobalObject(i)->ValidOnPanel(node) && !groups->GetGlobalObject(i)->NodesWhereUsed()->Empty())
                member = groups->GetGlobalObject(i);
        ASSERT_NE(member, nullptr) << "a group node 1 does not hold";
        tBrelmGlobalArray *supergroups = List(site.get(), c.Supergroups);
        tBrelmGlobalObject *supergroup = nullptr;
        for (int i = 0; i < supergroups->Count() && !supergroup; ++i)
            if (supergroups->GetGlobalObject(i)->ValidOnPanel(node))
                supergroup = supergroups->GetGlobalObject(i);
        ASSERT_NE(supergroup, nullptr);
        auto *members = dynamic_cast<tSupergroupMembers *>(supergroup);
        ASSERT_NE(members, nullptr);
        members->GroupChildren()->AddGroup(member);
        const QList<tSentSet> files = NodeSetsSent(site.get(), 1);
        const QList<tSentSet> config = FilesOf(files, true, {c.Config});
        ASSERT_EQ(config.size(), 1);
        const QString number = QString::number(member->IDValue());
        ASSERT_TRUE(config.first().lines.join(u'\n').contains(QLatin1Char(',') + number)) << "the set names the member";

        tNewSite fresh;
        tBrelmFile *into = fresh.site.get();
        ASSERT_NO_FATAL_FAILURE(ReadOneAtATime(into, FilesOf(files, false, {c.Config}), {"all but the supergroups", {}}));
        tErrorList entries;
        into->ImportRecordSets(config.first().lines, &entries, nullptr);
        EXPECT_EQ(entries.ErrorCount(), 0) << Problems(&entries).join(u'\n').toStdString();
        EXPECT_TRUE(ErrorTexts(&entries).contains(QStringLiteral("Member not on this panel - left out \"%1\"").arg(number)))
            << ErrorTexts(&entries).join(u'\n').toStdString();
        const tBrelmGlobalObject *read = List(into, c.Supergroups)->ObjectWithName(supergroup->Name());
        ASSERT_NE(read, nullptr);
        const auto *readMembers = dynamic_cast<const tSupergroupMembers *>(read);
        ASSERT_NE(readMembers, nullptr);
        EXPECT_EQ(readMembers->GroupChildren()->Count(), members->GroupChildren()->Count() - 1);

        // Before the groups' shares file the set waits for that file.
        tNewSite early;
        ASSERT_NO_FATAL_FAILURE(ReadOneAtATime(early.site.get(), FilesOf(files, true, SettingsAndNetwork() + QList{c.OwnShares}),
                                               {"settings, network and the supergroups' shares", {}}));
        tErrorList waiting;
        early.site->ImportRecordSets(config.first().lines, &waiting, nullptr);
        EXPECT_TRUE(Problems(&waiting).join(u'\n').contains(QLatin1Char('"') + RecordSetName(c.Shares) +
                                                             QStringLiteral("\" first")))
            << Problems(&waiting).join(u'\n').toStdString();
        // All files one at a time in any order: none waits for a file read already.
        for (const tReadOrder &order : {tReadOrder{"send order", {}}, tReadOrder{"supergroups first", {c.Config}}}) {
            SCOPED_TRACE(order.Name);
            tNewSite any;
            ASSERT_NO_FATAL_FAILURE(ReadOneAtATime(any.site.get(), files, order));
        }
    }
}

} // namespace
