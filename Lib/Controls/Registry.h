#pragma once
// The program's settings: one key of the user's settings store with the ten most recently
// used files, the main window's placement and typed values read with or without a default.
//
// All settings live in the store of organisation "Drovik", application "Brelm PC Tools".
// A key path ("A\B\C", below the user's root) names a group in that store; the program's
// own key "Drovik\Brelm PC Tools" is the store's root, and keys below it are groups in it.
#include "Platform/KovError.h"
#include "Platform/KovObject.h"

#include <QSettings>
#include <QString>
#include <array>
#include <memory>

class QWidget;

// A value that is missing or cannot be read as the type asked for.
class ERegistryError : public EKovError {
public:
    using EKovError::EKovError;
};

class TKovRegistry : public TObject {
public:
    static constexpr int cHistoryCount = 10;

    TKovRegistry();
    ~TKovRegistry() override;

    static QString SettingsOrganisation() { return QStringLiteral("Drovik"); }
    static QString SettingsApplication() { return QStringLiteral("Brelm PC Tools"); }
    // The group of the settings store that a key path names.
    static QString SettingsGroup(const QString &pKey);

    const QString &Key() const { return fKey; }
    // Closes the key; the new one is opened on next use.
    void SetKey(const QString &pKey);

    // Opens the key (when not open) and reads the history. Every other operation opens first.
    void Open();
    void Close();
    bool IsOpen() const { return fIsOpen; }

    // The settings store, positioned at the key.
    QSettings &Registry();

    // History entry pIndex (0 the most recent); empty for a free slot or an index
    // outside 0 .. 9.
    QString History(int pIndex);
    // Puts pNewVal first: it moves up from where it was listed, or pushes the last entry
    // out. The history is written at once, so that it survives a crash. An empty name is
    // not entered.
    void SetHistory(const QString &pNewVal);

    // Writes the window's monitor number, state ("Normal" or "Maximized"; none for a
    // minimised window) and bounds. Nothing without a window.
    void StoreMainWindowParms(QWidget *pWindow);
    // Restores the stored state, and the bounds when the window was on a secondary monitor
    // that still exists. Never fails: a missing or unreadable value ends the restore with
    // the window left as it was.
    void RestoreMainWindowParms(QWidget *pWindow);

    void WriteBoolean(const QString &pName, bool pNewVal);
    void WriteInteger(const QString &pName, int pNewVal);
    void WriteString(const QString &pName, const QString &pNewVal);

    // Raise ERegistryError for a missing value or one that is not of the type.
    bool ReadBoolean(const QString &pName);
    int ReadInteger(const QString &pName);
    // A missing value reads as the empty text; one that is not a text raises ERegistryError.
    QString ReadString(const QString &pName);

    // The default for a missing value or one that cannot be read as the type.
    bool ReadBoolean(const QString &pName, bool pDefaultValue);
    int ReadInteger(const QString &pName, int pDefaultValue);
    QString ReadString(const QString &pName, const QString &pDefaultValue);

protected:
    // The monitors, the primary monitor numbered 0 (virtual so that tests can stand in
    // for a machine with several monitors).
    virtual int MonitorCount() const;
    virtual int MonitorOf(const QWidget *pWindow) const;

private:
    void WriteHistory();

    bool fIsOpen = false;
    std::unique_ptr<QSettings> fRegistry;
    std::array<QString, cHistoryCount> fHistory;
    QString fKey;
};
