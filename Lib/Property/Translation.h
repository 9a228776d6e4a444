#pragma once
// The table that turns the program's English texts into the texts shown to the user. It
// is a block of the indented text format ("Translator") whose entries are lines
// "Item( English ) = translation"; texts asked for that are not in the table yet are
// added with an empty translation, so that the saved table lists what is left to do.
#include "Lib/Property/CompoundProperty.h"

class QObject;
class tKovSimpleProperty;

class TKovTranslation : public tKovCompoundProperty {
public:
    TKovTranslation(const QString &pPropertyName, tKovCompoundProperty *pOwner);

    // When set, texts not in the table are not added, and entries without translation
    // are not read.
    bool Condensed() const { return fCondensed; }
    void SetCondensed(bool pCondensed) { fCondensed = pCondensed; }

    // Appends an entry; raises "Duplicate Translation Entry" when the English text is
    // there already, and refuses a pair that the table's own lines cannot carry back.
    void Add(const QString &pEnglish, const QString &pTranslation);
    // Removes the entry of exactly that English text; false when there is none.
    bool Delete(const QString &pEnglish);
    using tKovCompoundProperty::Delete;

    int EntryCount() const { return Count(); }
    QString English(int pIndex) const;
    QString Translation(int pIndex) const;

    // The translation of s (letter case counts), or s itself when it has none.
    QString Translate(const QString &s) const override;
    // Translates the title of a window and the texts of its push buttons, labels, panels
    // and tab pages, and of everything it holds; check boxes, radio buttons, group boxes and
    // menus keep their texts.
    void TranslateWinComponent(QObject *iControl) const;
    // Orders the entries by their English text in the user's locale.
    void Sort();

    // Whether an entry with these texts is written and read back unchanged: no outer
    // blanks, no line break, only characters of the file's code page, no "//"; in the
    // English text also no "<" or ">" and brackets in pairs.
    static bool CanCarry(const QString &pEnglish, const QString &pTranslation);

    QString ClassType() const override { return QStringLiteral("Translator"); }
    bool ChildMustExist() const override { return false; }
    tKovBaseProperty *CreateChild(const QString &pPropertyText, const QString &pIndexText, const QString &pValue,
                                  const QString &pComment, tErrorList *pErrors, int pErrorLine,
                                  int pErrorPos) override;
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;

private:
    QString CannotCarryMessage(const QString &pEnglish, const QString &pTranslation) const;
    tKovSimpleProperty *Find(const QString &pEnglish) const;
    tKovSimpleProperty *Append(const QString &pEnglish, const QString &pTranslation);

    bool fCondensed = false;
};
