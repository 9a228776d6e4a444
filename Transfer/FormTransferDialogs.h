#pragma once
// The two dialogs that prepare a transfer: the selector of the nodes and user transfer sets
// of an advanced send or retrieve ("Advanced Transfer"), and the choice of one PC file and
// the name it gets on the panel for a single-file send.
#include "Platform/KovObject.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "Definitions/TransferSets.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TKovFileDialog;
class TRadioGroup;
class tBrelmFile;
class tBrelmNode;
class tSkelt4PgmCfg;

class TFormAdvancedTransferSelector : public QDialog {
    Q_OBJECT
public:
    // The modal results of the two direction buttons.
    static constexpr int mrSendData = 255;
    static constexpr int mrRetrieveData = 254;

    explicit TFormAdvancedTransferSelector(QWidget *pParent = nullptr);

    // Refills both lists unticked (the site's nodes, the definition document's user transfer
    // sets, each in list order) and runs the dialog: mrSendData, mrRetrieveData, or
    // QDialog::Rejected (also at once, without showing, when either list would be empty).
    int Execute(tBrelmFile *pFile, tSkelt4PgmCfg *pCfgFile);

    // The ticked nodes and sets, in list order (gone objects left out).
    std::vector<tBrelmNode *> TickedNodes() const;
    std::vector<tAdvancedTransfer *> TickedSets() const;
    // A ticked set that may be sent (pSending) or retrieved has an at_Internal item of
    // record type pRecType / an item of transfer type pType.
    bool HasRecType(int pRecType, bool pSending) const;
    bool HasType(tAdvancedTransferType pType, bool pSending) const;

    QListWidget *CheckListBoxAMNodes() const { return fNodes; }
    QListWidget *CheckListBoxAMFileSets() const { return fFileSets; }
    QPushButton *ButtonSendData() const { return fButtonSend; }
    QPushButton *ButtonRetrieveData() const { return fButtonRetrieve; }

private:
    // A direction is offered only when every ticked set allows it.
    void UpdateButtons();
    std::vector<tAdvancedTransfer *> TickedSets(bool pSending) const;

    QPlainTextEdit *fUsage;
    QListWidget *fNodes;
    QListWidget *fFileSets;
    QPushButton *fButtonSend;
    QPushButton *fButtonRetrieve;
    QPushButton *fButtonCancel;
    std::vector<TWeakRef<tBrelmNode>> fNodeObjects;
    std::vector<TWeakRef<tAdvancedTransfer>> fSetObjects;
};

class TFormFileTransfer : public QDialog {
    Q_OBJECT
public:
    explicit TFormFileTransfer(QWidget *pParent = nullptr);
    ~TFormFileTransfer() override;

    // The caption becomes pCaption and the edit box shows InitialFile; True with OK.
    bool Execute(const QString &pCaption);

    // The PC file's path; what the user types in the edit box becomes it.
    const QString &InitialFile() const { return fInitialFile; }
    void SetInitialFile(const QString &pFileName);
    QString PCFileName() const { return fInitialFile; }
    // The chosen name on the panel, empty when none is chosen.
    QString PanelFileName() const;

    // The panel name choices for the path in the edit box: its file name, then the folder's
    // own name, "\" and the file name; the choice made stays while it still exists.
    void BuildDestChoices();
    // Asks for the PC file, starting in the folder of InitialFile.
    void Browse();

    QLineEdit *EditFileNameOnPC() const { return fEdit; }
    TRadioGroup *RadioGroupFileNameOnPanel() const { return fChoices; }
    TKovFileDialog &FileDialog() const { return *fDialog; }

private:
    QString fInitialFile;
    QLineEdit *fEdit;
    TRadioGroup *fChoices;
    std::unique_ptr<TKovFileDialog> fDialog;
};

// The process's dialogs.
TFormAdvancedTransferSelector &FormAdvancedTransferSelector();
TFormFileTransfer &FormFileTransfer();
