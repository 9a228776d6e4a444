#pragma once
// The root of a property tree that lives in a file: its name, the reader and writer of
// the indented text format, its error list and the objects waiting for after-load work.
#include "Lib/Property/CompoundProperty.h"

class tKovFileProperty : public tKovCompoundProperty {
public:
    tKovFileProperty(const QString &pPropertyName, tKovCompoundProperty *pOwner = nullptr);
    tKovFileProperty(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);
    ~tKovFileProperty() override;

    const QString &FileName() const { return fFileName; }
    void SetFileName(const QString &pFileName) { fFileName = pFileName; }
    bool ShortFormat() const { return fShortFormat; }
    void SetShortFormat(bool p) { fShortFormat = p; }

    // The error list of the last read or check, made on first use.
    tErrorList *ErrorList();
    void ClearErrorList();

    void RegisterAfterLoadEntry(tKovBaseProperty *pObject);
    void UnRegisterAfterLoadEntry(tKovBaseProperty *pObject);
    void ExecuteAfterLoadActions();

    // The reader: the document's text from pLines (the first line names the document).
    // Problems go to ErrorList(); false when the read failed.
    bool ReadLines(const QStringList &pLines);
    // The reader on a file; a file that cannot be read is an empty file.
    bool ReadFromFile(const QString &pFileName);
    // The writer: the whole tree from indent 0; dirty flags are cleared on the way.
    QStringList WriteToLines();
    // Writes the tree to pFileName (replacing the file only when all was written); the
    // dirty flags are cleared only after a successful write.
    bool WriteToFile(const QString &pFileName, QString *pError = nullptr);

    QString Translate(const QString &pVal) const override { return pVal; }
    tKovFileProperty *AsFile() override { return this; }
    QString ClassType() const override { return QStringLiteral("File"); }

private:
    QString fFileName;
    bool fShortFormat = false;
    std::unique_ptr<tErrorList> fErrorList;
    std::vector<tKovBaseProperty *> fAfterLoadList;
};
