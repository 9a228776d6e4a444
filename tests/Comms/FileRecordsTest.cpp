// Files carried as records: a binary file as record 300 and a text file as record 301,
// written, read back, checked and refused.
#include "Comms/BrelmDiskFile.h"
#include "Lib/Property/FileProperty.h"
#include "Platform/KovError.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

namespace {

class tSiteDocument : public tKovFileProperty {
public:
    tSiteDocument() : tKovFileProperty(QStringLiteral("Site"))
    {
        // The logo is a child of the document, which is how it comes by the folder its name is
        // looked up in and the list its errors go to.
        Logo = NewChild<tBrelmDiskFile>(QStringLiteral("Logo"), this);
    }
    tBrelmDiskFile *Logo;
};

// Bytes count up from pFirst and wrap after 255, so Bytes(4, 254) is 254, 255, 0, 1. As neighbours
// differ, a lost or shifted byte shows in the comparison.
QByteArray Bytes(int pCount, int pFirst = 0)
{
    QByteArray bytes;
    for (int i = 0; i < pCount; ++i)
        bytes.append(char((pFirst + i) % 256));
    return bytes;
}

bool WriteFile(const QString &pName, const QByteArray &pBytes)
{
    QFile file(pName);
    // A short write counts as failure. The file closes as it goes out of scope, so the content can
    // be read once this returns.
    return file.open(QIODevice::WriteOnly) && file.write(pBytes) == pBytes.size();
}

QByteArray ReadFile(const QString &pName)
{
    QFile file(pName);
    // The marker keeps a missing file apart from an empty one, which reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class FileRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        doc = NewRoot<tSiteDocument>();
        // The document itself is not written here. Its name places it in the temporary folder, and
        // stored file names are looked up from there.
        doc->SetFileName(Path("site.brelm"));
    }
    QString Path(const char *pName) const { return dir.filePath(QString::fromLatin1(pName)); }
    // Also checks on the way that each entry is an error and points at the logo, so a test that
    // compares the texts has checked these as well.
    QStringList ErrorTexts()
    {
        QStringList texts;
        for (int i = 0; i < doc->ErrorList()->Count(); ++i) {
            const tError *e = doc->ErrorList()->GetError(i);
            EXPECT_EQ(e->Severity(), es_Error);
            EXPECT_EQ(e->ErrorObject(), doc->Logo);
            texts.append(e->ErrorText());
        }
        return texts;
    }
    // The record-300 set of pBytes as the logo writes it.
    QStringList SetOf(const QByteArray &pBytes, int pPanel = 7)
    {
        // The logo is left pointing at source.bin, so a test that goes on to import must set the
        // value again first, or it would write over the source.
        EXPECT_TRUE(WriteFile(Path("source.bin"), pBytes));
        doc->Logo->SetValue(Path("source.bin"));
        // This entry has to disappear: true as the last argument of ExportFile() starts the list
        // afresh.
        QStringList lines{QStringLiteral("stale")};
        doc->Logo->ExportFile(pPanel, lines, QStringLiteral("\\Images\\Logo.gif"), true);
        return lines;
    }

    // Declared before the document and so destroyed after it: the folder is there for as long as
    // the document is.
    QTemporaryDir dir;
    tKovPtr<tSiteDocument> doc;
};

