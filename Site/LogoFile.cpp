/*
 * Keeps a GIF logo as a memo of record lines and moves it between picture files, the screen and a
 * panel's record file. TakeFile, LoadImage and Load turn a file's bytes into such lines,
 * ImportFile stores a received set as it came, and LogoBytes turns the lines back into bytes for
 * showing and checking. CheckPicture holds the one rule on type and size, shared by CheckSize,
 * ReadPicture and ImportFile. ExportFile writes the stored data lines inside an opening, name and
 * closing line made for the panel asked for.
 */
#include "Site/LogoFile.h"

#include "Lib/Property/PathHelper.h"
#include "Platform/KovError.h"
#include "Site/RecordLines.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {

const QString cRecord = QStringLiteral("300");

} // namespace

// The stored lines are replaced after the whole file has been read without error, so a failure
// leaves the old logo in place and gives its cause in pReason. The picture itself is not judged
// here; CheckSize does that on the stored bytes.
bool tLogoFile::TakeFile(const QString &pFileName, QString &pReason)
{
    QFile file(pFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        pReason = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        pReason = file.errorString();
        return false;
    }
    if (tMemoProperty *data = LogoData())
        data->AssignFrom(RecordLines(0, PanelFileName(), bytes));
    return true;
}

void tLogoFile::LoadImage(const QString &pFileName)
{
    const QString fileName = PathHelper::Resolve(pFileName);
    QString reason;
    if (!TakeFile(fileName, reason))
        throw EKovError(Translate(QStringLiteral("Cannot read file")) + QStringLiteral(" \"") + fileName +
                        QStringLiteral("\": ") + reason);
    // Set last: when the read fails, the exception leaves the file name as it was, along with the
    // stored logo.
    SetValue(fileName);
}

// True with empty pBytes means that no logo is stored; false means that the stored lines do not
// read as data. Callers must keep the two apart, as CheckSize does. Bytes read before a problem
// are dropped, so half a picture never gets out.
bool tLogoFile::LogoBytes(QByteArray &pBytes) const
{
    pBytes.clear();
    const tMemoProperty *data = LogoData();
    if (!data || data->Lines().isEmpty())
        return true;
    std::vector<tProblem> problems;
    if (ReadDataLines(data->Lines(), 0, int(data->Lines().size()), pBytes, problems))
        return true;
    pBytes.clear();
    return false;
}

// The picture is null when there is no logo, when its lines do not read or when Qt cannot decode
// it.
void tLogoFile::ShowLogo(QImage &pPicture) const
{
    QByteArray bytes;
    pPicture = QImage();
    if (LogoBytes(bytes) && !bytes.isEmpty())
        pPicture.loadFromData(bytes);
}

tLogoFile::tLogoSize tLogoFile::CheckSize() const
{
    QByteArray bytes;
    if (!LogoBytes(bytes))
        return ls_NotAGif;
    // Without a logo no logo is sent.
    return bytes.isEmpty() ? ls_Fits : CheckPicture(bytes);
}

tLogoFile::tLogoSize tLogoFile::CheckPicture(const QByteArray &pBytes)
{
    // A picture the decoder refuses says nothing of its size: only a GIF that reads fits.
    QImage picture;
    if (!pBytes.startsWith("GIF8") || !picture.loadFromData(pBytes, "GIF"))
        return ls_NotAGif;
    // The limits themselves still fit: a side equal to cMaxSide passes, one pixel more is too
    // large. Sides are judged before bytes, so a picture that breaks both limits gives
    // ls_TooLarge.
    if (picture.width() > cMaxSide || picture.height() > cMaxSide)
        return ls_TooLarge;
    return pBytes.size() > cMaxBytes ? ls_TooManyBytes : ls_Fits;
}

