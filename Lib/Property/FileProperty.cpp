#include "Lib/Property/FileProperty.h"

#include "Lib/Property/KovParse.h"
#include "Lib/Property/TextFile.h"

#include <algorithm>

tKovFileProperty::tKovFileProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
}

tKovFileProperty::tKovFileProperty(const QString &pPropertyName, const QString &pIndex,
                                   tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
}

tKovFileProperty::~tKovFileProperty()
{
    // The children still ask for their document while they go.
    fAfterLoadList.clear();
    Children()->FreeAll();
}

tErrorList *tKovFileProperty::ErrorList()
{
    if (!fErrorList) {
        fErrorList = std::make_unique<tErrorList>();
        fErrorList->SetOnTranslate([this](const QString &pText) { return Translate(pText); });
    }
    return fErrorList.get();
}

void tKovFileProperty::ClearErrorList()
{
    if (fErrorList)
        fErrorList->Clear();
}

void tKovFileProperty::RegisterAfterLoadEntry(tKovBaseProperty *pObject)
{
    fAfterLoadList.push_back(pObject);
}

void tKovFileProperty::UnRegisterAfterLoadEntry(tKovBaseProperty *pObject)
{
    fAfterLoadList.erase(std::remove(fAfterLoadList.begin(), fAfterLoadList.end(), pObject), fAfterLoadList.end());
}

void tKovFileProperty::ExecuteAfterLoadActions()
{
    // Entries may register or unregister others while they run; each runs once.
    std::vector<tKovBaseProperty *> pending;
    pending.swap(fAfterLoadList);
    for (size_t i = 0; i < pending.size(); ++i) {
        tKovBaseProperty *entry = pending[i];
        if (entry)
            entry->DoAfterLoad();
    }
    fAfterLoadList.clear();
}

bool tKovFileProperty::ReadLines(const QStringList &pLines)
{
    tErrorList *errors = ErrorList();
    SetLoadingFromFile(true);
    struct EndRead {
        tKovFileProperty *self;
        ~EndRead()
        {
            self->SetLoadingFromFile(false);
            self->SetIsDirty(false);
        }
    } endRead{this};

    if (pLines.isEmpty()) {
        errors->Add(0, 0, QStringLiteral("Empty File"));
        return false;
    }
    bool result = true;
    QString name, index, value, comment;
    if (!ParsePropertyLine(pLines.first(), name, index, value, comment)) {
        errors->Add(0, 0, QStringLiteral("Syntax Error"));
    } else {
        const QString fileWord = QStringLiteral("File ");
        if (PropertyName().isEmpty() && name.startsWith(fileWord, Qt::CaseInsensitive)) {
            SetPropertyNameInternal(name.mid(fileWord.size()));
        } else if (name.compare(fileWord + PropertyName(), Qt::CaseInsensitive) != 0) {
            if (name.compare(PropertyName(), Qt::CaseInsensitive) == 0) {
                errors->Add(0, 0, QStringLiteral("Warning - Short format. May not be backwards compatible"));
            } else {
                errors->Add(0, 0, QStringLiteral("Error - wrong file"));
                return false;
            }
        }
    }
    int line = 1;
    if (!Load(pLines, line, false, false, errors))
        result = false;
    Children()->ClearUndoList(false);
    ExecuteAfterLoadActions();
    return result && !LoadingFromTemplate();
}

bool tKovFileProperty::ReadFromFile(const QString &pFileName)
{
    QStringList lines;
    TextFile::ReadLines(pFileName, lines);
    return ReadLines(lines);
}

QStringList tKovFileProperty::WriteToLines()
{
    QStringList lines;
    Save(lines, fShortFormat, 0);
    return lines;
}

bool tKovFileProperty::WriteToFile(const QString &pFileName, QString *pError)
{
    const QStringList lines = WriteToLines();
    if (!TextFile::WriteLines(pFileName, lines, pError)) {
        // Nothing reached the disk: the document still holds unsaved work.
        SetIsDirty(true);
        return false;
    }
    return true;
}
