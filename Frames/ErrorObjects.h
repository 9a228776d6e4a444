#pragma once
// The source text and error list of each imported file, shown one tab per file. Every
// error object belongs to the process's list (or the list it is given) from its creation
// to its destruction; the list fills a tab bar with one tab per object and shows the
// selected object's source in a text view.
#include "Lib/Property/ErrorList.h"
#include "Platform/StringList.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <vector>

class QPlainTextEdit;
class QTabBar;
class tErrorObjectList;

class tErrorObject : public TObject {
public:
    // Joins pList, or the process's list when none is given.
    explicit tErrorObject(tErrorObjectList *pList = nullptr);
    ~tErrorObject() override;

    const QString &FileName() const { return fFileName; }
    // A new name retitles the tabs.
    void SetFileName(const QString &pFileName);
    // The source lines when there is no file (not owned).
    TStringList *SourceStrings() const { return fSourceStrings.Get(); }
    void SetSourceStrings(TStringList *pStrings) { fSourceStrings = TWeakRef<TStringList>(pStrings); }
    // The problems found in the source (not owned).
    tErrorList *ErrorList() const { return fErrorList.Get(); }
    void SetErrorList(tErrorList *pList) { fErrorList = TWeakRef<tErrorList>(pList); }
    const QString &Title() const { return fTitle; }
    // A new title retitles the tabs.
    void SetTitle(const QString &pTitle);

    // The position in its list, -1 once the list has gone.
    int TabIndex() const;
    // The title, else the file's name without folder, else the kind of the source lines,
    // else "???".
    QString TabText() const;
    // Empties pSource, then fills it with the source lines or the file's lines. Raises
    // "Error Source does not exist!" without file name and source lines, and "File does
    // not exist!" when the file cannot be read. Nothing happens for nullptr.
    void AssignSource(QStringList *pSource) const;

private:
    void Retitle() const;

    TWeakRef<tErrorObjectList> fList;
    QString fFileName;
    TWeakRef<TStringList> fSourceStrings;
    TWeakRef<tErrorList> fErrorList;
    QString fTitle;
};

class tErrorObjectList : public TObject {
public:
    tErrorObjectList() = default;
    ~tErrorObjectList() override;

    int Count() const { return int(fObjects.size()); }
    tErrorObject *GetErrorObject(int i) const { return fObjects.at(size_t(i)); }
    int IndexOf(const tErrorObject *pObject) const;
    // Add and Remove rebuild the tabs. An error object joins and leaves by itself.
    void Add(tErrorObject *pErrorObject);
    void Remove(tErrorObject *pErrorObject);

    // The tab bar (not owned): one tab per object; choosing a tab selects its object.
    QTabBar *ObjectTabList() const { return fTabBar; }
    void SetObjectTabList(QTabBar *pTabBar);
    // The view that shows the selected object's source (not owned).
    QPlainTextEdit *SourceStrings() const { return fSourceView; }
    void SetSourceStrings(QPlainTextEdit *pView) { fSourceView = pView; }
    // The selected object. Setting selects its tab and shows its source, raising when the
    // source cannot be shown (the view is left empty).
    int TabIndex() const { return fTabIndex; }
    void SetTabIndex(int pIndex);

    // Rebuilds the tabs in list order and selects the stored index, or the last tab when
    // the index is past the end.
    void SetTabTexts();

private:
    void ShowSource(int pIndex) const;

    std::vector<tErrorObject *> fObjects;
    QPointer<QTabBar> fTabBar;
    QMetaObject::Connection fTabChange;
    QPointer<QPlainTextEdit> fSourceView;
    int fTabIndex = 0;
};

// The process's list of error objects, made on first use.
tErrorObjectList &ErrorObjectList();
