/*
 * Collects, during a save, the texts that would come back changed, and turns them into one
 * message. Constructing a check makes it the current one and destroying it brings back the one
 * before, so nested checks must end in reverse order, as scoped objects do. Check adds at most one
 * problem per call, joining both reasons when both apply.
 */
#include "Lib/Property/SaveTextCheck.h"

#include "Lib/Controls/ValueLineGuard.h"
#include "Lib/Property/CompoundProperty.h"

#include <QStringList>
#include <algorithm>

namespace {
// The object's place below its document root: each owner's caption with its index.
QString PlaceOf(const tKovBaseProperty *pObject)
{
    // The walk goes upwards, so each part is put in front; the root, which has no owner, is left
    // out.
    QStringList parts;
    for (const tKovBaseProperty *object = pObject; object && object->Owner(); object = object->Owner())
        parts.prepend(object->Indexed() ? object->PropertyName() + QStringLiteral("( ") + object->Index() +
                                              QStringLiteral(" )")
                                        : object->PropertyName());
    return parts.join(QStringLiteral(" / "));
}
} // namespace

tSaveTextCheck::tSaveTextCheck() : fOuter(fCurrent)
{
    fCurrent = this;
}

tSaveTextCheck::~tSaveTextCheck()
{
    fCurrent = fOuter;
}

void tSaveTextCheck::Check(tKovBaseProperty *pObject, QStringView pText, bool pSingleLine)
{
    // Nearly every text saved is ASCII without a "/": one pass over it tells.
    if (std::all_of(pText.begin(), pText.end(), [](QChar pChar) { return pChar.unicode() < 0x80 && pChar != u'/'; }))
        return;
    const bool cut = pSingleLine && ValueLine::Cuts(pText);
    const QString outside = ValueLine::OutsideCodePage(pText);
    if (!cut && outside.isEmpty())
        return;
    QString reason;
    if (cut)
        reason = QStringLiteral("text after \"//\" is lost when the file is read");
    if (!outside.isEmpty())
        reason += (reason.isEmpty() ? QString() : QStringLiteral("; ")) + ValueLine::OutsideCodePageWarning(outside);
    // The place is stored as text now, so Message needs no access to the object, which is held
    // only weakly.
    fProblems.push_back({TWeakRef<tKovBaseProperty>(pObject), PlaceOf(pObject), reason});
}

QString tSaveTextCheck::Message() const
{
    constexpr size_t shown = 20;
    QString message = QStringLiteral("Saved, but these texts will not read back as they are:");
    for (size_t i = 0; i < fProblems.size() && i < shown; ++i)
        message += QLatin1Char('\n') + fProblems[i].Where + QStringLiteral(": ") + fProblems[i].Reason;
    // With 23 problems, 20 are listed and the last line reads "... and 3 more".
    if (fProblems.size() > shown)
        message += QStringLiteral("\n... and %1 more").arg(fProblems.size() - shown);
    return message;
}