TEST_F(FileRecords, BinaryFileGoesOutInLinesOf48BytesAndComesBackTheSame)
{
    const struct {
        const char *fWhat;
        QByteArray fBytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"one zero byte", QByteArray(1, '\0')},
        {"exactly 48", Bytes(48, 10)},
        {"49", Bytes(49, 200)},
        {"exactly 96", Bytes(96)},
        {"100", Bytes(100, 3)},
        {"every byte value, 0xFF then 0x00", Bytes(256) + QByteArray("\xFF\x00", 2)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fWhat);
        const QStringList lines = SetOf(c.fBytes);
        const int size = int(c.fBytes.size());
        // Rounds up, so 48 bytes take one line, 49 take two and an empty file none. The four lines
        // added below are BEGIN, the name, the sum and END.
        const int dataLines = (size + 47) / 48;
        ASSERT_EQ(lines.size(), 4 + dataLines) << TestSupport::Joined(lines).toStdString();
        EXPECT_EQ(lines.first(), QStringLiteral("300,BEGIN,7"));
        EXPECT_EQ(lines.at(1), QStringLiteral("300,1,\"\\Images\\Logo.gif\""));
        for (int d = 0; d < dataLines; ++d) {
            const QStringList fields = lines.at(2 + d).split(QLatin1Char(','));
            // The last line carries what is left: 100 bytes go out as 48, 48 and 4. Each data line
            // states its offset and count ahead of the bytes.
            const int count = qMin(48, size - 48 * d);
            EXPECT_EQ(fields.mid(0, 4), (QStringList{"300", "2", QString::number(48 * d), QString::number(count)}));
            EXPECT_EQ(fields.size(), 4 + count);
        }
        // The sum starts at 65535 and is written modulo 65536, so a single byte of 1 gives 0. The
        // cast to quint8 is needed because char may be signed, and 0xFF would then take 1 away
        // instead of adding 255.
        quint32 sum = 65535;
        for (const char b : c.fBytes)
            sum += quint8(b);
        EXPECT_EQ(lines.at(2 + dataLines), QStringLiteral("300,3,") + QString::number(sum % 65536));
        EXPECT_EQ(lines.last(), QStringLiteral("300,END,7"));

        // Saved as another file, and read from the middle of a list of received lines.
        EXPECT_TRUE(doc->Logo->SaveDataFileAs(Path("copy.bin"), lines, true));
        EXPECT_EQ(ReadFile(Path("copy.bin")), c.fBytes);
        // With true as its last argument, a successful SaveDataFileAs() makes the new name the
        // property's value.
        EXPECT_EQ(doc->Logo->Value(), Path("copy.bin"));
        doc->Logo->SetValue(Path("imported.bin"));
        // Foreign lines stand before and after the set. Reading starts at index 1, on BEGIN, and
        // must stop on the set's own END.
        const QStringList received = QStringList{QStringLiteral("2,END,7")} + lines + QStringList{"301,BEGIN,7"};
        int index = 1;
        EXPECT_TRUE(doc->Logo->ImportFile(7, received, index));
        // The index is left on the END line and not behind it: one leading line plus the size of
        // the set, less one.
        EXPECT_EQ(index, lines.size());
        EXPECT_EQ(ReadFile(Path("imported.bin")), c.fBytes);
        EXPECT_EQ(doc->ErrorList()->Count(), 0) << TestSupport::Joined(ErrorTexts()).toStdString();
    }
}

TEST_F(FileRecords, EmptyFileIsItsHeaderSumAndEnd)
{
    EXPECT_EQ(SetOf(QByteArray(), 5), (QStringList{"300,BEGIN,5", "300,1,\"\\Images\\Logo.gif\"", "300,3,65535",
                                                   "300,END,5"}));
}

