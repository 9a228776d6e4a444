#pragma once
// Definition documents for the tests: one whose ".cfg" file lies in a temporary folder in
// place of the program's own, and helpers that build small catalogues.
#include "Definitions/PgmCfg.h"
#include "Lib/Property/TextFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class tTestPgmCfg : public tSkelt4PgmCfg {
public:
    explicit tTestPgmCfg(QString pProgramFile) : fProgramFile(std::move(pProgramFile)) {}

protected:
    QString ProgramFile() const override { return fProgramFile; }

private:
    QString fProgramFile;
};

// A folder that plays the program's folder: the program "BrelmTools" and its
// "BrelmTools.cfg".
class tProgramFolder {
public:
    QString Program() const { return fFolder.filePath(QStringLiteral("BrelmTools")); }
    QString CfgFile() const { return fFolder.filePath(QStringLiteral("BrelmTools.cfg")); }
    QString FilePath(const QString &pName) const { return fFolder.filePath(pName); }
    tKovPtr<tTestPgmCfg> NewDocument() const { return NewRoot<tTestPgmCfg>(Program()); }
    // Writes the document's lines: "File Cfg", pBody, "End File".
    void WriteCfg(const QStringList &pBody) const
    {
        QStringList lines{QStringLiteral("File Cfg")};
        for (const QString &line : pBody)
            lines.append(QStringLiteral("  ") + line);
        lines.append(QStringLiteral("End File"));
        ASSERT_TRUE(TextFile::WriteLines(CfgFile(), lines));
    }

private:
    QTemporaryDir fFolder;
};

// --- catalogue builders
inline tKovEnumMap *AddRow(tKovEnumMapList *pList, int pValue, const QString &pName, bool pVisible = true)
{
    auto *row = dynamic_cast<tKovEnumMap *>(pList->AddNewChild());
    row->Enum()->SetValueAsInt(pValue);
    row->EnumName()->SetValue(pName);
    row->EnumVisible()->SetValueAsBool(pVisible);
    return row;
}

inline tSubDevice *AddEntry(tSubDeviceList *pList, tSubDeviceType pType, const QString &pName = QString(),
                            const QString &pValid = QString())
{
    auto *entry = dynamic_cast<tSubDevice *>(pList->AddNewChild());
    entry->SetSubDeviceTypeVal(pType);
    entry->SubDeviceNameProperty()->SetValue(pName);
    entry->ValidOnSubdevices()->SetValue(pValid);
    return entry;
}

inline TDeviceField *AddField(tSubDevice *pEntry, const QString &pName, int pLocation, int pLength,
                              tFieldEditorStyle pStyle = es_Spin_Edit, const QString &pDefault = QString())
{
    auto *field = dynamic_cast<TDeviceField *>(pEntry->FieldList()->AddNewChild());
    field->NameProperty()->SetValue(pName);
    field->FieldType()->SetValueAsInt(df_BITFIELD);
    field->SetLocation(pLocation);
    field->LengthProperty()->SetValueAsInt(pLength);
    field->EditorStyle()->SetValueAsInt(pStyle);
    field->DefaultValueProperty()->SetValue(pDefault);
    return field;
}
