#pragma once
// The "New Icon Group Name" dialog: asks for the name of a new icon group, which becomes
// a folder in the icon library, so OK is enabled only for a legal name that is not taken.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFormNewIconGroupName : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewIconGroupName(QWidget *pParent = nullptr);

    // Empties the edit and shows the dialog modally for the library folder pRootDir; True
    // when the user confirmed a name (GroupName).
    bool Execute(const QString &RootDir);
    QString GroupName() const;

    // Not empty, and only letters A to Z and a to z, digits, "_", blanks, "(", ")" and ",".
    static bool LegalName(const QString &pName);

    const QString &RootDir() const { return fRootDir; }
    QLineEdit *EditGroupName() const { return fEditGroupName; }
    QPushButton *OKButton() const { return fOK; }

private:
    void EditGroupNameChange();

    QLabel *fLabel;
    QLineEdit *fEditGroupName;
    QPushButton *fOK;
    QPushButton *fCancel;
    QString fRootDir;
};