TEST_F(FileRecords, CorruptedSetIsRefusedAndLeavesTheFileUntouched)
{
    // The set of 100 bytes: lines 2, 3 and 4 hold the data, 5 the sum.
    using tEdit = std::function<void(QStringList &)>;
    // Makes an edit that overwrites one field of one line. It splits at every comma, quoted or
    // not, so it suits the data and sum lines, whose fields are plain numbers.
    const auto setField = [](int pLine, int pField, const char *pValue) -> tEdit {
        return [=](QStringList &pLines) {
            QStringList fields = pLines[pLine].split(QLatin1Char(','));
            fields[pField] = QString::fromLatin1(pValue);
            pLines[pLine] = fields.join(QLatin1Char(','));
        };
    };
    const struct {
        const char *fWhat;
        tEdit fEdit;
        const char *fProblem;
        int fLine;
        int fPos;
    } cases[] = {
        {"sum one off", setField(5, 2, "0"), "wrong sum", 5, 2},
        {"sum not a number", setField(5, 2, "x"), "wrong sum", 5, 2},
        {"offset moved", setField(3, 2, "47"), "wrong offset", 3, 2},
        {"offset not a number", setField(2, 2, "a"), "wrong offset", 2, 2},
        {"data line missing", [](QStringList &l) { l.removeAt(3); }, "wrong offset", 3, 2},
        {"count above the bytes", setField(4, 3, "5"), "wrong byte count", 4, 3},
        {"count above 48",
         [](QStringList &l) {
             // A 49th byte is added along with the count, so the two agree and it is the limit of
             // 48 that refuses the line.
             QStringList fields = l[2].split(QLatin1Char(','));
             fields[3] = QStringLiteral("49");
             l[2] = (fields << QStringLiteral("1")).join(QLatin1Char(','));
         },
         "wrong byte count", 2, 3},
        {"byte 256", setField(2, 10, "256"), "byte out of range", 2, 10},
        {"byte -1", setField(3, 4, "-1"), "byte out of range", 3, 4},
        {"byte not a number", setField(4, 5, "0x1"), "byte out of range", 4, 5},
        {"no sum line", [](QStringList &l) { l.removeAt(5); }, "no sum", 5, 0},
    };
    const QByteArray old("old content");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fWhat);
        QStringList lines = SetOf(Bytes(100, 1));
        c.fEdit(lines);
        ASSERT_TRUE(WriteFile(Path("target.bin"), old));
        // Taken once the target exists, and with hidden files included, so that a temporary file
        // left behind by a refused save would show up in the comparison at the end.
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        doc->ErrorList()->Clear();

        // A name other than the target's, so it would show if a refused save took over the new
        // name in spite of the failure.
        doc->Logo->SetValue(Path("value.bin"));
        EXPECT_FALSE(doc->Logo->SaveDataFileAs(Path("target.bin"), lines, true));
        EXPECT_EQ(doc->Logo->Value(), Path("value.bin"));
        const QStringList errors = ErrorTexts();
        // Has to stop the test, as first() below needs at least one entry.
        ASSERT_FALSE(errors.isEmpty());
        EXPECT_EQ(errors.first(), QStringLiteral("Illegal Disk File Source (%1)").arg(QLatin1String(c.fProblem)));
        EXPECT_EQ(doc->ErrorList()->GetError(0)->ErrorLine(), c.fLine);
        EXPECT_EQ(doc->ErrorList()->GetError(0)->ErrorPos(), c.fPos);

        doc->Logo->SetValue(Path("target.bin"));
        int index = 0;
        EXPECT_FALSE(doc->Logo->ImportFile(7, lines, index));
        // A refused set is still passed over to its END line, so a caller can go on with whatever
        // follows.
        EXPECT_EQ(index, lines.size() - 1);
        EXPECT_EQ(ReadFile(Path("target.bin")), old);
        // Nothing half-written is left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }
}

