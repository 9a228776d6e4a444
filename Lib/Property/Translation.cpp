/*
 * Keeps pairs of English text and translation as child entries, the English text being the index
 * and the translation the value. Find looks an entry up by its text, and Append makes new ones.
 * Translate gives back the text to show and, unless the table is condensed, appends a text it does
 * not find, so even this const call can change the table. CanCarry tests a pair by writing it and
 * reading it back, and guards Add, Translate and Load. Load merges a block of the file into
 * entries that may already be there.
 */
#include "Lib/Property/Translation.h"

#include "Lib/Property/KovParse.h"
#include "Lib/Property/SimpleProperty.h"
#include "Lib/Property/TextFile.h"
#include "Platform/KovError.h"
#include "Platform/Panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

namespace {

const QString ItemName = QStringLiteral("Item");

// Load passes over lines of these names, in whatever letter case, so that they do not end up as
// entries.
bool IsSetting(const QString &pName)
{
    return pName.compare(QLatin1String("Active Child"), Qt::CaseInsensitive) == 0 ||
           pName.compare(QLatin1String("Max"), Qt::CaseInsensitive) == 0;
}

} // namespace

TKovTranslation::TKovTranslation(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
}

bool TKovTranslation::CanCarry(const QString &pEnglish, const QString &pTranslation)
{
    if (pEnglish.isEmpty())
        return false;
    const QString line = ItemName + QStringLiteral("( ") + pEnglish + QStringLiteral(" ) = ") + pTranslation;
    // The round trip through the file's encoding changes characters that the code page lacks, and
    // a line break inside a text gives more than one line; both lead to a refusal.
    const QStringList stored = TextFile::SplitLines(TextFile::Decode(TextFile::Encode({line})));
    if (stored.size() != 1)
        return false;
    QString name, index, value, comment;
    if (!ParsePropertyLine(stored.first(), name, index, value, comment))
        return false;
    // A translation "Save // all" reads back without its end, because "//" opens a comment, so the
    // exact comparison refuses it.
    return name == ItemName && index == pEnglish && value == pTranslation && comment.isEmpty();
}

tKovSimpleProperty *TKovTranslation::Find(const QString &pEnglish) const
{
    for (const auto &child : *Children())
        if (child->Index() == pEnglish)
            if (auto *entry = dynamic_cast<tKovSimpleProperty *>(child.get()))
                return entry;
    return nullptr;
}

tKovSimpleProperty *TKovTranslation::Append(const QString &pEnglish, const QString &pTranslation)
{
    // Checks nothing itself: a caller has to rule out an English text that Find already knows.
    auto *entry = NewChild<tKovSimpleProperty>(ItemName, pEnglish, this);
    entry->SetValue(pTranslation);
    return entry;
}

QString TKovTranslation::CannotCarryMessage(const QString &pEnglish, const QString &pTranslation) const
{
    // Translate may append the message text itself, so building a message can add an entry to the
    // table, even while Load is running.
    return Translate(QStringLiteral("Text cannot be kept in the translation table")) + QStringLiteral(" \"") +
           pEnglish + QStringLiteral("\" = \"") + pTranslation + QLatin1Char('"');
}

void TKovTranslation::Add(const QString &pEnglish, const QString &pTranslation)
{
    if (Find(pEnglish))
        throw EKovError(Translate(QStringLiteral("Duplicate Translation Entry")));
    if (!CanCarry(pEnglish, pTranslation))
        throw EKovError(CannotCarryMessage(pEnglish, pTranslation));
    Append(pEnglish, pTranslation);
}

bool TKovTranslation::Delete(const QString &pEnglish)
{
    tKovSimpleProperty *entry = Find(pEnglish);
    if (!entry)
        return false;
    tKovCompoundProperty::Delete(Children()->IndexOf(entry), undoDelete2);
    return true;
}

QString TKovTranslation::English(int pIndex) const
{
    const tKovBaseProperty *entry = Children()->GetItem(pIndex);
    return entry ? entry->Index() : QString();
}

QString TKovTranslation::Translation(int pIndex) const
{
    // An empty answer means either no entry at this position or one still without translation.
    const tKovBaseProperty *entry = Children()->GetItem(pIndex);
    return entry ? entry->Value() : QString();
}

