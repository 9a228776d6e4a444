#pragma once
// The save dialog of a document, paired with an open dialog: it carries the document's
// dirty flag, calls the document back to save and load (OnSave, OnLoad), keeps the list
// of recent files through a linked TKovRegistry and asks the "File Not Saved" question
// before a changed document is left.
#include "Lib/Controls/FileDialog.h"
#include "Lib/Controls/FileNotSaved.h"
#include "Lib/Controls/Registry.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class TFormFileNotSaved;

using TOnHistoryChange = std::function<void(TObject *pSender)>;
// pOK starts True; a handler sets it False when the file could not be written or read.
using TOnSave = std::function<void(TObject *pSender, bool &pOK, const QString &pFileName)>;
using TOnLoad = std::function<void(TObject *pSender, bool &pOK, const QString &pFileName)>;

class TKovSaveDialog : public TKovFileDialog {
public:
    explicit TKovSaveDialog(QWidget *pOwner = nullptr);
    ~TKovSaveDialog() override;

    bool Dirty() const { return fDirty; }
    void SetDirty(bool pDirty) { fDirty = pDirty; }

    // Not owned; the link empties itself when the registry goes.
    TKovRegistry *KovRegistry() const { return fKovRegistry.Get(); }
    void SetKovRegistry(TKovRegistry *pRegistry) { fKovRegistry = TWeakRef<TKovRegistry>(pRegistry); }

    const TOnHistoryChange &OnHistoryChange() const { return fOnHistoryChange; }
    void SetOnHistoryChange(TOnHistoryChange pHandler) { fOnHistoryChange = std::move(pHandler); }
    const TOnSave &OnSave() const { return fOnSave; }
    void SetOnSave(TOnSave pHandler) { fOnSave = std::move(pHandler); }
    const TOnLoad &OnLoad() const { return fOnLoad; }
    void SetOnLoad(TOnLoad pHandler) { fOnLoad = std::move(pHandler); }

    // The texts of the "File Not Saved" prompt; an empty text stands for the default.
    // Each applies at once when the prompt exists.
    const QString &NotSavedCaption() const { return fNotSavedCaption; }
    void SetNotSavedCaption(const QString &pText) { SetPromptText(fNotSavedCaption, pText); }
    const QString &NotSavedLabel() const { return fNotSavedLabel; }
    void SetNotSavedLabel(const QString &pText) { SetPromptText(fNotSavedLabel, pText); }
    const QString &YesText() const { return fYes; }
    void SetYesText(const QString &pText) { SetPromptText(fYes, pText); }
    const QString &NoText() const { return fNo; }
    void SetNoText(const QString &pText) { SetPromptText(fNo, pText); }
    const QString &CancelText() const { return fCancel; }
    void SetCancelText(const QString &pText) { SetPromptText(fCancel, pText); }
    // The prompt, once it has been asked (nullptr before).
    TFormFileNotSaved *FormFileNotSaved() const { return fFormFileNotSaved; }

    const QString &FullFileName() const { return fFullFileName; }
    // Also gives both dialogs the name without its folder, and the folder (when there is
    // one) as their initial folder.
    void SetFullFileName(const QString &pFileName);

    // Set on both dialogs.
    void SetFilterIndex(int pFilterIndex) override;
    void SetChooser(TKovDialogChooser *pChooser) override;
    // The open dialog, after this dialog's default extension and filter were copied to it.
    TKovFileDialog &OpenDialog();

    // Saves under pFileName (asks for a name when it is empty) through OnSave; a saved
    // name goes into the history. The result is whether the file was saved.
    bool Save(const QString &pFileName);
    bool Save() { return Save(fFullFileName); }
    // Asks for a name, proposing pFileName; a confirmed name becomes the full file name and
    // is saved. False when the user cancels (the full file name then stays as it was).
    bool SaveAs(const QString &pFileName);
    // Loads pFileName through OnLoad; a loaded name goes into the history. The full file
    // name becomes pFileName in any case.
    bool Load(const QString &pFileName);
    // Offers to save a changed document, then asks for a file and loads it. False when the
    // question or the open dialog was cancelled or the file could not be loaded.
    bool Load();
    // True when the document may be left: it is not dirty, the user saved it or said No.
    // False when the user cancelled. A failed save asks again.
    bool SaveIfDirty();

    // Through the linked registry, then OnHistoryChange; nothing without a registry.
    void SetHistory(const QString &pNewVal);
    QString GetHistory(int pIndex) const;

private:
    void SetPromptText(QString &pField, const QString &pText);
    void ApplyPromptTexts();

    bool fDirty = false;
    TWeakRef<TKovRegistry> fKovRegistry;
    TOnHistoryChange fOnHistoryChange;
    std::unique_ptr<TKovFileDialog> fOpenDialog;
    TOnSave fOnSave;
    TOnLoad fOnLoad;
    QString fNotSavedCaption;
    // Made on first use with the owner as parent; deleted here unless the owner went first.
    QPointer<TFormFileNotSaved> fFormFileNotSaved;
    QString fNotSavedLabel;
    QString fYes;
    QString fNo;
    QString fCancel;
    QString fFullFileName;
};