TEST_F(FileRecords, OpeningLineIsCheckedAsReceived)
{
    const QStringList good = SetOf(Bytes(10));
    // A wrong opening line is reported, yet the file is written if the rest holds good, and the
    // check goes on after the first fault, so both can be reported. Too few lines end the matter
    // at once: the ten bytes make a set of five, and three of those are not enough.
    const struct {
        const char *fWhat;
        QStringList fLines;
        QStringList fErrors;
        bool fWritten; // the data lines still decide
    } cases[] = {
        {"three lines", good.mid(0, 3), {"Illegal Disk File Source (too small)"}, false},
        {"wrong record type", QStringList{"301,BEGIN,7"} + good.mid(1),
         {"Illegal Disk File Source (wrong record type)"}, true},
        {"no BEGIN", QStringList{"300,START,7"} + good.mid(1), {"Illegal Disk File Source (no BEGIN record)"}, true},
        {"neither", QStringList{"[ 2 , 1 ]"} + good.mid(1),
         {"Illegal Disk File Source (wrong record type)", "Illegal Disk File Source (no BEGIN record)"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fWhat);
        doc->ErrorList()->Clear();
        // Removed before each case, so that its existence afterwards tells what this case did.
        QFile::remove(Path("target.bin"));
        EXPECT_EQ(doc->Logo->SaveDataFileAs(Path("target.bin"), c.fLines, false), c.fWritten);
        EXPECT_EQ(ErrorTexts(), c.fErrors);
        EXPECT_EQ(QFile::exists(Path("target.bin")), c.fWritten);
    }

    // Without a document the first problem is raised.
    auto loose = NewRoot<tBrelmDiskFile>(QStringLiteral("File"), nullptr);
    try {
        loose->SaveDataFileAs(Path("loose.bin"), good.mid(0, 3), false);
        ADD_FAILURE() << "not raised";
    } catch (const EKovError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Illegal Disk File Source (too small)"));
    }
    // The fault is raised before the file is made.
    EXPECT_FALSE(QFile::exists(Path("loose.bin")));
}

TEST_F(FileRecords, ImportWithoutEndRaisesAndWritesNothing)
{
    // Cut at the end of the lines, or followed by the next set before its closing line.
    const QStringList cut = SetOf(Bytes(60)).mid(0, 5);
    // Sixty bytes make six lines, two of them data, and cut lacks only the END. Data and sum are
    // complete, so it is the missing END that stops the import. In the second list the END of the
    // next set, for the same panel, must not be taken for the missing one.
    for (const QStringList &lines : {cut, cut + SetOf(Bytes(10))}) {
        doc->Logo->SetValue(Path("target.bin"));
        int index = 0;
        try {
            doc->Logo->ImportFile(7, lines, index);
            ADD_FAILURE() << "not raised";
        } catch (const EKovError &e) {
            // Raised even though there is a document, while faults in the content of a set go to
            // its error list.
            EXPECT_EQ(e.Message(), QStringLiteral("No 'END' record found"));
        }
        EXPECT_FALSE(QFile::exists(Path("target.bin")));
    }
}

TEST_F(FileRecords, StoredWindowsNameIsFoundBesideTheDocument)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Images")));
    const QString real = Path("Images/Logo.gif");
    ASSERT_TRUE(WriteFile(real, QByteArray("GIF89a")));
    // The stored name differs from the real one in its separator and its letter case. It is read
    // in as part of the document, so it reaches the logo in the Windows spelling.
    ASSERT_TRUE(doc->ReadLines({QStringLiteral("File Site"), QStringLiteral("  Logo = images\\LOGO.GIF"),
                                QStringLiteral("End File")}));

    EXPECT_TRUE(doc->Logo->FileExists());
    EXPECT_EQ(doc->Logo->PCFileName(), real);
    QStringList lines;
    doc->Logo->ExportFile(3, lines, QString(), false);
    // Six bytes fit in one data line, which with the four fixed lines makes five.
    ASSERT_EQ(lines.size(), 5);
    // Without a name of its own to send, the set takes the file's name as it is on disk, with no
    // folder and not in the stored spelling. The request below does the same, but a name passed in
    // is used as it stands.
    EXPECT_EQ(lines.at(1), QStringLiteral("300,1,\"Logo.gif\""));
    EXPECT_EQ(doc->Logo->ImportFileRequest(3), QStringLiteral("300,REQUEST,3,Logo.gif"));
    EXPECT_EQ(doc->Logo->ImportFileRequest(3, QStringLiteral("\\images\\logo.gif")),
              QStringLiteral("300,REQUEST,3,\\images\\logo.gif"));

    // Received data replaces that same file, not a second one in another letter case.
    EXPECT_TRUE(doc->Logo->SaveDataFile(tBrelmDiskFile::RecordLines(3, QStringLiteral("x"), Bytes(5))));
    // The name inside the set, "x", plays no part: the bytes go to the file the property refers
    // to.
    EXPECT_EQ(ReadFile(real), Bytes(5));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Images"))).entryList(QDir::Files), QStringList{"Logo.gif"});
}

