#pragma once
// File dialogs described as data (file name, initial folder, "Name|*.ext|..." filter,
// 1-based filter index, default extension) and shown through a chooser: the default
// chooser opens Qt's modal dialogs, tests put in one that answers at once.
#include "Platform/KovObject.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;
class TFormFileNotSaved;

enum tNotSavedAnswer { nsa_None, nsa_Yes, nsa_No, nsa_Cancel };

// "Text Files|*.csv;*.txt|All|*" -> {"Text Files (*.csv *.txt)", "All (*)"}. A description
// that already ends with its patterns in parentheses keeps them once; a description
// without patterns gets "*".
QStringList NameFiltersFromFilterText(const QString &pFilter);

struct tFileChoice {
    bool Saving = false;
    QWidget *Parent = nullptr;
    QString InitialDir;
    QString FileName;        // without folder when InitialDir is set
    QStringList NameFilters; // Qt's form
    int FilterIndex = 1;     // 1-based, always a valid filter when there are any
    QString DefaultExt;      // without the dot
};

// Shows the modal questions of the file dialogs and of the "File Not Saved" prompt.
class TKovDialogChooser : public TObject {
public:
    // True when the user confirmed a file; pChoice then holds its full name and the
    // filter index chosen.
    virtual bool ChooseFile(tFileChoice &pChoice) = 0;
    // The button the user pressed (closing the window is Cancel).
    virtual tNotSavedAnswer AskNotSaved(TFormFileNotSaved &pForm) = 0;

    // The chooser that opens Qt's modal dialogs.
    static TKovDialogChooser &Modal();
};

// The modal chooser's two halves, apart so that they can be checked without a modal loop:
// set a Qt file dialog up for a choice, and take the confirmed file and filter from it.
void PrepareFileDialog(QFileDialog &pDialog, const tFileChoice &pChoice);
bool TakeFileDialogAnswer(const QFileDialog &pDialog, tFileChoice &pChoice);

class TKovFileDialog : public TObject {
public:
    explicit TKovFileDialog(bool pSaving, QWidget *pOwner = nullptr);

    const QString &FileName() const { return fFileName; }
    void SetFileName(const QString &pFileName) { fFileName = pFileName; }
    const QString &InitialDir() const { return fInitialDir; }
    void SetInitialDir(const QString &pInitialDir) { fInitialDir = pInitialDir; }
    const QString &Filter() const { return fFilter; }
    void SetFilter(const QString &pFilter) { fFilter = pFilter; }
    int FilterIndex() const { return fFilterIndex; }
    virtual void SetFilterIndex(int pFilterIndex) { fFilterIndex = pFilterIndex; }
    const QString &DefaultExt() const { return fDefaultExt; }
    void SetDefaultExt(const QString &pDefaultExt) { fDefaultExt = pDefaultExt; }

    QWidget *Owner() const { return fOwner; }
    // The chooser set, or the modal one when none is set (or it has gone).
    TKovDialogChooser &Chooser() const;
    // Not owned; nullptr restores the modal dialogs.
    virtual void SetChooser(TKovDialogChooser *pChooser) { fChooser = pChooser; }

    // Asks for a file. When the user confirms, the file name (with the default extension
    // when typed without one) and the chosen filter index are kept and the result is True.
    bool Execute();

private:
    bool fSaving;
    QPointer<QWidget> fOwner;
    TWeakRef<TKovDialogChooser> fChooser;
    QString fFileName;
    QString fInitialDir;
    QString fFilter;
    int fFilterIndex = 1;
    QString fDefaultExt;
};
