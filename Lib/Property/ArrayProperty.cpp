#include "Lib/Property/UndoNesting.h"
#include "Lib/Property/ArrayProperty.h"

#include "Lib/Property/KovParse.h"
#include "Platform/KovError.h"

namespace {

int ParseIndex(const QString &pText)
{
    bool ok = false;
    const int value = pText.trimmed().toInt(&ok);
    return ok ? value : -1;
}

bool IsSetting(const QString &pName, const char *pSetting)
{
    return pName.compare(QLatin1String(pSetting), Qt::CaseInsensitive) == 0;
}

// Refills the list controls of a compound with its children's texts.
void RefillListControls(tKovCompoundProperty *pCompound)
{
    if (pCompound->StringListControlList().empty())
        return;
    QStringList items;
    for (int i = 0; i < pCompound->Children()->Count(); ++i)
        items.append(pCompound->Children()->GetItem(i)->StringListText());
    for (tKovListControlLink *link : pCompound->StringListControlList())
        link->Refill(items, pCompound->ActiveChild());
}

// The first child whose list text the change affects gets its text rewritten.
void FollowListText(tKovCompoundProperty *pCompound, tKovBaseProperty *pChangedObject)
{
    if (pCompound->StringListControlList().empty())
        return;
    const int last = std::min(pCompound->Max(), pCompound->Children()->Count() - 1);
    for (int i = 0; i <= last; ++i) {
        tKovBaseProperty *child = pCompound->Children()->GetItem(i);
        if (child->ObjectAffectsStringListText(pChangedObject)) {
            for (tKovListControlLink *link : pCompound->StringListControlList())
                link->SetItemText(i, child->StringListText());
            return;
        }
    }
}

// Clearing an array: no active child, then either every item cleared or (for arrays that
// own their items outright) all items removed.
template <class A>
void ClearItems(A *pArray)
{
    pArray->SetActiveChild(-1);
    if (pArray->Creating())
        return;
    if (pArray->ClearRemovesChildren()) {
        pArray->SetMax(-1);
    } else {
        for (int i = 0; i < pArray->Children()->Count(); ++i)
            pArray->Children()->GetItem(i)->Clear();
    }
}

void RenumberChildren(tKovPropertyList *pChildren)
{
    for (int i = 0; i < pChildren->Count(); ++i)
        pChildren->GetItem(i)->SetIndex(QString::number(i));
}

} // namespace

// ---------------------------------------------------------------------------------
// tKovArrayProperty

tKovArrayProperty::tKovArrayProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    tKovCompoundProperty::SetMax(-1);
    SetSaveActiveChild(false);
}

tKovArrayProperty::tKovArrayProperty(const QString &pPropertyName, const QString &pIndex,
                                     tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    tKovCompoundProperty::SetMax(-1);
    SetSaveActiveChild(false);
}

tKovBaseProperty *tKovArrayProperty::AddNewChild()
{
    tKovBaseProperty *child = Children()->CreateChild(QStringLiteral("Item"), QString::number(Children()->Count()),
                                                      QString(), QString(), nullptr, 0, 0);
    if (!child)
        throw EKovError(QStringLiteral("Unable to create child"));
    tKovCompoundProperty::SetMax(Children()->Count() - 1);
    SetActiveChild(Children()->Count() - 1);
    if (fOnAddChild)
        fOnAddChild(child);
    return child;
}

void tKovArrayProperty::InsertNewChild(int AtLoc)
{
    const int before = Children()->Count();
    tKovBaseProperty *child =
        Children()->CreateChild(QStringLiteral("Item"), QString::number(AtLoc), QString(), QString(), nullptr, 0, 0);
    if (!child)
        throw EKovError(QStringLiteral("Unable to create child"));
    // The child was appended; it belongs at AtLoc.
    if (AtLoc >= 0 && AtLoc < before)
        Children()->Move(before, AtLoc);
    tKovCompoundProperty::SetMax(Children()->Count() - 1);
    Reindex();
    if (fOnAddChild)
        fOnAddChild(child);
}

void tKovArrayProperty::Reindex()
{
    RenumberChildren(Children());
    SetActiveChild(-1);
}

void tKovArrayProperty::RedisplayStringControlList()
{
    RefillListControls(this);
}