QString TKovTranslation::Translate(const QString &s) const
{
    if (s.isEmpty())
        return s;
    // An entry with an empty value is known but untranslated: the English text is shown and no
    // second entry is made.
    if (const tKovSimpleProperty *entry = Find(s))
        return entry->Value().isEmpty() ? s : entry->Value();
    // Collecting the texts that still need a translation is part of asking for one.
    if (!fCondensed && CanCarry(s, QString()))
        const_cast<TKovTranslation *>(this)->Append(s, QString());
    return s;
}

void TKovTranslation::TranslateWinComponent(QObject *iControl) const
{
    // Returning before the loop over the children leaves out a menu together with all it holds.
    if (!iControl || qobject_cast<QMenu *>(iControl))
        return;
    // Texts are replaced in place, so a second pass over the same window would look up the
    // translated texts instead of the English ones.
    if (auto *button = qobject_cast<QPushButton *>(iControl))
        button->setText(Translate(button->text()));
    else if (auto *label = qobject_cast<QLabel *>(iControl))
        label->setText(Translate(label->text()));
    else if (auto *panel = qobject_cast<TPanel *>(iControl))
        panel->SetCaption(Translate(panel->Caption()));
    else if (auto *pages = qobject_cast<QTabWidget *>(iControl))
        for (int i = 0; i < pages->count(); ++i)
            pages->setTabText(i, Translate(pages->tabText(i)));
    if (auto *widget = qobject_cast<QWidget *>(iControl); widget && widget->isWindow())
        widget->setWindowTitle(Translate(widget->windowTitle()));
    for (QObject *child : iControl->children())
        TranslateWinComponent(child);
}

void TKovTranslation::Sort()
{
    Children()->Sort([](const tKovBaseProperty *pLeft, const tKovBaseProperty *pRight) {
        return QString::localeAwareCompare(pLeft->Index(), pRight->Index()) < 0;
    });
    SetIsDirty(true);
}

tKovBaseProperty *TKovTranslation::CreateChild(const QString &pPropertyText, const QString &pIndexText,
                                               const QString &pValue, const QString &, tErrorList *, int, int)
{
    // A null result declines the line: it has another name than Item, or the table already has its
    // English text.
    if (pPropertyText.compare(ItemName, Qt::CaseInsensitive) != 0 || Find(pIndexText))
        return nullptr;
    return Append(pIndexText, pValue);
}

bool TKovTranslation::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                           tErrorList *pErrors)
{
    tKovBaseProperty::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    const QString terminator = TerminationString();
    // English texts read by this block; an entry that was there before (asked for while
    // the document was being read) takes the file's translation.
    QSet<QString> read;
    bool result = true;
    QString name, index, value, comment;
    while (pLine < pFile.size()) {
        // Moved on before the line is judged, so that on return pLine stands after the terminator.
        const int lineIndex = pLine++;
        const QString line = TrimBlanks(pFile[lineIndex]);
        if (line.isEmpty())
            continue;
        if (!ParsePropertyLine(line, name, index, value, comment)) {
            if (pErrors)
                pErrors->Add(EditorLine(lineIndex), QStringLiteral("Syntax error"));
            // Reading goes on after a bad line, so that the rest of the block is still taken and
            // its terminator found.
            result = false;
            continue;
        }
        if (name.compare(terminator, Qt::CaseInsensitive) == 0) {
            // Set last, so the flag ends as the caller asked, whatever the entries did to it.
            SetIsDirty(pIsDirty);
            return result;
        }
        if (IsSetting(name) || (fCondensed && value.isEmpty()) || index.isEmpty())
            continue;
        if (!CanCarry(index, value)) {
            // Kept, it would be written back differently at every save.
            if (pErrors)
                pErrors->Add(es_Warning, EditorLine(lineIndex), CannotCarryMessage(index, value), this);
            continue;
        }
        if (read.contains(index)) {
            // The first entry stays, so that a table with a repeated line still loads.
            if (pErrors)
                pErrors->Add(es_Warning, EditorLine(lineIndex),
                             Translate(QStringLiteral("Duplicate Translation Entry")) + QStringLiteral(" \"") +
                                 index + QLatin1Char('"'),
                             this);
            continue;
        }
        read.insert(index);
        if (tKovSimpleProperty *existing = Find(index))
            existing->SetValue(value);
        else
            Append(index, value);
    }
    // The lines ran out before the terminator: entries read so far stay, but the block counts as
    // failed.
    UnexpectedEnd(pErrors, pLine);
    return false;
}
