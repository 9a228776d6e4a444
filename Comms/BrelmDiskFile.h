#pragma once
// Files that travel to and from a panel as record sets. A binary file is record 300:
//   300,BEGIN,<panel>   300,1,"<panel file name>"
//   300,2,<offset>,<count>,<byte>,...   (at most 48 bytes a line)
//   300,3,<sum>         300,END,<panel>
// A text file is record 301, one line per text line with its index and length:
//   301,BEGIN,<panel>   301,1,"<panel file name>"   301,2,<index>,<length>,"<text>"
//   301,3,<sum>         301,END,<panel>
// Both sums start at 65535 and add every byte (character code) modulo 65536.
#include "Lib/Property/TypedProperties.h"
#include "Platform/StringList.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A file on the PC, named relative to the document, that is sent and received as record 300.
class tBrelmDiskFile : public tKovRelativeFileProperty {
public:
    using tKovRelativeFileProperty::tKovRelativeFileProperty;

    static constexpr int cBytesPerLine = 48;

    // A problem found in record-300 lines: the line's index in its list, the field and the text.
    struct tProblem {
        int fLine;
        int fPos;
        QString fText;
    };

    // The file to open for the value: resolved against the document's folder, with stored
    // "\" separators and any letter case.
    QString PCFileName() const;
    // True when the value is not empty and names an existing file.
    bool FileExists() const;

    // Appends the record-300 set of the file for panel pPanel; the panel file name is
    // FileOverride when given, else the file's name without its folder. pList is emptied
    // first when ClearOnEntry. A file that does not exist appends nothing; one that exists
    // but cannot be read raises EKovError.
    virtual void ExportFile(int pPanel, QStringList &pList, const QString &FileOverride, bool ClearOnEntry);
    // Reads the set that starts at pIndex (its BEGIN line) into the property's file;
    // pIndex ends on the set's END line. Raises "No 'END' record found" (nothing written)
    // when no END follows before the next set's opening line. Offsets, byte counts, byte values and the sum are checked: any
    // mismatch is reported (see SaveDataFileAs) and leaves the file untouched. The panel
    // address is not checked (files are site-wide). True when the file was written.
    bool ImportFile(int pPanel, const QStringList &pList, int &pIndex);
    // "300,REQUEST,<panel>,<name>": the name (not quoted) is pNameOverride when given, else
    // the file's name without its folder.
    QString ImportFileRequest(int pPanel, const QString &pNameOverride = QString()) const;
    // Checks one received record-300 set and writes its bytes to pFileName (through a
    // temporary file that replaces it only when all was written); with pChangeValue the
    // value becomes pFileName. Problems go to the owner document's error list as es_Error
    // entries naming this property, or are raised without a document. A set that fails a
    // data check leaves the file untouched. True when the file was written.
    bool SaveDataFileAs(const QString &pFileName, const QStringList &pData, bool pChangeValue);
    // The same into the property's own file; the value stays.
    bool SaveDataFile(const QStringList &pData);

    // The record-300 set of pBytes for panel pPanel under pPanelFileName.
    static QStringList RecordLines(int pPanel, const QString &pPanelFileName, const QByteArray &pBytes);
    // The bytes of the data lines among pLines[pFrom, pTo), with every offset, byte count,
    // byte value and the sum line checked. False, with pProblems appended, when anything
    // does not match or no sum line is found.
    static bool ReadDataLines(const QStringList &pLines, int pFrom, int pTo, QByteArray &pBytes,
                              std::vector<tProblem> &pProblems);
    static quint16 Sum(const QByteArray &pBytes);

private:
    // An es_Error entry in the owner document's error list, or raised without a document.
    void Report(int pLine, int pPos, const QString &pFinishedText);
    // Checks the data lines among pLines[pFrom, pTo) and writes their bytes to the file
    // that pStoredName names; problems are reported and leave that file untouched.
    bool CheckAndWrite(const QStringList &pLines, int pFrom, int pTo, const QString &pStoredName);
};

// A text with its file name on the panel (such as "\Client.txt"), sent and received as
// record 301. Long lines are wrapped for sending and rejoined on reading a memo block.
class tBrelmTempTextFile : public TStringList {
public:
    static constexpr int cWrapColumn = 196;

    const QString &FileName() const { return fFileName; }
    void SetFileName(const QString &pFileName) { fFileName = pFileName; }

    // Appends the record-301 set of the lines for panel pPanel (nothing without a file
    // name). With TrimLines each line loses its surrounding blanks before it is wrapped.
    void ExportFile(int pPanel, QStringList &pList, bool TrimLines, bool ClearOnEntry) const;
    // Reads the set that starts at pIndex into the lines and the file name; pIndex ends on
    // the END line (when there is none, on the line before the next set's opening line or
    // at the end of pList). With pIsKovMemo and a first
    // line that starts a memo block ("Memo ..."), wrapped lines are joined again. A set
    // without its END line leaves the lines and the file name as they were (false).
    bool ImportFile(int pPanel, const QStringList &pList, int &pIndex, bool pIsKovMemo);
    // "301,REQUEST,<panel>,"<file name>"".
    QString ImportFileRequest(int pPanel) const;

    // pLine cut at blanks into pieces of at most cWrapColumn characters where a blank
    // allows. Each cut drops one blank, which the memo rejoin puts back, and no piece after
    // the first starts a line that the rejoin keeps apart ("//", "End Memo").
    static QStringList WrapLine(const QString &pLine);
    // The sum of the record-301 text lines: their characters' codes in Windows-1252.
    static quint16 Sum(const QStringList &pSentLines);

private:
    QString fFileName;
};