void tKovArrayProperty::SetMax(int M)
{
    if (M == Max())
        return;
    M = std::max(M, -1);
    for (int i = Children()->Count() - 1; i > M; --i)
        Delete(i, undoDelete2);
    while (Children()->Count() < M + 1)
        AddNewChild();
    tKovCompoundProperty::SetMax(M);
    RedisplayStringControlList();
    if (ActiveChild() > Max())
        SetActiveChild(Max());
    SetIsDirty(true);
}

void tKovArrayProperty::Delete(int pIndex, tKovFileUndoAction pUndoAction)
{
    tKovCompoundProperty::Delete(pIndex, pUndoAction);
    tKovCompoundProperty::SetMax(Children()->Count() - 1);
    Reindex();
}

void tKovArrayProperty::UnDelete(int pIndex, tKovFileUndoAction pUndoAction)
{
    tKovCompoundProperty::UnDelete(pIndex, pUndoAction);
    tKovCompoundProperty::SetMax(Children()->Count() - 1);
    if (Max() >= pIndex)
        SetActiveChild(pIndex);
}

void tKovArrayProperty::Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    tKovCompoundProperty::Undo(pUndoAction, pUndoString);
    if (pUndoAction != undoValue && pUndoAction != undoChangeActiveChild) {
        tKovCompoundProperty::SetMax(Children()->Count() - 1);
        RenumberChildren(Children());
    }
}

void tKovArrayProperty::Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    tKovCompoundProperty::Redo(pUndoAction, pUndoString);
    if (pUndoAction != undoValue && pUndoAction != undoChangeActiveChild) {
        tKovCompoundProperty::SetMax(Children()->Count() - 1);
        RenumberChildren(Children());
    }
}

void tKovArrayProperty::Clear()
{
    ClearItems(this);
}

void tKovArrayProperty::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    tKovCompoundProperty::NotifyChange(pChangedObject, pUndoing, pRedoing);
    FollowListText(this, pChangedObject);
}

void tKovArrayProperty::SaveOthers(QStringList &pSaveFile, int pIndent)
{
    tKovCompoundProperty::SaveOthers(pSaveFile, pIndent);
    pSaveFile.append(QString(pIndent, QLatin1Char(' ')) + QStringLiteral("Max = ") + QString::number(Max()));
}

bool tKovArrayProperty::ReadSettings(const QStringList &pFile, int &pLine, bool pPasting, int &pActive,
                                     tErrorList *pErrors)
{
    QString name, index, value, comment;
    while (pLine < pFile.size()) {
        if (!ParsePropertyLine(pFile[pLine], name, index, value, comment))
            return true;
        if (IsSetting(name, "Max")) {
            int max = 0;
            if (ReadMaxValue(value, pLine, max, pErrors))
                SetMax(max);
        } else if (IsSetting(name, "Active Child")) {
            ReadActiveChildValue(value, pLine, pActive, pErrors);
        } else if (!name.isEmpty() || pPasting) {
            return true;
        }
        ++pLine;
    }
    UnexpectedEnd(pErrors, pLine);
    return false;
}

void tKovArrayProperty::ApplyLoadedActiveChild(int pActive)
{
    SetActiveChild(pActive == -2 ? -1 : pActive);
    RedisplayStringControlList();
}

// ---------------------------------------------------------------------------------
// tKovObjectArray

tKovObjectArray::tKovObjectArray(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                                 const tKovBasePropertyClass *pArrayClass)
    : tKovCompoundProperty(pPropertyName, pOwner), fArrayClass(pArrayClass)
{
    tKovCompoundProperty::SetMax(-1);
}

tKovObjectArray::tKovObjectArray(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                                 const tKovBasePropertyClass *pArrayClass)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner), fArrayClass(pArrayClass)
{
    tKovCompoundProperty::SetMax(-1);
}

void tKovObjectArray::FollowCount()
{
    tKovCompoundProperty::SetMax(Children()->Count() - 1);
}

void tKovObjectArray::Add(tKovBaseProperty *NewVal)
{
    if (!NewVal || !fArrayClass || !fArrayClass->IsInstance(NewVal))
        throw EKovError(QStringLiteral("Invalid Child type"));
    Children()->Add(NewVal, undoAdd);
    FollowCount();
}

tKovBaseProperty *tKovObjectArray::AddNewChild()
{
    if (!fArrayClass)
        throw EKovError(QStringLiteral("Attempting to create unspecified Child Type"));
    tKovBaseProperty *child = fArrayClass->Create(QStringLiteral("Item"), QString::number(Children()->Count()), this);
    FollowCount();
    SetActiveChild(Children()->Count() - 1);
    if (fOnAddChild)
        fOnAddChild(child);
    SetIsDirty(true);
    return child;
}