bool tLogoFile::ReadPicture(const QString &pFileName, QByteArray &pBytes)
{
    pBytes.clear();
    const QFileInfo info(pFileName);
    // Read no more than a logo may hold: the name may be any file.
    if (!info.isFile() || info.size() > cMaxBytes)
        return false;
    QFile file(pFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The one extra byte shows a file that has grown since its size was taken: a result longer
    // than cMaxBytes is refused instead of being cut off unnoticed.
    pBytes = file.read(cMaxBytes + 1);
    if (file.error() != QFileDevice::NoError || pBytes.size() > cMaxBytes || CheckPicture(pBytes) != ls_Fits) {
        pBytes.clear();
        return false;
    }
    return true;
}

bool tLogoFile::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors)
{
    // Kept before the base class call, which can move pLine, so that errors point at the line
    // where this entry began.
    const int line = pLine;
    const bool result = tBrelmDiskFile::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    QByteArray bytes;
    if (!FileExists()) {
        if (pErrors)
            pErrors->Add(es_Error, line, 0, Translate(QStringLiteral("Logo Image File not found")), this);
    } else if (!ReadPicture(PCFileName(), bytes)) {
        // The stored logo stays.
        if (pErrors)
            pErrors->Add(es_Error, line, 0,
                         Translate(QStringLiteral("Logo Image File is not a GIF picture within 150 x 150 pixels and "
                                                  "8192 bytes")) +
                             QStringLiteral(" \"") + Value() + QLatin1Char('"'),
                         this);
    } else if (tMemoProperty *data = LogoData()) {
        data->AssignFrom(RecordLines(0, PanelFileName(), bytes));
    }
    // The base class's result alone: a missing or unsuitable picture is reported in pErrors but
    // does not turn it false.
    return result;
}

void tLogoFile::ExportFile(int pPanel, QStringList &pList, const QString &FileOverride, bool)
{
    const QString panel = QString::number(pPanel);
    pList.clear();
    pList.append(cRecord + QStringLiteral(",BEGIN,") + panel);
    pList.append(cRecord + QStringLiteral(",1,") + QuotedString(FileOverride.isEmpty() ? PanelFileName() : FileOverride));
    if (const tMemoProperty *data = LogoData())
        for (int i = 2; i < data->Lines().size(); ++i)
            if (const QString line = data->Lines().at(i).trimmed(); !line.isEmpty())
                pList.append(line);
    // The stored closing line (or, without data, the name line) gives way to this panel's.
    pList.last() = cRecord + QStringLiteral(",END,") + panel;
}

bool tLogoFile::ImportFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject)
{
    bool sound = true;
    auto problem = [&](int pLine, int pPosition, const QString &pText) {
        // Noted even without an error list, since the return value depends on it.
        sound = false;
        if (pErrors)
            pErrors->Add(es_Error, pLine, pPosition, pText, pErrorObject);
    };
    const int opening = pIndex;
    QStringList read;
    tInfiniteStringList fields;
    bool closed = false;
    int line = opening;
    for (; line < pFile.size() && !closed; ++line) {
        SplitRecordLine(pFile[line], fields);
        if (fields.Count() < 3) {
            problem(line, 3, Translate(QStringLiteral("Syntax Error")));
            // Reading goes on after a malformed line, so that further problems are reported and
            // pIndex still gets past the rest of the set.
            continue;
        }
        if (fields.Strings(0) != cRecord) {
            problem(line, 0, Translate(QStringLiteral("Incorrect record type")) + QLatin1Char(' ') +
                                 QuotedString(fields.Strings(0)) + QLatin1Char(' ') +
                                 Translate(QStringLiteral("in line")) + QLatin1Char(' ') +
                                 QString::number(line + 1));
            // Leaves line on the foreign record, so it is not taken into the set. With that record
            // at index 13, pIndex becomes 12; with a closing line at 14, the loop steps to 15 and
            // pIndex becomes 14.
            break;
        }
        read.append(pFile[line]);
        closed = IsClosingLine(fields);
    }
    // A closing line at the very end of the file also leaves line at the file's size, so closed
    // has to be tested too.
    if (!closed && line >= pFile.size())
        problem(line, 0, Translate(QStringLiteral("EOF before \"END\" found")));
    // On the closing line, or on the last line that belonged to the set.
    pIndex = line - 1;
    if (!sound)
        return false;
    QByteArray bytes;
    std::vector<tProblem> problems;
    if (!ReadDataLines(read, 0, int(read.size()), bytes, problems)) {
        // The lines read are the set's lines from its opening one on.
        for (const tProblem &p : problems)
            problem(opening + p.fLine, p.fPos, Translate(p.fText));
        return false;
    }
    // Every panel is sent the logo: only one a panel takes is kept.
    if (CheckPicture(bytes) != ls_Fits) {
        problem(opening, 0,
                Translate(QStringLiteral("Logo is not a GIF picture within 150 x 150 pixels and 8192 bytes")) +
                    QStringLiteral(" - ") + Translate(QStringLiteral("not stored")));
        return false;
    }
    // The logo every panel is sent already stays as stored: its opening and name lines
    // are not sent as they are.
    if (QByteArray stored; LogoBytes(stored) && stored == bytes)
        return true;
    if (tMemoProperty *data = LogoData())
        data->AssignFrom(read);
    return true;
}
