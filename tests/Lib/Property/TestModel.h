/*
 * Builds a small document tree for tests and a recorder that replays undo and redo on such a tree.
 * Constructing the document makes its values, memo, nested block and array, each through NewChild
 * with the parent passed as owner, so one NewRoot call gives a whole tree. The recorder hooks four
 * callbacks on the root it is given. Its records hold raw object pointers, so the tree has to
 * outlive any replay.
 */
#pragma once
// A small document model shared by the property tests: values, a memo, nested blocks and
// an object array of compound entries.
#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/SimpleProperty.h"

#include <tuple>
#include <vector>

class tTestEntry : public tKovCompoundProperty {
public:
    tTestEntry(const QString &pName, const QString &pIndex, tKovCompoundProperty *pOwner)
        : tKovCompoundProperty(pName, pIndex, pOwner)
    {
        Value = NewChild<tKovSimpleProperty>(QStringLiteral("Value"), this);
    }
    tKovSimpleProperty *Value;
};

class tTestEntries : public tKovObjectArray {
public:
    tTestEntries(const QString &pName, tKovCompoundProperty *pOwner)
        : tKovObjectArray(pName, pOwner, &KovClassOf<tTestEntry>())
    {
    }
    int MaxLimit() const override { return 10; }
};

class tTestDeep : public tKovCompoundProperty {
public:
    tTestDeep(const QString &pName, tKovCompoundProperty *pOwner) : tKovCompoundProperty(pName, pOwner)
    {
        X = NewChild<tKovSimpleProperty>(QStringLiteral("X"), this);
    }
    tKovSimpleProperty *X;
};

class tTestInner : public tKovCompoundProperty {
public:
    tTestInner(const QString &pName, tKovCompoundProperty *pOwner) : tKovCompoundProperty(pName, pOwner)
    {
        Level = NewChild<tKovSimpleProperty>(QStringLiteral("Level"), this);
        Deep = NewChild<tTestDeep>(QStringLiteral("Deep"), this);
    }
    tKovSimpleProperty *Level;
    tTestDeep *Deep;
};

class tTestDocument : public tKovFileProperty {
public:
    explicit tTestDocument(const QString &pName = QStringLiteral("Test")) : tKovFileProperty(pName)
    {
        Name = NewChild<tKovSimpleProperty>(QStringLiteral("Name"), this);
        Port = NewChild<tKovSimpleProperty>(QStringLiteral("Port"), QStringLiteral("3"), this);
        Notes = NewChild<tMemoProperty>(QStringLiteral("Notes"), this);
        Inner = NewChild<tTestInner>(QStringLiteral("Inner"), this);
        Entries = NewChild<tTestEntries>(QStringLiteral("Entries"), this);
    }
    tKovSimpleProperty *Name;
    tKovSimpleProperty *Port;
    tMemoProperty *Notes;
    tTestInner *Inner;
    tTestEntries *Entries;
};

// Collects the undo and redo records that reach the root, and replays them as the undo
// manager does (newest first).
struct tTestRecorder {
    // One callback call as it arrived. Object, action and text are all that Undo and Redo need to
    // replay it.
    struct Record {
        tKovBaseProperty *Object;
        tKovFileUndoAction Action;
        QString Text;
        // Objects are compared by address, so records from two separate documents differ even when
        // action and text agree.
        bool operator==(const Record &o) const
        {
            return Object == o.Object && Action == o.Action && Text == o.Text;
        }
    };
    std::vector<Record> UndoRecords;
    std::vector<Record> RedoRecords;
    int Prepares = 0;
    int Completes = 0;

    explicit tTestRecorder(tKovBaseProperty *pRoot)
    {
        // The callbacks capture this, so the recorder has to stay alive, at the same address, as
        // long as the root can call them.
        pRoot->SetOnUndoableAction([this](tKovBaseProperty *o, tKovFileUndoAction a, const QString &t) {
            UndoRecords.push_back({o, a, t});
        });
        pRoot->SetOnRedoableAction([this](tKovBaseProperty *o, tKovFileUndoAction a, const QString &t) {
            RedoRecords.push_back({o, a, t});
        });
        pRoot->SetOnPrepareUndoableAction([this](tKovBaseProperty *, tKovFileUndoAction, const QString &) { ++Prepares; });
        pRoot->SetOnCompleteUndoableAction([this](tKovBaseProperty *, tKovFileUndoAction, const QString &) { ++Completes; });
    }

    // Undoes every record taken since pFrom, newest first; the redo records it makes are
    // kept in RedoRecords.
    void UndoSince(size_t pFrom)
    {
        // The records are copied out and cut off first, because Undo can fire the callbacks, which
        // append to these vectors and could invalidate the iterators. With five records and pFrom
        // 3, those at index 4 and then 3 are undone and three remain. pFrom must not exceed the
        // record count.
        std::vector<Record> step(UndoRecords.begin() + long(pFrom), UndoRecords.end());
        UndoRecords.resize(pFrom);
        RedoRecords.clear();
        for (auto it = step.rbegin(); it != step.rend(); ++it)
            it->Object->Undo(it->Action, it->Text);
    }

    // Redo records arise while undoing newest first, so the last one belongs to the oldest change;
    // walking them backwards redoes the changes in their first order.
    void RedoAll()
    {
        std::vector<Record> step = RedoRecords;
        RedoRecords.clear();
        for (auto it = step.rbegin(); it != step.rend(); ++it)
            it->Object->Redo(it->Action, it->Text);
    }
};
