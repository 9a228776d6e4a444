#include "Comms/BrelmDiskFile.h"

#include "Lib/Property/FileProperty.h"
#include "Lib/Property/PathHelper.h"
#include "Lib/Property/RecordLine.h"
#include "Platform/KovError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <climits>

namespace {

const QString cBinaryRecord = QStringLiteral("300");
const QString cTextRecord = QStringLiteral("301");

bool ReadInt(const QString &pText, int pMin, int pMax, int &pValue)
{
    bool ok = false;
    pValue = pText.toInt(&ok, 10);
    return ok && pMin <= pValue && pValue <= pMax;
}

// An opening line of a record set, as the import of record files takes one.
bool IsOpeningLine(const tInfiniteStringList &pFields)
{
    return pFields.Count() >= 3 && pFields.Strings(1).compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0;
}

QString Quoted(const QString &pText)
{
    return QLatin1Char('"') + pText + QLatin1Char('"');
}

// The folder that a document's relative names start from; empty without a named document.
QString FolderOfDocument(const tKovBaseProperty &pProperty)
{
    const tKovFileProperty *document = pProperty.OwnerFile();
    if (!document || document->FileInHand().isEmpty())
        return QString();
    return QFileInfo(PathHelper::Normalised(document->FileInHand())).absolutePath();
}

// Where a file named pStoredName is to be written: an existing file as the path helper
// finds it; a new one in its folder as found, under the name given.
QString TargetPath(const QString &pStoredName, const QString &pBaseFolder)
{
    const QString resolved = PathHelper::Resolve(pStoredName, pBaseFolder);
    if (resolved.isEmpty() || QFileInfo::exists(resolved))
        return resolved;
    const QFileInfo target(resolved);
    return PathHelper::Resolve(target.path()) + QLatin1Char('/') + target.fileName();
}

// Writes through a temporary file in the same folder that replaces the target only when
// every byte was written. Unbuffered, so that a short write shows in write()'s count.
bool WriteBytes(const QString &pFileName, const QByteArray &pBytes, QString &pError)
{
    QSaveFile file(pFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        pError = file.errorString();
        return false;
    }
    const qint64 written = pBytes.isEmpty() ? 0 : file.write(pBytes);
    if (written != pBytes.size() || !file.commit()) {
        pError = written >= 0 && written != pBytes.size() ? QStringLiteral("not all of the file could be written")
                                                          : file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------
// tBrelmDiskFile

QString tBrelmDiskFile::PCFileName() const
{
    return PathHelper::Resolve(Value(), FolderOfDocument(*this));
}

bool tBrelmDiskFile::FileExists() const
{
    return !Value().isEmpty() && QFileInfo(PCFileName()).isFile();
}

quint16 tBrelmDiskFile::Sum(const QByteArray &pBytes)
{
    quint16 sum = 65535;
    for (const char byte : pBytes)
        sum = quint16(sum + quint8(byte)); // modulo 65536
    return sum;
}

QStringList tBrelmDiskFile::RecordLines(int pPanel, const QString &pPanelFileName, const QByteArray &pBytes)
{
    const QString panel = QString::number(pPanel);
    QStringList lines{cBinaryRecord + QStringLiteral(",BEGIN,") + panel,
                      cBinaryRecord + QStringLiteral(",1,") + Quoted(pPanelFileName)};
    const int size = int(pBytes.size());
    for (int offset = 0; offset < size; offset += cBytesPerLine) {
        const int count = qMin(cBytesPerLine, size - offset);
        QString line = cBinaryRecord + QStringLiteral(",2,") + QString::number(offset) + QLatin1Char(',') +
                       QString::number(count);
        for (int i = offset; i < offset + count; ++i)
            line += QLatin1Char(',') + QString::number(quint8(pBytes.at(i)));
        lines.append(line);
    }
    lines.append(cBinaryRecord + QStringLiteral(",3,") + QString::number(Sum(pBytes)));
    lines.append(cBinaryRecord + QStringLiteral(",END,") + panel);
    return lines;
}

bool tBrelmDiskFile::ReadDataLines(const QStringList &pLines, int pFrom, int pTo, QByteArray &pBytes,
                                   std::vector<tProblem> &pProblems)
{
    const size_t problemsBefore = pProblems.size();
    auto problem = [&](int pLine, int pPos, const char *pWhat) {
        pProblems.push_back({pLine, pPos, QStringLiteral("Illegal Disk File Source (%1)").arg(QLatin1String(pWhat))});
    };
    pBytes.clear();
    pTo = qMin(pTo, int(pLines.size()));
    int expectedOffset = 0;
    int sumLine = -1;
    int statedSum = -1;
    tInfiniteStringList fields;
    for (int i = qMax(pFrom, 0); i < pTo; ++i) {
        SplitListLine(pLines.at(i), fields, true);
        const QString kind = fields.Strings(1);
        if (kind == QLatin1String("2")) {
            const int byteFields = qMax(fields.Count() - 4, 0);
            int offset = 0;
            if (!ReadInt(fields.Strings(2), 0, INT_MAX, offset) || offset != expectedOffset)
                problem(i, 2, "wrong offset");
            int count = 0;
            if (!ReadInt(fields.Strings(3), 0, cBytesPerLine, count) || count != byteFields)
                problem(i, 3, "wrong byte count");
            for (int f = 4; f < 4 + byteFields; ++f) {
                int value = 0;
                if (!ReadInt(fields.Strings(f), 0, 255, value)) {
                    problem(i, f, "byte out of range");
                    value = 0;
                }
                pBytes.append(char(value));
            }
            // A gap is reported once, at the line where it shows.
            expectedOffset = offset + byteFields;
        } else if (kind == QLatin1String("3")) {
            sumLine = i;
            if (!ReadInt(fields.Strings(2), 0, 65535, statedSum))
                statedSum = -1;
        }
    }
    if (sumLine < 0)
        problem(qMax(pTo - 1, 0), 0, "no sum");
    else if (statedSum != Sum(pBytes))
        problem(sumLine, 2, "wrong sum");
    return pProblems.size() == problemsBefore;
}

void tBrelmDiskFile::Report(int pLine, int pPos, const QString &pFinishedText)
{
    tKovFileProperty *document = OwnerFile();
    if (!document)
        throw EKovError(pFinishedText);
    document->ErrorList()->Add(es_Error, pLine, pPos, pFinishedText, this);
}

bool tBrelmDiskFile::CheckAndWrite(const QStringList &pLines, int pFrom, int pTo, const QString &pStoredName)
{
    QByteArray bytes;
    std::vector<tProblem> problems;
    if (!ReadDataLines(pLines, pFrom, pTo, bytes, problems)) {
        for (const tProblem &p : problems)
            Report(p.fLine, p.fPos, Translate(p.fText));
        return false;
    }
    const QString target = TargetPath(pStoredName, FolderOfDocument(*this));
    QString reason;
    if (target.isEmpty())
        reason = Translate(QStringLiteral("No file name"));
    else if (WriteBytes(target, bytes, reason))
        return true;
    Report(pFrom, 0, Translate(QStringLiteral("Cannot write file")) + QStringLiteral(" \"") + target +
                         QStringLiteral("\": ") + reason);
    return false;
}

void tBrelmDiskFile::ExportFile(int pPanel, QStringList &pList, const QString &FileOverride, bool ClearOnEntry)
{
    if (ClearOnEntry)
        pList.clear();
    if (!FileExists())
        return;
    const QString fileName = PCFileName();
    QFile file(fileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        throw EKovError(Translate(QStringLiteral("Cannot read file")) + QStringLiteral(" \"") + fileName +
                        QStringLiteral("\": ") + file.errorString());
    const QString panelName = FileOverride.isEmpty() ? QFileInfo(fileName).fileName() : FileOverride;
    pList.append(RecordLines(pPanel, panelName, bytes));
}

bool tBrelmDiskFile::ImportFile(int /*pPanel*/, const QStringList &pList, int &pIndex)
{
    tInfiniteStringList fields;
    int end = qMax(pIndex, 0);
    for (; end < pList.size(); ++end) {
        SplitListLine(pList.at(end), fields, true);
        if (fields.Strings(1) == QLatin1String("END"))
            break;
        // The next set's opening line: this one has no closing line.
        if (end > pIndex && IsOpeningLine(fields)) {
            end = int(pList.size());
            break;
        }
    }
    if (end >= pList.size())
        throw EKovError(Translate(QStringLiteral("No 'END' record found")));
    const int from = pIndex;
    pIndex = end;
    return CheckAndWrite(pList, from, end, Value());
}

QString tBrelmDiskFile::ImportFileRequest(int pPanel, const QString &pNameOverride) const
{
    const QString name = pNameOverride.isEmpty() ? QFileInfo(PCFileName()).fileName() : pNameOverride;
    return cBinaryRecord + QStringLiteral(",REQUEST,") + QString::number(pPanel) + QLatin1Char(',') + name;
}

bool tBrelmDiskFile::SaveDataFileAs(const QString &pFileName, const QStringList &pData, bool pChangeValue)
{
    if (pData.size() < 4) {
        Report(0, 0, Translate(QStringLiteral("Illegal Disk File Source (too small)")));
        return false;
    }
    // The opening line is reported when it is wrong; the data lines still decide.
    tInfiniteStringList fields;
    SplitListLine(pData.first(), fields, true);
    if (fields.Strings(0) != cBinaryRecord)
        Report(0, 0, Translate(QStringLiteral("Illegal Disk File Source (wrong record type)")));
    if (fields.Strings(1) != QLatin1String("BEGIN"))
        Report(0, 1, Translate(QStringLiteral("Illegal Disk File Source (no BEGIN record)")));
    if (!CheckAndWrite(pData, 1, int(pData.size()), pFileName))
        return false;
    if (pChangeValue)
        SetValue(pFileName);
    return true;
}

bool tBrelmDiskFile::SaveDataFile(const QStringList &pData)
{
    return SaveDataFileAs(Value(), pData, false);
}

// ---------------------------------------------------------------------------------
// tBrelmTempTextFile

namespace {

// Lines that the memo rejoin keeps apart instead of joining them to the line before.
bool StandsAlone(const QString &pLine)
{
    const QString trimmed = TrimSpaceAndControls(pLine);
    return trimmed.startsWith(QLatin1String("//")) ||
           trimmed.compare(QLatin1String("End Memo"), Qt::CaseInsensitive) == 0;
}

// The text of a record-301 text line: exactly the stated number of characters after the
// opening quote, so that quotes and commas inside the text are kept. The fields before
// the text hold neither. False when the line does not have that form.
bool ExactText(const QString &pLine, const TStringList &pFields, QString &pText)
{
    int length = 0;
    if (pFields.Count() < 4 || !ReadInt(pFields.Strings(3), 0, INT_MAX, length))
        return false;
    qsizetype pos = 0;
    for (int comma = 0; comma < 4; ++comma) {
        pos = pLine.indexOf(QLatin1Char(','), pos);
        if (pos < 0)
            return false;
        ++pos;
    }
    while (pos < pLine.size() && pLine.at(pos).unicode() <= ' ')
        ++pos;
    const qsizetype close = pos + 1 + length;
    if (pos >= pLine.size() || pLine.at(pos) != QLatin1Char('"') || close >= pLine.size() ||
        pLine.at(close) != QLatin1Char('"'))
        return false;
    // Only a line end may follow (blanks, one trailing comma, a closing bracket).
    const QString after = TrimSpaceAndControls(pLine.mid(close + 1));
    if (!after.isEmpty() && after != QLatin1String(",") && after != QLatin1String("]") &&
        after != QLatin1String(",]") && after != QLatin1String("],"))
        return false;
    pText = pLine.mid(pos + 1, length);
    return true;
}

} // namespace

QStringList tBrelmTempTextFile::WrapLine(const QString &pLine)
{
    QStringList pieces;
    QString rest = pLine;
    while (rest.size() > cWrapColumn) {
        qsizetype cut = -1;
        for (qsizetype i = cWrapColumn; i > 0; --i)
            if (rest.at(i) == QLatin1Char(' ') && !StandsAlone(rest.mid(i + 1))) {
                cut = i;
                break;
            }
        if (cut < 0)
            break; // no blank to cut at: the line goes as it is
        pieces.append(rest.left(cut));
        rest = rest.mid(cut + 1);
    }
    pieces.append(rest);
    return pieces;
}

quint16 tBrelmTempTextFile::Sum(const QStringList &pSentLines)
{
    QStringEncoder encoder("windows-1252");
    quint16 sum = 65535;
    for (const QString &line : pSentLines) {
        const QByteArray bytes = encoder.isValid() ? QByteArray(encoder(line)) : line.toLatin1();
        for (const char byte : bytes)
            sum = quint16(sum + quint8(byte)); // modulo 65536
    }
    return sum;
}

void tBrelmTempTextFile::ExportFile(int pPanel, QStringList &pList, bool TrimLines, bool ClearOnEntry) const
{
    if (ClearOnEntry)
        pList.clear();
    if (fFileName.isEmpty())
        return;
    // Lines are trimmed before they are wrapped: trimming a piece would lose the blanks
    // at its cut, and the rejoined text would differ.
    QStringList sent;
    for (const QString &line : Lines())
        sent.append(WrapLine(TrimLines ? TrimSpaceAndControls(line) : line));
    const QString panel = QString::number(pPanel);
    pList.append(cTextRecord + QStringLiteral(",BEGIN,") + panel);
    pList.append(cTextRecord + QStringLiteral(",1,") + Quoted(fFileName));
    for (int i = 0; i < sent.size(); ++i)
        pList.append(cTextRecord + QStringLiteral(",2,") + QString::number(i) + QLatin1Char(',') +
                     QString::number(sent.at(i).size()) + QLatin1Char(',') + Quoted(sent.at(i)));
    pList.append(cTextRecord + QStringLiteral(",3,") + QString::number(Sum(sent)));
    pList.append(cTextRecord + QStringLiteral(",END,") + panel);
}

bool tBrelmTempTextFile::ImportFile(int /*pPanel*/, const QStringList &pList, int &pIndex, bool pIsKovMemo)
{
    // The set is read into a copy, which becomes the file's only when it reaches its END line.
    QStringList lines;
    QString fileName;
    bool memo = pIsKovMemo;
    bool first = true;
    bool whole = false;
    tInfiniteStringList fields;
    int i = qMax(pIndex, 0);
    for (; i < pList.size(); ++i) {
        const QString &line = pList.at(i);
        SplitListLine(line, fields, true);
        const QString kind = fields.Strings(1);
        if (kind == QLatin1String("END")) {
            whole = true;
            break;
        }
        // A set without its closing line ends before the next set.
        if (i > pIndex && IsOpeningLine(fields)) {
            --i;
            break;
        }
        if (kind == QLatin1String("1")) {
            fileName = fields.Strings(2);
            continue;
        }
        if (kind != QLatin1String("2"))
            continue;
        QString text;
        if (!ExactText(line, fields, text))
            text = fields.Strings(4);
        if (first) {
            first = false;
            memo = memo && TrimSpaceAndControls(text).startsWith(QLatin1String("Memo "), Qt::CaseInsensitive);
            lines.append(text);
        } else if (!memo || StandsAlone(text)) {
            lines.append(text);
        } else {
            // A piece that the wrapping cut off: the cut took one blank.
            lines.last() += QLatin1Char(' ') + text;
        }
    }
    pIndex = i;
    if (!whole)
        return false;
    Clear();
    for (const QString &line : lines)
        Add(line);
    fFileName = fileName;
    return true;
}

QString tBrelmTempTextFile::ImportFileRequest(int pPanel) const
{
    return cTextRecord + QStringLiteral(",REQUEST,") + QString::number(pPanel) + QLatin1Char(',') + Quoted(fFileName);
}