void tKovObjectArray::InsertNewChild(int AtLoc)
{
    if (!fArrayClass)
        throw EKovError(QStringLiteral("Attempting to create unspecified Child Type"));
    const int before = Children()->Count();
    tKovBaseProperty *child = fArrayClass->Create(QStringLiteral("Item"), QString::number(AtLoc), this);
    if (!child)
        throw EKovError(QStringLiteral("Unable to create child"));
    if (AtLoc >= 0 && AtLoc < before)
        Children()->Move(before, AtLoc);
    FollowCount();
    SetActiveChild(Children()->IndexOf(child));
    Reindex();
    if (fOnAddChild)
        fOnAddChild(child);
}

void tKovObjectArray::Reindex()
{
    RenumberChildren(Children());
}

void tKovObjectArray::RedisplayStringControlList()
{
    RefillListControls(this);
}

void tKovObjectArray::SetMax(int M)
{
    M = std::max(M, -1);
    if (M == Max())
        return;
    const int formerMax = Max();
    SetChangingMax(true);
    struct EndChange { // the held active child is applied on every path
        tKovObjectArray *self;
        ~EndChange() { self->SetChangingMax(false); }
    } endChange{this};
    tKovUndoBracket bracket(this, undoChangeMax, QString::number(formerMax), true);
    if (tKovCompoundProperty::ActiveChild() > formerMax)
        StoreActiveChild(-1);
    for (int i = Children()->Count() - 1; i > M; --i)
        Delete(i, undoDelete2);
    while (Children()->Count() < M + 1)
        AddNewChild();
    FollowCount();
    SetIsDirty(true);
    bracket.Complete(QString::number(Max()));
    if (PendingActiveChild() > Max())
        SetActiveChild(Max());
    if (tKovCompoundProperty::ActiveChild() > Max())
        StoreActiveChild(Max());
    if (fOnCountChange)
        fOnCountChange(this, Children()->Count());
    RefreshBoundEditors();
    RedisplayStringControlList();
}

int tKovObjectArray::ActiveChild() const
{
    const int active = tKovCompoundProperty::ActiveChild();
    return active > Max() ? -1 : active;
}

bool tKovObjectArray::ActiveChildObjectIs(const tKovBaseProperty *pObject) const
{
    if (ActiveChild() >= 0)
        return Children()->GetItem(ActiveChild()) == pObject;
    return IamActiveChild();
}

void tKovObjectArray::Delete(int pIndex, tKovFileUndoAction pUndoAction)
{
    tKovCompoundProperty::Delete(pIndex, pUndoAction);
    Reindex();
    FollowCount();
    if (tKovCompoundProperty::ActiveChild() > Max())
        SetActiveChild(Max());
    NotifyChange(this, AmUndoing(), AmRedoing());
    RefreshEditor();
    RefreshBoundEditors();
}

void tKovObjectArray::UnDelete(int pIndex, tKovFileUndoAction pUndoAction)
{
    tKovCompoundProperty::UnDelete(pIndex, pUndoAction);
    Reindex();
    FollowCount();
    if (pIndex >= 0 && pIndex < Children()->Count())
        SetActiveChild(pIndex);
    RefreshBoundEditors();
}

void tKovObjectArray::Undo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    if (pUndoAction == undoValue) {
        tKovCompoundProperty::Undo(pUndoAction, pUndoString);
        return;
    }
    const tKovNesting undoing(this, true);
    switch (pUndoAction) {
    case undoAdd:
    case undoInsert2:
    case undoUndelete2: Delete(ParseIndex(pUndoString), pUndoAction); break;
    case undoDelete2: UnDelete(ParseIndex(pUndoString), pUndoAction); break;
    case undoChangeActiveChild: SetActiveChild(ParseIndex(pUndoString)); break;
    case undoMove:
    case undoSwap2:
    case undoClear:
    case undoSort:
        Children()->Undo(pUndoAction, pUndoString);
        Reindex();
        FollowCount();
        break;
    default: break;
    }
    UndoPerformed(this, pUndoAction, pUndoString);
}

