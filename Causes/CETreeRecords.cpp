// The tree record (150): one line per node in pre-order with its depth, text, class name and
// the fields of its kind, and its reading back.
#include "Causes/CETree.h"

#include "Frames/BrelmErrorObjects.h"

#include "Causes/GlobalObject.h"
#include "Lib/Property/ErrorList.h"
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/KovParse.h"
#include "Lib/Property/UndoRedo.h"
#include "Lib/Property/RecordLine.h"
#include "Lib/Property/SharedTexts.h"
#include "Lib/Property/TextFile.h"
#include "Site/BrelmFile.h"
#include "Site/BrelmNodeList.h"
#include "Site/RecordLines.h"

#include <optional>

namespace {

// The reading of one set: where it is, where its problems go, and whether it failed.
struct tTreeRead {
    const QStringList &Lines;
    int &Index;
    tErrorList *Errors;
    TObject *ErrorObject;
    // The node whose set is read, when the site holds it.
    const tBrelmNode *Panel = nullptr;
    bool Failed = false;
    bool EofReported = false;

    void Add(int pLine, int pPosition, const QString &pText, TObject *pObject) const
    {
        if (Errors)
            Errors->Add(es_Error, pLine, pPosition, pText, pObject ? pObject : ErrorObject);
    }
    void Eof(TObject *pNode)
    {
        if (!EofReported)
            Add(Index, 0, TranslateText(QStringLiteral("Unexpected EOF")), pNode);
        EofReported = true;
        Failed = true;
    }
};

// The read that runs now (set by the top node for the span of one import).
thread_local tTreeRead *tlRead = nullptr;

// A text between double quotes with each quote inside doubled, as the record-line splitter
// reads it back.
QString QuotedText(const QString &pText)
{
    QString doubled = pText;
    return QuotedString(doubled.replace(QLatin1Char('"'), QStringLiteral("\"\"")));
}

QString MissingOrIllegal(const QString &pField)
{
    return TranslateText(QStringLiteral("Missing or illegal value")) + QLatin1Char(' ') + QuotedString(pField);
}

bool ReadInt(const QString &pText, int &pValue)
{
    bool ok = false;
    pValue = pText.trimmed().toInt(&ok);
    return ok;
}

// The object of the reference's list with that ID: within a set's read, the one the line
// means for the set's node (its number and the node's text, the object's name:
// tBrelmGlobalArray::ObjectMeantFor); else among pAmong only, when given. IDs may repeat on
// panels that share nothing: the node's text then tells which; when it does not, the ID is
// ambiguous and nothing is chosen. Without an object the node waits for the set that brings
// it.
tBrelmGlobalObject *ObjectOfList(const tGlobalObjectPointer *pPointer, int pID, const tInfiniteStringList &pFields,
                                 int pIndex, int pPosition, tErrorList *pErrors, TObject *pErrorObject,
                                 const tBroughtObjects *pAmong = nullptr)
{
    const tKovPropertyList *list = pPointer ? pPointer->DestinationList() : nullptr;
    const auto *array = list ? dynamic_cast<const tBrelmGlobalArray *>(list->Owner()) : nullptr;
    if (!array)
        return nullptr;
    // Through the list's ID index: a tree names an object on every node, and a pass over
    // the list for each would make a large tree's import quadratic.
    auto report = [&](tErrorSeverity pSeverity, const QString &pText) -> tBrelmGlobalObject * {
        if (pErrors)
            pErrors->Add(pSeverity, pIndex, pPosition,
                         TranslateText(pText) + QLatin1Char(' ') + QuotedString(QString::number(pID)), pErrorObject);
        return nullptr;
    };
    if (tlRead && !pAmong) {
        const QString name = pFields.Strings(3);
        if (tBrelmGlobalObject *meant = array->ObjectMeantFor(pID, tlRead->Panel, &name))
            return meant;
        return report(es_Warning, QStringLiteral("Item not found"));
    }
    std::vector<tBrelmGlobalObject *> withID = array->ObjectsWithID(pID);
    if (pAmong)
        std::erase_if(withID, [pAmong](const tBrelmGlobalObject *pObject) { return !pAmong->Holds(pObject); });
    // The node stays, without its object: it is named, so that the loss is seen.
    if (withID.empty())
        return report(es_Warning, QStringLiteral("Item not found"));
    if (withID.size() == 1)
        return withID.front();
    QList<tBrelmGlobalObject *> named;
    for (tBrelmGlobalObject *object : withID)
        if (object->Name() == pFields.Strings(3))
            named.append(object);
    if (named.size() == 1)
        return named.first();
    return report(es_Error, QStringLiteral("Ambiguous ID"));
}

// The kind and ID fields (5 and 6) of an input or output node, whose kinds are pKinds: false
// when the rest of the line is not to be read.
bool ReadKindAndID(const tInfiniteStringList &pFields, int pIndex, tLoopFieldPointerTypeEnums pKinds, int &pKind,
                   bool &pHasID, int &pID, tErrorList *pErrors, TObject *pErrorObject)
{
    auto add = [&](int pPosition, const QString &pText) {
        if (pErrors)
            pErrors->Add(es_Error, pIndex, pPosition, pText, pErrorObject);
    };
    if (!ReadInt(pFields.Strings(5), pKind)) {
        add(5, MissingOrIllegal(pFields.Strings(5)));
        return false;
    }
    pHasID = !pFields.Strings(6).isEmpty();
    if (pHasID && !ReadInt(pFields.Strings(6), pID)) {
        add(6, MissingOrIllegal(pFields.Strings(6)));
        return false;
    }
    // A kind the node cannot name is refused whether or not a number follows: read as no kind
    // it would drop what the line says.
    if (!pKinds.ContainsOrdinal(pKind)) {
        add(5, MissingOrIllegal(pFields.Strings(5)) + QLatin1Char(' ') + TranslateText(QStringLiteral("in line")) +
                   QLatin1Char(' ') + QString::number(pIndex + 1));
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------
// Writing

QString tCETreeProperty::ExportTreeLine(int pLineNumber, int pDepth) const
{
    return QStringLiteral("150,") + QString::number(pLineNumber) + QLatin1Char(',') + QString::number(pDepth) +
           QLatin1Char(',') + QuotedText(TreeText()) + QLatin1Char(',') + QuotedString(ClassName()) +
           ExportTreeData();
}

void tCETreeProperty::ExportTreeFile(int &pLineNumber, int pDepth, QStringList &pLines) const
{
    ForEachTreeChild([&](const tCETreeProperty *pChild) {
        pLines.append(pChild->ExportTreeLine(pLineNumber, pDepth));
        ++pLineNumber;
        pChild->ExportTreeFile(pLineNumber, pDepth + 1, pLines);
    });
}

void tCETreeProperty::ReportObjectsNotCarried(tErrorList *pErrors) const
{
    const tBrelmFile *site = BrelmFile();
    if (!pErrors || !site)
        return;
    const int nodes = site->NodeList()->NodeCount();
    ForEachTreeChild([&](const tCETreeProperty *pChild) {
        const tBrelmGlobalObject *object = pChild->NamedObject();
        QString problem;
        if (!object && pChild->NamedKind() != lf_None) {
            problem = TranslateText(QStringLiteral("Object not found"));
        } else if (object) {
            bool onPanel = false;
            for (int n = 0; !onPanel && n < nodes; ++n)
                onPanel = object->ValidOnPanel(n);
            if (!onPanel)
                problem = TranslateText(QStringLiteral("Object not used on any panel")) + QLatin1Char(' ') +
                          QuotedString(object->Name());
        }
        if (!problem.isEmpty())
            pErrors->Add(es_Error, 0, 0, problem + QStringLiteral(" in ") + pChild->PlaceText(),
                         const_cast<tCETreeProperty *>(pChild)->ErrorPayload());
        pChild->ReportObjectsNotCarried(pErrors);
    });
}

namespace {

// The tree's lines, the same in every node's set: a run of sets writes them once.
struct tTreeLines : tBrelmFile::tRunEntry {
    std::optional<QStringList> Lines;
};

} // namespace

void tCETreeEmptyView::ExportTreeLines(QStringList &pLines) const
{
    const tBrelmFile *site = BrelmFile();
    tTreeLines *kept = site ? site->RunEntry<tTreeLines>(this) : nullptr;
    if (!kept) {
        int line = 0;
        ExportTreeFile(line, 0, pLines);
        return;
    }
    if (!kept->Lines) {
        QStringList lines;
        int line = 0;
        ExportTreeFile(line, 0, lines);
        kept->Lines = std::move(lines);
    }
    pLines += *kept->Lines;
}

// ---------------------------------------------------------------------------------
// Reading

void tCETreeProperty::ImportTreeFile(int pDepth, const QStringList &pLines, int &pIndex, tErrorList *pErrors,
                                     TObject *pErrorObject, bool pAutoSelect, bool &pFailed)
{
    if (!tlRead)
        return;
    tTreeRead &read = *tlRead;
    bool first = true;
    while (true) {
        if (pIndex >= pLines.size()) {
            read.Eof(ErrorPayload());
            pFailed = true;
            return;
        }
        tInfiniteStringList fields;
        SplitRecordLine(pLines[pIndex], fields);
        bool bad = false;
        int depth = 0;
        if (fields.Count() < 2) {
            if (!pFailed)
                read.Add(0, 0, TranslateText(QStringLiteral("Syntax Error")), nullptr);
            bad = true;
        } else if (fields.Strings(0) != QLatin1String("150")) {
            if (!pFailed)
                read.Add(pIndex, 0,
                         TranslateText(QStringLiteral("Incorrect record type")) + QLatin1Char(' ') +
                             QuotedString(fields.Strings(0)),
                         ErrorPayload());
            bad = true;
        } else if (IsClosingLine(fields)) {
            return; // the caller reads the END line
        } else if (HoldsControlWord(fields)) {
            // Not where the set ends by the rule that found it whole ("end", or "BEGIN"
            // without a panel): the set would be read up to a line other than its own end.
            if (!pFailed)
                read.Add(pIndex, 1,
                         TranslateText(QStringLiteral("Unexpected line in record set")) + QLatin1Char(' ') +
                             QuotedString(fields.Strings(1)),
                         nullptr);
            bad = true;
        } else if (!ReadInt(fields.Strings(2), depth)) {
            if (!pFailed)
                read.Add(pIndex, 2, MissingOrIllegal(fields.Strings(2)), nullptr);
            bad = true;
        }
        if (bad || pFailed) {
            // Once a line failed, every line up to END is passed over.
            pFailed = true;
            ++pIndex;
            continue;
        }
        if (pDepth >= 0 && depth <= pDepth)
            return;
        if (pDepth >= 0 && depth > pDepth + 1) {
            // A line below no node of its parent's depth fails the set: it is reported here
            // once, and every ancestor passes it over with the rest up to END.
            read.Add(pIndex, 2, MissingOrIllegal(fields.Strings(2)), nullptr);
            pFailed = true;
            continue;
        }
        ImportTreeLine(depth, pLines, pIndex, fields, pErrors, pErrorObject, pAutoSelect && first, pFailed);
        first = false;
    }
}

void tCETreeProperty::ImportTreeLine(int pDepth, const QStringList &pLines, int &pIndex,
                                     const tInfiniteStringList &pFields, tErrorList *pErrors, TObject *pErrorObject,
                                     bool pAutoSelect, bool &pFailed)
{
    const tCETreeKind kind = CETreeKindOfClassName(pFields.Strings(4));
    if (kind == ck_None || kind == ck_Top || !CanCreateChildOfType(kind)) {
        tlRead->Add(pIndex, 2,
                    TranslateText(QStringLiteral("Unable to create")) + QLatin1Char(' ') +
                        QuotedString(pFields.Strings(4)) + QLatin1Char(' ') + TranslateText(QStringLiteral("here")),
                    nullptr);
        ++pIndex;
        return;
    }
    // A sibling's index names it in the document, which counts them up to 9999 only: one
    // more would be merged with another at the next reading.
    if (NextFreeIndex(kind) > SharedTexts::cHighestNumber) {
        tlRead->Add(pIndex, 2,
                    TranslateText(QStringLiteral("Unable to create")) + QLatin1Char(' ') +
                        QuotedString(pFields.Strings(4)) + QLatin1Char(' ') + TranslateText(QStringLiteral("here")) +
                        QStringLiteral(" - ") + TranslateText(QStringLiteral("more than")) + QLatin1Char(' ') +
                        QString::number(SharedTexts::cHighestNumber),
                    nullptr);
        pFailed = true;
        ++pIndex;
        return;
    }
    tCETreeProperty *child = AddNextValidChild(kind, pAutoSelect);
    child->fTreeText->SetValue(pFields.Strings(3));
    child->ImportTreeData(pFields, pIndex, pErrors, pErrorObject);
    child->RefreshTreeText();
    child->SetImages();
    ++pIndex;
    child->ImportTreeFile(pDepth, pLines, pIndex, pErrors, pErrorObject, false, pFailed);
}

bool tCETreeEmptyView::ImportTreeLines(const QStringList &pLines, int &pIndex, tErrorList *pErrors,
                                       TObject *pErrorObject, const tBrelmNode *pPanel)
{
    // The lines replace this tree's nodes in one read whose changes are captured: a set that
    // finds an error is taken back whole, so a bad set leaves the tree as it was (warnings
    // let it stand). Every node's set carries the whole tree, so each is read once only.
    // A set that carries the tree as it would be written is this tree already: reading it
    // again would only lose what the record does not carry (the texts kept with the nodes).
    {
        QStringList written;
        ExportTreeLines(written);
        tInfiniteStringList fields;
        int line = pIndex;
        qsizetype alike = 0;
        for (; line < pLines.size(); ++line) {
            SplitRecordLine(pLines[line], fields);
            if (IsClosingLine(fields))
                break;
            if (alike < written.size() && pLines[line].trimmed() == written[alike])
                ++alike;
            else
                alike = -1;
            if (alike < 0)
                break;
        }
        if (alike == written.size() && line < pLines.size() && line - pIndex == written.size()) {
            pIndex = line;
            return true;
        }
    }
    tErrorList problems;
    int index = pIndex;
    bool failed = false;
    // The panels a block is drawn for are the site's: the record does not carry them.
    const QList<std::pair<QString, QString>> panelLists = BlockPanelLists();
    const bool stood = KeepIfSound(dynamic_cast<tKovFileProperty *>(Root()), [&] {
        Clear();
        ClearTree();
        tTreeRead read{pLines, index, &problems, pErrorObject, pPanel};
        tTreeRead *outer = std::exchange(tlRead, &read);
        const tCETreeAppendRun appending;
        ImportTreeFile(-1, pLines, index, &problems, pErrorObject, true, failed);
        tlRead = outer;
        const bool sound = !failed && !HasErrorsFrom(&problems, 0);
        if (sound)
            KeepBlockPanelLists(panelLists);
        return sound;
    });
    pIndex = index;
    // The view shows the nodes that came back.
    if (!stood)
        RebuildEditors();
    for (int i = 0; i < problems.Count(); ++i)
        if (pErrors) {
            const tError *e = problems.GetError(i);
            pErrors->Add(e->Severity(), e->ErrorLine(), e->ErrorPos(), e->ErrorText(), pErrorObject);
        }
    return stood;
}

QList<std::pair<QString, QString>> tCETreeEmptyView::BlockPanelLists() const
{
    QList<std::pair<QString, QString>> lists;
    ForEachTreeChild([&](const tCETreeProperty *pChild) {
        if (const auto *block = dynamic_cast<const tCETreeRoot *>(pChild))
            lists.append({block->TreeText(), block->PanelList()->Value()});
    });
    return lists;
}

void tCETreeEmptyView::KeepBlockPanelLists(const QList<std::pair<QString, QString>> &pLists)
{
    // Each block takes the list of the block of its text (the first not yet taken), else
    // that of the block at its place.
    QList<bool> taken(pLists.size(), false);
    int place = 0;
    ForEachTreeChild([&](tCETreeProperty *pChild) {
        auto *block = dynamic_cast<tCETreeRoot *>(pChild);
        if (!block)
            return;
        qsizetype from = -1;
        for (qsizetype i = 0; i < pLists.size() && from < 0; ++i)
            if (!taken[i] && pLists[i].first == block->TreeText())
                from = i;
        if (from < 0 && place < pLists.size() && !taken[place])
            from = place;
        ++place;
        if (from < 0)
            return;
        taken[from] = true;
        if (block->PanelList()->Value() != pLists[from].second)
            block->PanelList()->SetValue(pLists[from].second);
    });
}

// ---------------------------------------------------------------------------------
// Objects named before the site held them

void tCETreeProperty::TakeObjectOfLine(tGlobalObjectPointer *pPointer, int pID, const tInfiniteStringList &pFields,
                                       int pIndex, int pPosition, tErrorList *pErrors, TObject *pErrorObject)
{
    tBrelmGlobalObject *object = ObjectOfList(pPointer, pID, pFields, pIndex, pPosition, pErrors, pErrorObject);
    pPointer->SetGlobalObject(object);
    // Without one the node keeps the number: the share set that brings the object may be
    // read after the tree, as each of a node's files may be read on its own.
    fWaitingID = object ? -1 : pID;
    fWaitingLine = pIndex;
    fWaitingPointer = object ? nullptr : pPointer;
}

int tCETreeProperty::AwaitedID() const
{
    // A node given another kind, or an object, since waits no more.
    return fWaitingID >= 0 && fWaitingPointer && fWaitingPointer == ObjectPointer() &&
                   !fWaitingPointer->GlobalObject()
               ? fWaitingID
               : -1;
}

void tCETreeProperty::SaveOthers(QStringList &pSaveFile, int pIndent)
{
    tKovCompoundProperty::SaveOthers(pSaveFile, pIndent);
    if (const int awaited = AwaitedID(); awaited >= 0)
        TextFile::tLineWriter::Append(pSaveFile, pIndent, {u"Awaited ID = ", SharedTexts::Number(awaited)});
}

bool tCETreeProperty::ReadSettings(const QStringList &pFile, int &pLine, bool pPasting, int &pActive,
                                   tErrorList *pErrors)
{
    while (tKovCompoundProperty::ReadSettings(pFile, pLine, pPasting, pActive, pErrors)) {
        QString name, index, value, comment;
        if (!ParsePropertyLine(pFile[pLine], name, index, value, comment) ||
            name.compare(QLatin1String("Awaited ID"), Qt::CaseInsensitive) != 0)
            return true;
        bool ok = false;
        const int awaited = value.trimmed().toInt(&ok);
        if (ok && awaited >= 0)
            fWaitingID = awaited;
        else if (pErrors)
            pErrors->Add(EditorLine(pLine), QStringLiteral("Syntax error"));
        fWaitingLine = -1;
        ++pLine;
    }
    return false;
}

void tCETreeProperty::ApplyLoadedActiveChild(int pActive)
{
    tKovCompoundProperty::ApplyLoadedActiveChild(pActive);
    if (fWaitingID >= 0 && !fWaitingPointer)
        fWaitingPointer = ObjectPointer();
}

void tCETreeProperty::TakeUpWaitingObjects(const tBroughtObjects &pBrought, QSet<int> &pTaken)
{
    ForEachTreeChild([&](tCETreeProperty *pChild) {
        if (pChild->fWaitingID >= 0) {
            tGlobalObjectPointer *pointer = pChild->ObjectPointer();
            const tKovPropertyList *list = pointer ? pointer->DestinationList() : nullptr;
            const auto *array = list ? dynamic_cast<const tBrelmGlobalArray *>(list->Owner()) : nullptr;
            if (!array || pChild->AwaitedID() < 0) {
                // The node names another object, or another kind, since.
                pChild->fWaitingID = -1;
                pChild->fWaitingPointer = nullptr;
            } else {
                // As the line would be read now, among the objects a read brought: one object
                // of the number, or the one that the line's text names.
                tInfiniteStringList fields;
                for (int f = 0; f < 3; ++f)
                    fields.Add(QString());
                fields.Add(pChild->fTreeText->Value());
                if (!array->ObjectsWithID(pChild->fWaitingID).empty())
                    if (tBrelmGlobalObject *object = ObjectOfList(pointer, pChild->fWaitingID, fields,
                                                                  pChild->fWaitingLine, 0, nullptr, nullptr, &pBrought)) {
                        pointer->SetGlobalObject(object);
                        pChild->fWaitingID = -1;
                        pChild->fWaitingPointer = nullptr;
                        pTaken.insert(pChild->fWaitingLine);
                        pChild->RefreshTreeText();
                        pChild->SetImages();
                    }
            }
        }
        pChild->TakeUpWaitingObjects(pBrought, pTaken);
    });
}

tGlobalObjectPointer *tCETreeInputGroup::ObjectPointer() const
{
    switch (PointerType()) {
    case lf_Input: return fInputGroupPointer;
    case lf_InputSupergroup: return fInputSuperGroupPointer;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------
// The fields of each kind

void tCETreeInputGroup::ImportTreeData(const tInfiniteStringList &pFields, int pIndex, tErrorList *pErrors,
                                       TObject *pErrorObject)
{
    int kind = 0, id = 0;
    bool hasID = false;
    if (!ReadKindAndID(pFields, pIndex, cKinds, kind, hasID, id, pErrors, pErrorObject))
        return;
    if (hasID && kind == lf_Input) {
        TakeObjectOfLine(fInputGroupPointer, id, pFields, pIndex, 6, pErrors, pErrorObject);
        fPointerType->SetPointerType(lf_Input);
    } else if (hasID && kind == lf_InputSupergroup) {
        TakeObjectOfLine(fInputSuperGroupPointer, id, pFields, pIndex, 6, pErrors, pErrorObject);
        fPointerType->SetPointerType(lf_InputSupergroup);
    } else if (!hasID) {
        fPointerType->SetPointerType(lf_None);
    }
}

void tCEInputGroupState::ImportTreeData(const tInfiniteStringList &pFields, int pIndex, tErrorList *pErrors,
                                        TObject *pErrorObject)
{
    int state = 0;
    if (!ReadInt(pFields.Strings(5), state)) {
        if (pErrors)
            pErrors->Add(es_Error, pIndex, 5, TranslateText(QStringLiteral("Syntax Error")), pErrorObject);
        return;
    }
    StateProperty()->SetValueAsInt(state);
    KeepClassicInStep();
}

namespace {

// A mode set's or action's one reference: an empty field clears it; false when field 5 holds
// no number (pID: the number).
bool ReadOneReference(tGlobalObjectPointer *pPointer, const tInfiniteStringList &pFields, int pIndex,
                      tErrorList *pErrors, TObject *pErrorObject, int &pID)
{
    const QString text = pFields.Strings(5);
    if (text.isEmpty()) {
        pPointer->SetGlobalObject(nullptr);
        return false;
    }
    if (!ReadInt(text, pID)) {
        if (pErrors)
            pErrors->Add(es_Error, pIndex, 5, TranslateText(QStringLiteral("Syntax Error")), pErrorObject);
        return false;
    }
    return true;
}

} // namespace

void tCETreeModeSet::ImportTreeData(const tInfiniteStringList &pFields, int pIndex, tErrorList *pErrors,
                                    TObject *pErrorObject)
{
    if (int id = 0; ReadOneReference(fModePointer, pFields, pIndex, pErrors, pErrorObject, id))
        TakeObjectOfLine(fModePointer, id, pFields, pIndex, 5, pErrors, pErrorObject);
}

void tCETreeAction::ImportTreeData(const tInfiniteStringList &pFields, int pIndex, tErrorList *pErrors,
                                   TObject *pErrorObject)
{
    if (int id = 0; ReadOneReference(fSeq, pFields, pIndex, pErrors, pErrorObject, id))
        TakeObjectOfLine(fSeq, id, pFields, pIndex, 5, pErrors, pErrorObject);
}

void tCETreeOutputObject::ImportTreeData(const tInfiniteStringList &pFields, int pIndex, tErrorList *pErrors,
                                         TObject *pErrorObject)
{
    int kind = 0, id = 0;
    bool hasID = false;
    if (!ReadKindAndID(pFields, pIndex, cKinds, kind, hasID, id, pErrors, pErrorObject))
        return;
    // ReadKindAndID lets through only the kinds the node may name.
    tGlobalObjectPointer *pointer = PointerOfKind(tLoopFieldPointerTypeEnum(kind));
    fPointerType->SetPointerType(tLoopFieldPointerTypeEnum(kind));
    if (pointer && hasID)
        TakeObjectOfLine(pointer, id, pFields, pIndex, 6, pErrors, pErrorObject);
    else if (pointer)
        pointer->SetGlobalObject(nullptr);
}