TEST_F(FileRecords, MissingOrUnwritableFileIsReportedNotRaised)
{
    doc->Logo->SetValue(Path("absent.gif"));
    EXPECT_FALSE(doc->Logo->FileExists());
    QStringList lines{QStringLiteral("kept")};
    // A file that is not there adds no lines, and with false as the last argument the list keeps
    // what it held.
    doc->Logo->ExportFile(1, lines, QString(), false);
    EXPECT_EQ(lines, QStringList{"kept"});

    EXPECT_FALSE(doc->Logo->SaveDataFileAs(Path("no/such/folder/x.bin"),
                                           tBrelmDiskFile::RecordLines(1, QStringLiteral("x"), Bytes(3)), false));
    const QStringList errors = ErrorTexts();
    // One error in all, from the save: exporting the absent file added none.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Cannot write file \""))) << errors.first().toStdString();
}

// ---------------------------------------------------------------------------------
// Record 301

QString Windows1252High()
{
    // All 128 upper codes in one line, among them those whose Unicode value differs from the byte,
    // such as 0x80 for the euro sign.
    QByteArray bytes;
    for (int b = 128; b < 256; ++b)
        bytes.append(char(b));
    QStringDecoder decoder("windows-1252");
    return decoder(bytes);
}

// Keeps the lines that carry text; BEGIN, name, sum and END drop out, so the size of the result is
// the number of text lines sent.
QStringList SentTexts(const QStringList &pRecord)
{
    QStringList texts;
    for (const QString &line : pRecord)
        if (line.startsWith(QLatin1String("301,2,")))
            texts.append(line);
    return texts;
}

TEST(TextFileRecords, OneLineTextForPanelFive)
{
    tBrelmTempTextFile text;
    text.SetFileName(QStringLiteral("\\Client.txt"));
    text.Add(QStringLiteral("abc"));
    QStringList lines;
    text.ExportFile(5, lines, true, true);
    // A text line carries its index and its length before the text. The sum is 65535 + 97 + 98 +
    // 99 = 65829, less 65536, which is 293.
    EXPECT_EQ(lines, (QStringList{"301,BEGIN,5", "301,1,\"\\Client.txt\"", "301,2,0,3,\"abc\"", "301,3,293",
                                  "301,END,5"}));
    EXPECT_EQ(text.ImportFileRequest(5), QStringLiteral("301,REQUEST,5,\"\\Client.txt\""));

    tBrelmTempTextFile none;
    none.Add(QStringLiteral("no name, no record"));
    // Without a file name there is no record to write, but the list is still cleared of the lines
    // from the first export.
    none.ExportFile(5, lines, false, true);
    EXPECT_TRUE(lines.isEmpty());
}