void tKovObjectArray::Redo(tKovFileUndoAction pUndoAction, const QString &pUndoString)
{
    if (pUndoAction == undoValue) {
        tKovCompoundProperty::Redo(pUndoAction, pUndoString);
        return;
    }
    switch (pUndoAction) {
    case undoAdd:
    case undoInsert2:
    case undoUndelete2: {
        const int index = ParseIndex(pUndoString);
        if (index < 0)
            throw EKovError(Translate(QStringLiteral("Internal error on Redo action")));
        UnDelete(index, pUndoAction);
        break;
    }
    case undoDelete2: Delete(ParseIndex(pUndoString), pUndoAction); break;
    case undoChangeActiveChild: SetActiveChild(ParseIndex(pUndoString)); break;
    case undoMove:
    case undoSwap2:
    case undoClear:
    case undoSort:
        Children()->Redo(pUndoAction, pUndoString);
        Reindex();
        FollowCount();
        break;
    default: break;
    }
    RedoPerformed(this, pUndoAction, pUndoString);
}

void tKovObjectArray::Clear()
{
    ClearItems(this);
}

void tKovObjectArray::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    tKovCompoundProperty::NotifyChange(pChangedObject, pUndoing, pRedoing);
    FollowListText(this, pChangedObject);
}

tKovBaseProperty *tKovObjectArray::CreateChild(const QString &pPropertyText, const QString &pIndexText,
                                               const QString &pValue, const QString &pComment, tErrorList *pErrors,
                                               int pErrorLine, int pErrorPos)
{
    if (!fArrayClass)
        throw EKovError(QStringLiteral("Attempting to create untyped child"));
    const bool isItem = pPropertyText.compare(QLatin1String("Item"), Qt::CaseInsensitive) == 0 ||
                        pPropertyText.compare(fArrayClass->Keyword() + QStringLiteral(" Item"), Qt::CaseInsensitive) == 0;
    if (!isItem)
        return nullptr;
    const QString index = pIndexText.isEmpty() ? QString::number(Max() + 1) : pIndexText;
    tKovBaseProperty *child = fArrayClass->Create(QStringLiteral("Item"), index, this);
    child->SetValue(pValue);
    return child;
}

void tKovObjectArray::SaveOthers(QStringList &pSaveFile, int pIndent)
{
    // A copy writes the settings lines only for an array that is saved with its file.
    if (fCopying && !SaveWithFile())
        return;
    tKovCompoundProperty::SaveOthers(pSaveFile, pIndent);
    if (SaveMax())
        pSaveFile.append(QString(pIndent, QLatin1Char(' ')) + QStringLiteral("Max = ") + QString::number(Max()));
}

void tKovObjectArray::CopyToClipboard(QStringList &pClipboard, bool pShortFormat, int pIndent)
{
    fCopying = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{fCopying};
    tKovCompoundProperty::CopyToClipboard(pClipboard, pShortFormat, pIndent);
}

bool tKovObjectArray::ReadSettings(const QStringList &pFile, int &pLine, bool pPasting, int &pActive,
                                   tErrorList *pErrors)
{
    QString name, index, value, comment;
    while (pLine < pFile.size()) {
        if (pFile[pLine].trimmed().isEmpty()) {
            ++pLine;
            continue;
        }
        if (!ParsePropertyLine(pFile[pLine], name, index, value, comment))
            return true;
        if (IsSetting(name, "Max")) {
            fMaxLineSeen = true;
            int max = 0;
            if (SaveMax() && fArrayClass && ReadMaxValue(value, pLine, max, pErrors))
                SetMax(max);
        } else if (IsSetting(name, "Active Child")) {
            ReadActiveChildValue(value, pLine, pActive, pErrors);
        } else {
            return true;
        }
        ++pLine;
    }
    UnexpectedEnd(pErrors, pLine);
    return false;
}

bool tKovObjectArray::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                           tErrorList *pErrors)
{
    fMaxLineSeen = false;
    const bool result = tKovCompoundProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    if (!fMaxLineSeen && SaveMax()) {
        if (pErrors)
            pErrors->Add(pLine, 0, QStringLiteral("Warning - array size not specified. Will be calculated"));
        FollowCount();
    }
    RefreshBoundEditors();
    return result;
}

void tKovObjectArrayHidden::ApplyActiveChild(int pIndex)
{
    tKovObjectArray::ApplyActiveChild(pIndex);
    if (auto *list = dynamic_cast<tKovObjectList *>(Owner()))
        list->ElementActiveChildChanged(ActiveChild());
}

// ---------------------------------------------------------------------------------
// tKovObjectList

tKovObjectList::tKovObjectList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    SetSaveMax(true);
}

