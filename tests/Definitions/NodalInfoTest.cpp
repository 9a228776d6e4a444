// Node classes and types: look-ups by position and by mapping, and the empty-space type.
#include "Definitions/NodalInfo.h"
#include "Lib/Property/FileProperty.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// A root document that holds nothing but the node section, so the node look-ups can be tested
// without the rest of the definition document.
class tNodesDocument : public tKovFileProperty {
public:
    tNodesDocument() : tKovFileProperty(QStringLiteral("Cfg"))
    {
        Info = NewChild<tNodalInfo>(QStringLiteral("Nodal Information"), this);
    }
    tNodalInfo *Info;
};

class NodeTypes : public ::testing::Test {
protected:
    // The new class goes to the end of the list and its types take positions 0 to pTypes - 1. With
    // pTypes 0 the class exists but has no types.
    tNodalClass *AddClass(int pTypes)
    {
        auto *nodalClass = dynamic_cast<tNodalClass *>(info->NodalClassList()->AddNewChild());
        for (int i = 0; i < pTypes; ++i)
            nodalClass->AddNewChild();
        return nodalClass;
    }

    // doc must stay declared before info: members are initialised in that order, and info is read
    // out of doc.
    tKovPtr<tNodesDocument> doc = NewRoot<tNodesDocument>();
    tNodalInfo *info = doc->Info;
};

TEST_F(NodeTypes, LookUpsOnAnEmptyList)
{
    EXPECT_EQ(info->MaxNodesInSystem(), 128);
    EXPECT_EQ(info->NodalType(0, 0), nullptr);
    // -1 stands for "no image", both for a position without a type and for a type whose image was
    // not set.
    EXPECT_EQ(info->NodalImage(0, 0), -1);
    EXPECT_FALSE(info->IsEmptyNode(nullptr));
}

TEST_F(NodeTypes, LookUpsByPositionStayWithinTheLists)
{
    AddClass(3);
    tNodalClass *second = AddClass(2);
    second->GetNodeType(1)->SetImageIndex(6);
    // The first class has types 0 to 2 and the second 0 to 1, so 0/2 is the last hit and 0/3 the
    // first miss. Class 2 and both negative positions must give null too.
    const struct {
        int Class;
        int Type;
        bool Found;
    } cases[] = {{0, 0, true}, {0, 2, true}, {0, 3, false}, {1, 1, true}, {1, 2, false},
                 {2, 0, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto &c : cases) {
        tNodalType *type = info->NodalType(c.Class, c.Type);
        EXPECT_EQ(type != nullptr, c.Found) << c.Class << "/" << c.Type;
        if (type) {
            EXPECT_EQ(type, info->NodalClassList()->GetNodalClass(c.Class)->GetNodeType(c.Type));
        }
    }
    EXPECT_EQ(info->NodalImage(1, 1), 6);
    EXPECT_EQ(info->NodalImage(1, 0), -1);
    info->PanelMap()->SetNodeClass(1);
    info->PanelMap()->SetNodeType(1);
    EXPECT_EQ(info->NodalType(info->PanelMap()), second->GetNodeType(1));
    EXPECT_EQ(info->NodalImage(info->PanelMap()), 6);
    // Text that is no number must make the mapping resolve to nothing, not fall back to class 0.
    info->PanelMap()->NodeClassProperty()->SetValue(QStringLiteral("x"));
    EXPECT_EQ(info->NodalType(info->PanelMap()), nullptr);
}

TEST_F(NodeTypes, DefaultsOfClassesAndTypes)
{
    tNodalClass *first = AddClass(0);
    tNodalClass *second = AddClass(3);
    // The IDs here equal the positions in the list, counted from 0.
    EXPECT_EQ(first->ID(), 0);
    EXPECT_EQ(second->ID(), 1);
    EXPECT_EQ(second->MaxEntriesInSystem(), 64);
    EXPECT_TRUE(second->VisibleInPalette());
    const tNodalType *third = second->GetNodeType(2);
    EXPECT_EQ(third->ID(), 2);
    EXPECT_EQ(third->MaxEntriesInSystem(), 64);
    EXPECT_TRUE(third->VisibleInPalette());
    EXPECT_FALSE(third->ShowA_Bus());
    EXPECT_EQ(third->MaxLoops(), 0);
    EXPECT_EQ(third->ImageIndex(), -1);
}

TEST_F(NodeTypes, EmptyNodeIsTheTypeOfTheEmptySpaceMap)
{
    AddClass(2);
    tNodalClass *second = AddClass(2);
    info->EmptySpaceMap()->SetNodeClass(1);
    info->EmptySpaceMap()->SetNodeType(1);
    EXPECT_TRUE(info->IsEmptyNode(second->GetNodeType(1)));
    // Class and type must both match: 1/0 shares only the class with the map's 1/1, and 0/1 shares
    // only the type.
    EXPECT_FALSE(info->IsEmptyNode(second->GetNodeType(0)));
    EXPECT_FALSE(info->IsEmptyNode(info->NodalType(0, 1)));

    auto other = NewRoot<tNodesDocument>();
    auto *stranger = dynamic_cast<tNodalClass *>(other->Info->NodalClassList()->AddNewChild());
    // SetMax takes the highest index, not a count: 1 gives types 0 and 1.
    stranger->SetMax(1);
    EXPECT_FALSE(info->IsEmptyNode(stranger->GetNodeType(1)));
}

TEST_F(NodeTypes, TypeToMapWritesPositionsOnlyWhenFound)
{
    AddClass(1);
    tNodalClass *second = AddClass(3);
    tNodalMapping *map = info->PanelMap();
    // 5 and 6 match no class or type here, so finding them unchanged after the failed call proves
    // that the map was not touched.
    map->SetNodeClass(5);
    map->SetNodeType(6);
    auto other = NewRoot<tNodesDocument>();
    auto *stranger = dynamic_cast<tNodalClass *>(other->Info->NodalClassList()->AddNewChild());
    stranger->SetMax(0);
    EXPECT_FALSE(info->NodalClassList()->NodalTypeToMap(stranger->GetNodeType(0), map));
    EXPECT_EQ(map->NodeClass(), 5);
    EXPECT_EQ(map->NodeType(), 6);
    EXPECT_TRUE(info->NodalClassList()->NodalTypeToMap(second->GetNodeType(2), map));
    EXPECT_EQ(map->NodeClass(), 1);
    EXPECT_EQ(map->NodeType(), 2);
}

} // namespace
