/*
 * Keeps a list of error objects in step with a tab bar and a source view. An error object adds
 * itself to its list when constructed and removes itself when destroyed; joining, leaving and
 * retitling all end in SetTabTexts, which rebuilds the tabs and then selects one through
 * SetTabIndex. A tab chosen by the user reaches SetTabIndex too, and from there ShowSource asks
 * the object for its lines with AssignSource. The list holds plain pointers while the objects hold
 * a weak reference back, so the list may go first.
 */
#include "Frames/ErrorObjects.h"

#include "Lib/Property/PathHelper.h"
#include "Lib/Property/TextFile.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/TabBars.h"
#include "Platform/KovError.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabBar>

#include <algorithm>

tErrorObjectList &ErrorObjectList()
{
    static tErrorObjectList list;
    return list;
}

// ---------------------------------------------------------------------------------
// tErrorObject

tErrorObject::tErrorObject(tErrorObjectList *pList) : fList(pList ? pList : &ErrorObjectList())
{
    fList.Get()->Add(this);
}

tErrorObject::~tErrorObject()
{
    if (tErrorObjectList *list = fList.Get())
        list->Remove(this);
}

void tErrorObject::SetFileName(const QString &pFileName)
{
    if (pFileName == fFileName)
        return;
    fFileName = pFileName;
    Retitle();
}

void tErrorObject::SetTitle(const QString &pTitle)
{
    if (pTitle == fTitle)
        return;
    fTitle = pTitle;
    Retitle();
}

void tErrorObject::Retitle() const
{
    if (tErrorObjectList *list = fList.Get())
        list->SetTabTexts();
}

int tErrorObject::TabIndex() const
{
    const tErrorObjectList *list = fList.Get();
    return list ? list->IndexOf(this) : -1;
}

QString tErrorObject::TabText() const
{
    if (!fTitle.isEmpty())
        return fTitle;
    if (!fFileName.isEmpty())
        return QFileInfo(PathHelper::Normalised(fFileName)).fileName();
    if (SourceStrings())
        return QStringLiteral("TStringList");
    return QStringLiteral("???");
}

void tErrorObject::AssignSource(QStringList *pSource) const
{
    if (!pSource)
        return;
    // Emptied before anything can raise, so a caller that catches the error never keeps the lines
    // of an earlier source.
    pSource->clear();
    if (fFileName.isEmpty()) {
        const TStringList *source = SourceStrings();
        if (!source)
            throw EKovError(QStringLiteral("Error Source does not exist!"));
        *pSource = source->Lines();
        return;
    }
    const QString file = PathHelper::Resolve(fFileName);
    QStringList lines;
    if (!QFileInfo(file).isFile() || !TextFile::ReadLines(file, lines))
        throw EKovError(QStringLiteral("File does not exist!"));
    *pSource = lines;
}

// ---------------------------------------------------------------------------------
// tErrorObjectList

tErrorObjectList::~tErrorObjectList()
{
    // The connection's context is the tab bar, which can outlive the list; the lambda would then
    // run with a dangling this.
    QObject::disconnect(fTabChange);
    // Objects that outlive the list must not reach back into it.
    fObjects.clear();
}

int tErrorObjectList::IndexOf(const tErrorObject *pObject) const
{
    const auto it = std::find(fObjects.begin(), fObjects.end(), pObject);
    return it == fObjects.end() ? -1 : int(it - fObjects.begin());
}

void tErrorObjectList::Add(tErrorObject *pErrorObject)
{
    if (!pErrorObject || IndexOf(pErrorObject) >= 0)
        return;
    fObjects.push_back(pErrorObject);
    SetTabTexts();
}

void tErrorObjectList::Remove(tErrorObject *pErrorObject)
{
    const int index = IndexOf(pErrorObject);
    if (index < 0)
        return;
    fObjects.erase(fObjects.begin() + index);
    SetTabTexts();
}

void tErrorObjectList::SetObjectTabList(QTabBar *pTabBar)
{
    QObject::disconnect(fTabChange);
    fTabBar = pTabBar;
    if (pTabBar)
        fTabChange = QObject::connect(pTabBar, &QTabBar::currentChanged, pTabBar, [this](int pIndex) {
            // Showing the source can raise EKovError, and exceptions must not pass through Qt's
            // signal delivery.
            ExceptionBoundary::Guarded([&] { SetTabIndex(pIndex); });
        });
    SetTabTexts();
}

void tErrorObjectList::SetTabIndex(int pIndex)
{
    fTabIndex = pIndex;
    if (fTabBar && fTabBar->currentIndex() != pIndex) {
        // Without the blocker, currentChanged would call back into SetTabIndex and load the source
        // twice.
        const QSignalBlocker blocker(fTabBar);
        fTabBar->setCurrentIndex(pIndex);
    }
    if (fSourceView) {
        // Cleared first, so that the old source does not stay under the new tab when ShowSource
        // raises.
        fSourceView->clear();
        ShowSource(pIndex);
    }
}

void tErrorObjectList::ShowSource(int pIndex) const
{
    if (pIndex < 0 || pIndex >= Count())
        return;
    QStringList lines;
    GetErrorObject(pIndex)->AssignSource(&lines);
    fSourceView->setPlainText(lines.join(QLatin1Char('\n')));
}

void tErrorObjectList::SetTabTexts()
{
    if (fTabBar) {
        // Removing and adding tabs moves the bar's current index; unblocked, those signals would
        // overwrite fTabIndex halfway through the rebuild.
        const QSignalBlocker blocker(fTabBar);
        while (fTabBar->count() > 0)
            fTabBar->removeTab(0);
        for (const tErrorObject *object : fObjects)
            fTabBar->addTab(object->TabText());
        TabBars::TabsChanged(fTabBar);
    }
    // With index 2 and three objects, removing one leaves Count() at 2, so index 1 is selected. An
    // empty list gives -1, which ShowSource ignores, and the next object added then gets index 0.
    const int index = fTabIndex >= 0 && fTabIndex < Count() ? fTabIndex : Count() - 1;
    // Objects join and leave while they are made and freed: a source that cannot be
    // shown then leaves the view empty instead of raising.
    try {
        SetTabIndex(index);
    } catch (const EKovError &) {
    }
}