tKovObjectList::tKovObjectList(const QString &pPropertyName, tKovCompoundProperty *pOwner,
                               const tKovBasePropertyClass *pArrayClass)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    fChildArray = NewChild<tKovObjectArrayHidden>(pPropertyName, this, pArrayClass);
    fChildArray->SetClearRemovesChildren(true);
}

tKovObjectList::tKovObjectList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner,
                               const tKovBasePropertyClass *pArrayClass)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    fChildArray = NewChild<tKovObjectArrayHidden>(pPropertyName, this, pArrayClass);
    fChildArray->SetClearRemovesChildren(true);
}

const tKovBasePropertyClass *tKovObjectList::ArrayClass() const
{
    return fChildArray ? fChildArray->ArrayClass() : nullptr;
}

int tKovObjectList::Max() const
{
    return fChildArray ? fChildArray->Max() : tKovCompoundProperty::Max();
}

void tKovObjectList::SetMax(int M)
{
    if (!fChildArray) {
        tKovCompoundProperty::SetMax(M);
        return;
    }
    fChildArray->SetMax(M);
    if (OnMaxChange())
        OnMaxChange()(this, M);
    if (ActiveChild() > Max())
        ApplyActiveChild(Max());
}

int tKovObjectList::ActiveChild() const
{
    return fChildArray ? fChildArray->ActiveChild() : tKovCompoundProperty::ActiveChild();
}

tKovBaseProperty *tKovObjectList::GetItem(int i) const
{
    return fChildArray ? fChildArray->GetItem(i) : nullptr;
}

int tKovObjectList::ItemCount() const
{
    return fChildArray ? fChildArray->Children()->Count() : 0;
}

tKovBaseProperty *tKovObjectList::AddNewChild()
{
    if (!fChildArray)
        throw EKovError(QStringLiteral("Attempting to create unspecified Child Type"));
    return fChildArray->AddNewChild();
}

void tKovObjectList::InsertNewChild(int AtLoc)
{
    if (!fChildArray)
        throw EKovError(QStringLiteral("Attempting to create unspecified Child Type"));
    fChildArray->InsertNewChild(AtLoc);
}

void tKovObjectList::MoveChild(int pFrom, int pTo)
{
    if (fChildArray)
        fChildArray->Move(pFrom, pTo);
}

void tKovObjectList::SwapChild(int pFrom, int pTo)
{
    if (fChildArray)
        fChildArray->Swap(pFrom, pTo);
}

void tKovObjectList::Delete(int pIndex, tKovFileUndoAction pUndoAction)
{
    if (!fChildArray)
        return;
    fChildArray->Delete(pIndex, pUndoAction);
    if (ActiveChild() > Max())
        ApplyActiveChild(Max());
}

void tKovObjectList::SetSaveMax(bool p)
{
    tKovCompoundProperty::SetSaveMax(p);
    if (fChildArray)
        fChildArray->SetSaveMax(p);
}

void tKovObjectList::ApplyActiveChild(int pIndex)
{
    if (!fChildArray) {
        tKovCompoundProperty::ApplyActiveChild(pIndex);
        return;
    }
    fChildArray->ApplyActiveChild(std::min(pIndex, Max()));
}

void tKovObjectList::ElementActiveChildChanged(int pActive)
{
    StoreActiveChild(pActive);
    if (OnActiveChildChange())
        OnActiveChildChange()(this, pActive);
    RefreshEditor();
}

void tKovObjectList::Clear()
{
    if (fChildArray) {
        fChildArray->Clear();
    }
    tKovCompoundProperty::Clear();
}

bool tKovObjectList::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    QString name, index, value, comment;
    if (!fChildArray) {
        // A list that nothing here knows: its block is passed over, nested lists counted.
        if (SkipBlock(pFile, pLine, TerminationString(), ClassType()))
            return false;
        UnexpectedEnd(pErrors, pLine);
        return false;
    }
    bool result = true;
    while (pLine < pFile.size()) {
        if (pFile[pLine].trimmed().isEmpty()) {
            ++pLine;
            continue;
        }
        if (!ParsePropertyLine(pFile[pLine], name, index, value, comment)) {
            ++pLine;
            continue;
        }
        if (IsSetting(name, "Max")) {
            int max = 0;
            if (SaveMax() && ReadMaxValue(value, pLine, max, pErrors))
                SetMax(max);
            ++pLine;
        } else if (name.startsWith(QLatin1String("ObjectArray"), Qt::CaseInsensitive)) {
            ++pLine;
            result = fChildArray->Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors) && result;
        } else {
            break;
        }
    }
    return tKovCompoundProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors) && result;
}