TEST(TextFileRecords, AwkwardTextComesBackExactly)
{
    const QStringList cases[] = {
        {"He said \"stop\", then \"go\"", "\"", "\"\"", "a\",\"b", "ends with a quote\""},
        {",,,", "a, b, c,", ",leading comma"},
        {"-", "--a-b--", "co-operative - yes"},
        {"\ttab\t", "a\tb\t\tc"},
        {"  leading", "trailing  ", "   ", " both "},
        {"", "between empty lines", "", ""},
        {Windows1252High(), QStringLiteral("caf\u00e9 \u20ac5 \u00ab\u00bb")},
        {"Memo Notes", "  // \"quoted\", -x-\t", "not a memo line, kept apart", "End Memo"},
    };
    for (const QStringList &original : cases) {
        SCOPED_TRACE(TestSupport::Joined(original).toStdString());
        tBrelmTempTextFile text;
        text.SetFileName(QStringLiteral("\\SNotes.txt"));
        for (const QString &line : original)
            text.Add(line);
        // A line already there must survive: the last argument is false, so the set is appended,
        // and reading starts at index 1 behind it.
        QStringList lines{QStringLiteral("90,END,1")};
        text.ExportFile(2, lines, false, false);
        lines.append(QStringLiteral("2,BEGIN,2"));
        // Third from the end, as END and the foreign BEGIN follow the sum.
        EXPECT_EQ(lines.at(lines.size() - 3),
                  QStringLiteral("301,3,") + QString::number(tBrelmTempTextFile::Sum(original)));

        tBrelmTempTextFile back;
        // Must be gone afterwards: an import replaces the text and does not add to it.
        back.Add(QStringLiteral("old"));
        int index = 1;
        back.ImportFile(2, lines, index, false);
        EXPECT_EQ(back.Lines(), original);
        EXPECT_EQ(back.FileName(), QStringLiteral("\\SNotes.txt"));
        // Left on END, the last line but one, as one foreign line follows.
        EXPECT_EQ(index, lines.size() - 2);
    }
}

// A set cut short (by the next set or the end of the lines) leaves the file as it was: the
// next set is left to be read.
TEST(TextFileRecords, ASetWithoutEndChangesNothingAndStopsBeforeTheNextSet)
{
    tBrelmTempTextFile text;
    text.SetFileName(QStringLiteral("\\Client.txt"));
    text.Add(QStringLiteral("first"));
    QStringList lines;
    text.ExportFile(5, lines, false, true);
    lines.removeLast(); // no closing line
    // Index of the first line of the following set, now that the closing line in front of it is
    // gone.
    const int next = int(lines.size());
    lines += QStringList{"90,BEGIN,5", "90,0,\"not the text\"", "90,END,5"};
    tBrelmTempTextFile read;
    read.SetFileName(QStringLiteral("\\SNotes.txt"));
    read.Add(QStringLiteral("kept"));
    int index = 0;
    // Reports the cut with false, where ImportFile() of tBrelmDiskFile raises. Name and text are
    // both taken over only once END has been seen.
    EXPECT_FALSE(read.ImportFile(5, lines, index, false));
    EXPECT_EQ(read.Lines(), QStringList{"kept"});
    EXPECT_EQ(read.FileName(), QStringLiteral("\\SNotes.txt"));
    EXPECT_EQ(index, next - 1) << "the next set is left to be read";

    index = 0;
    EXPECT_FALSE(read.ImportFile(5, lines.mid(0, next), index, false));
    EXPECT_EQ(read.Lines(), QStringList{"kept"});
    // At the end of the lines the index is one past the last of them, whereas before another set
    // it rests on the last line that belongs to this one.
    EXPECT_EQ(index, next);

    // With the closing line put back, the very same lines are accepted, so nothing but its absence
    // caused the refusals above.
    lines.insert(next, QStringLiteral("301,END,5"));
    index = 0;
    EXPECT_TRUE(read.ImportFile(5, lines, index, false));
    EXPECT_EQ(read.Lines(), QStringList{"first"});
    EXPECT_EQ(read.FileName(), QStringLiteral("\\Client.txt"));
    EXPECT_EQ(index, next);
}

// The result is 360. If the euro sign were counted by its Unicode value 0x20AC, it would be 8596.
TEST(TextFileRecords, SumCountsWindows1252Codes)
{
    // 65535 + 0x80 (euro sign) + 0xE9, modulo 65536.
    EXPECT_EQ(tBrelmTempTextFile::Sum({QStringLiteral("\u20ac"), QStringLiteral("\u00e9")}),
              (65535 + 0x80 + 0xE9) % 65536);
}

