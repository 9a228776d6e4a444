#pragma once
// Keeps a window's position, and optionally the values of its edit boxes, check boxes,
// radio buttons, lists and font dialogs, in the settings under
// "Software\<application title>\<window name>" (sections "Position" and "Values").
#include <QObject>
#include <QPointer>
#include <QString>

class QSettings;
class QWidget;

class TFormSettings : public QObject {
    Q_OBJECT
public:
    // pOwner: the window whose settings are kept.
    explicit TFormSettings(QWidget *pOwner);

    bool SavePosition() const { return fSavePosition; }
    void SetSavePosition(bool pValue) { fSavePosition = pValue; }
    bool SaveValues() const { return fSaveValues; }
    void SetSaveValues(bool pValue) { fSaveValues = pValue; }
    bool LoadValues() const { return fLoadValues; }
    void SetLoadValues(bool pValue) { fLoadValues = pValue; }
    // Empty: "Software\" + the application's title + "\" + the owner's name.
    const QString &KeyName() const { return fKeyName; }
    void SetKeyName(const QString &pKey) { fKeyName = pKey; }
    // The widget whose children are stored; nullptr means the owner.
    QWidget *RootControl() const { return fRootControl; }
    void SetRootControl(QWidget *pRoot) { fRootControl = pRoot; }

    // The key in use, with backslashes as in "Software\Brelm PC Tools\PageSetupForm".
    QString Key() const;

    void LoadSettings();
    void SaveSettings();

private:
    // The key as a group of the settings store.
    QString SettingsGroup() const;
    QWidget *Form() const;
    QWidget *Root() const;
    void ReadValues(QSettings &pSettings);
    void WriteValues(QSettings &pSettings);

    bool fSavePosition = true;
    bool fSaveValues = false;
    bool fLoadValues = false;
    QString fKeyName;
    QPointer<QWidget> fRootControl;
};