TEST(TextFileRecords, LongMemoLinesAreWrappedAndJoinedAgain)
{
    const QString words =
        QStringLiteral("He said \"stop, now\" - then, after a co-operative\tpause, left;  two  blanks ");
    // Lines are cut at a blank, but not where the next piece would open with "//" or "End Memo",
    // which would read as a line of its own. In the second case the blank after the y's, at column
    // 194, stands right before "//", so the cut moves back to the one after the x's. Where no
    // blank will do, the line goes out whole and counts as one piece.
    const struct {
        const char *fWhat;
        QString fLine;
        int fPieces;
    } cases[] = {
        {"words with quotes, commas, hyphens and tabs", QStringLiteral("  // ") + words.repeated(6), 3},
        {"a cut before \"//\" would split the memo",
         QStringLiteral("// ") + QString(100, 'x') + QLatin1Char(' ') + QString(90, 'y') + QStringLiteral(" //") +
             QString(100, 'b'),
         2},
        {"a cut before \"End Memo\" would end it",
         QStringLiteral("//") + QString(191, 'c') + QStringLiteral(" End Memo"), 1},
        {"two blanks at the cut", QStringLiteral("// ") + QString(150, 'x') + QStringLiteral("  ") + QString(100, 'y'),
         2},
        {"250 characters without a blank", QStringLiteral("//") + QString(248, 'd'), 1},
        {"the cut at column 196", QStringLiteral("//") + QString(194, 'e') + QStringLiteral(" f"), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fWhat);
        for (const bool trim : {false, true}) {
            const QStringList original{QStringLiteral("Memo Site Notes"), QStringLiteral("  // short"), c.fLine,
                                       QStringLiteral("  // after"), QStringLiteral("End Memo")};
            tBrelmTempTextFile text;
            text.SetFileName(QStringLiteral("\\SNotes.txt"));
            for (const QString &line : original)
                text.Add(line);
            QStringList lines;
            text.ExportFile(1, lines, trim, true);
            const QStringList sent = SentTexts(lines);
            // Of the five lines only the middle one is wrapped; the other four go out as one each.
            // Three pieces therefore make seven lines.
            EXPECT_EQ(sent.size(), original.size() - 1 + c.fPieces);
            // A line without a usable cut is sent longer than the wrap column, so the width holds
            // only for lines that were cut.
            if (c.fPieces > 1) {
                for (const QString &line : sent)
                    EXPECT_LE(line.section(QLatin1Char(','), 3, 3).toInt(), tBrelmTempTextFile::cWrapColumn);
            }

            tBrelmTempTextFile back;
            int index = 0;
            back.ImportFile(1, lines, index, true);
            // Trimming takes the blanks at the ends of the original lines only. Those at a cut lie
            // inside a line and must come back, which is what the case with two blanks checks.
            QStringList expected = original;
            if (trim)
                for (QString &line : expected)
                    line = line.trimmed();
            EXPECT_EQ(back.Lines(), expected);
        }
    }
}

TEST(TextFileRecords, OnlyAMemoBlockIsJoined)
{
    // The fourth field is the length of the text, 6 for "  a = ". In a memo block a line that does
    // not open with "//" is joined to the one before; here the second and third lines have to stay
    // apart although joining is switched on.
    const QStringList received{"301,BEGIN,1",          "301,1,\"\\Client.txt\"", "301,2,0,11,\"Object Info\"",
                               "301,2,1,6,\"  a = \"", "301,2,2,4,\"rest\"",      "301,3,0",
                               "301,END,1"};
    tBrelmTempTextFile back;
    int index = 0;
    back.ImportFile(1, received, index, true);
    EXPECT_EQ(back.Lines(), (QStringList{"Object Info", "  a = ", "rest"}));
    EXPECT_EQ(index, received.size() - 1);

    // A length that does not match the text falls back to the field as split.
    index = 0;
    // These two lines have neither BEGIN nor a name, and still they replace the text read before.
    back.ImportFile(1, {"301,2,0,9,\"abc\"", "301,END,1"}, index, false);
    EXPECT_EQ(back.Lines(), QStringList{"abc"});
}

} // namespace
