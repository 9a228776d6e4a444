// Writing and reading the indented text format through a small document model.
#include "Lib/Property/TextFile.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/KovError.h"
#include "TestModel.h"
#include "common/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using TestSupport::Lines;

namespace {

tKovPtr<tTestDocument> FilledDocument()
{
    auto doc = NewRoot<tTestDocument>();
    doc->Name->SetValue(QStringLiteral("Alpha"));
    doc->Name->SetComment(QStringLiteral("greeting"));
    doc->Port->SetValue(QStringLiteral("COM3"));
    doc->Notes->AssignFrom({QStringLiteral("first line"), QStringLiteral("   indented")});
    doc->Inner->SetValue(QStringLiteral("head"));
    doc->Inner->Level->SetValue(QStringLiteral("2"));
    doc->Inner->Deep->X->SetValue(QStringLiteral("y = z"));
    doc->Inner->SetActiveChild(1);
    doc->Entries->SetMax(1);
    static_cast<tTestEntry *>(doc->Entries->GetItem(0))->Value->SetValue(QStringLiteral("a"));
    static_cast<tTestEntry *>(doc->Entries->GetItem(1))->Value->SetValue(QStringLiteral("b"));
    doc->Entries->SetActiveChild(0);
    return doc;
}

const char *const kLongFormat = R"(File Test
  Name = Alpha// greeting
  Port( 3 ) = COM3
  Memo Notes
    // first line
    //    indented
  End Memo
  Object Inner = head
    Active Child = 1
    Level = 2
    Object Deep
      X = y = z
    End Object
  End Object
  ObjectArray Entries
    Active Child = 0
    Max = 1
    Object Item( 0 )
      Value = a
    End Object
    Object Item( 1 )
      Value = b
    End Object
  End ObjectArray
End File
)";

TEST(DocumentFormat, WritesTheLongFormat)
{
    auto doc = FilledDocument();
    EXPECT_EQ(doc->WriteToLines(), Lines(QString::fromUtf8(kLongFormat)));
    EXPECT_FALSE(doc->IsDirty());
    EXPECT_FALSE(doc->Inner->Deep->X->IsDirty());
}

TEST(DocumentFormat, RoundTripsInLongAndShortFormat)
{
    for (bool shortFormat : {false, true}) {
        auto doc = FilledDocument();
        doc->Name->SetComment(QString()); // comments are written from the objects, never read back
        doc->SetShortFormat(shortFormat);
        const QStringList written = doc->WriteToLines();

        auto copy = NewRoot<tTestDocument>();
        copy->SetShortFormat(shortFormat);
        copy->ReadLines(written);
        const int warnings = shortFormat ? 1 : 0;
        EXPECT_EQ(copy->ErrorList()->Count(), warnings) << "short format " << shortFormat;
        EXPECT_EQ(copy->WriteToLines(), written) << "short format " << shortFormat;
        EXPECT_EQ(copy->Notes->Lines(), (QStringList{QStringLiteral("first line"), QStringLiteral("   indented")}));
        EXPECT_EQ(copy->Inner->ActiveChild(), 1);
        EXPECT_EQ(copy->Entries->Max(), 1);
        EXPECT_FALSE(copy->IsDirty());
    }
    auto shortDoc = FilledDocument();
    shortDoc->SetShortFormat(true);
    const QStringList shortLines = shortDoc->WriteToLines();
    EXPECT_EQ(shortLines.first(), QStringLiteral("Test"));
    EXPECT_TRUE(shortLines.contains(QStringLiteral("  Inner = head")));
    EXPECT_TRUE(shortLines.contains(QStringLiteral("  End Object")));
}

TEST(DocumentFormat, FileRoundTripKeepsWindows1252AndCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("site.brelm"));
    auto doc = FilledDocument();
    // A character outside the code page is written as "?"; a no-break space at the end
    // of a value is text, not a blank of the format.
    doc->Name->SetValue(QString::fromUtf8("Caf\u00e9 \u20ac \u4e2d \U0001F600 x\u00a0"));
    QStringList shown;
    ExceptionBoundary::SetMessageSink([&](const QString &pMessage) { shown << pMessage; });
    ASSERT_TRUE(doc->SaveAs(path, false));
    ExceptionBoundary::SetMessageSink({});
    ASSERT_EQ(shown.size(), 1); // the save says which characters became "?"
    EXPECT_TRUE(shown[0].contains(QString::fromUtf8("\u4e2d\U0001F600"))) << shown[0].toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains("  Name = Caf\xE9 \x80 ? ? x\xA0// greeting\r\n"));
    EXPECT_FALSE(bytes.contains('\x1A'));
    EXPECT_TRUE(bytes.startsWith("File Test\r\n  Name"));

    auto copy = NewRoot<tTestDocument>();
    EXPECT_TRUE(copy->Load(path));
    EXPECT_EQ(copy->Name->Value(), QString::fromUtf8("Caf\u00e9 \u20ac ? ? x\u00a0"));
}

// A block that hands a line of its own over as a text before its children's lines.
class tNotedBlock : public tKovCompoundProperty {
public:
    using tKovCompoundProperty::tKovCompoundProperty;

protected:
    void SaveOthers(QStringList &pSaveFile, int pIndent) override
    {
        pSaveFile.append(QString(pIndent, QLatin1Char(' ')) + QStringLiteral("Note = handed over"));
        tKovCompoundProperty::SaveOthers(pSaveFile, pIndent);
    }
};

// A save writes most lines straight into the file as they are made, and the lines some
// objects hand over as texts (memos, a block's own lines) in between: the file is the
// document's lines in their order, across many pieces, with characters outside the code
// page as "?".
TEST(DocumentFormat, ASavedFileIsTheDocumentsLinesEncoded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.brelm"));
    auto doc = FilledDocument();
    auto *noted = NewChild<tNotedBlock>(QStringLiteral("Noted"), doc.get());
    NewChild<tKovSimpleProperty>(QStringLiteral("After"), noted)->SetValue(QStringLiteral("the note"));
    doc->Entries->SetMax(3999);
    for (int i = 0; i <= doc->Entries->Max(); ++i)
        static_cast<tTestEntry *>(doc->Entries->GetItem(i))
            ->Value->SetValue(QString::fromUtf8("v%1 é€中😀 %2").arg(i).arg(QString(i % 50, u'x')));
    doc->Notes->AssignFrom({QString::fromUtf8("note 😀"), QStringLiteral("second")});
    ExceptionBoundary::SetMessageSink([](const QString &) {});
    ASSERT_TRUE(doc->SaveAs(path, false));
    ExceptionBoundary::SetMessageSink({});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    const QStringList lines = doc->WriteToLines();
    ASSERT_GT(saved.size(), 4 * 64 * 1024);
    EXPECT_TRUE(saved == TextFile::Encode(lines));
    EXPECT_TRUE(saved.contains("  Object Noted\r\n    Note = handed over\r\n    After = the note\r\n  End Object\r\n"));
    EXPECT_TRUE(saved.contains("\r\n      Value = v3999 \xE9\x80?? xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\r\n"));
}

// Runs of ASCII are encoded several units at a time: a character outside ASCII at any place
// within or after such a run, a pair of UTF-16 units and a lone half of one come out as the
// code page has them, whether the line is encoded on its own or saved as a value.
TEST(DocumentFormat, EveryPlaceOfACharacterOutsideAsciiEncodesAlike)
{
    struct tSpecial {
        QString Text;
        QByteArray Bytes;
    };
    const std::vector<tSpecial> specials{{QString::fromUtf8("\u00e9"), "\xE9"},
                                         {QString::fromUtf8("\u20ac"), "\x80"},
                                         {QString(QChar(0x80)), "?"}, // a control; its byte is the euro sign
                                         {QString::fromUtf8("\u4e2d"), "?"},
                                         {QString::fromUtf8("\U0001F600"), "?"},
                                         {QString(QChar(0xD83D)), "?"},
                                         {QString(QChar(0xDE00)), "?"}};
    QTemporaryDir dir;
    // A saved character outside the code page is reported; the report is not under test.
    ExceptionBoundary::SetMessageSink([](const QString &) {});
    for (const tSpecial &special : specials)
        for (int before = 0; before <= 17; ++before)
            for (int after = 0; after <= 5; ++after) {
                const QString text = QString(before, u'a') + special.Text + QString(after, u'b');
                const QByteArray bytes = QByteArray(before, 'a') + special.Bytes + QByteArray(after, 'b');
                EXPECT_EQ(TextFile::Encode({text}), bytes + "\r\n") << before << " " << after;
                auto doc = NewRoot<tTestDocument>();
                doc->Name->SetValue(text);
                const QString path = dir.filePath(QStringLiteral("one.brelm"));
                ASSERT_TRUE(doc->SaveAs(path, false));
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_TRUE(file.readAll().contains("= " + bytes + "\r\n")) << before << " " << after;
            }
    ExceptionBoundary::SetMessageSink({});
}

TEST(DocumentFormat, AMissingCodePageConverterIsAnError)
{
    EXPECT_THROW(TextFile::EncodeAs({QStringLiteral("a")}, "no-such-code-page"), EKovError);
    EXPECT_THROW(TextFile::DecodeAs(QByteArray("a"), "no-such-code-page"), EKovError);
}

TEST(DocumentFormat, ReadsUtf8AndUtf16WithByteOrderMark)
{
    EXPECT_EQ(TextFile::Decode(QByteArray("\xEF\xBB\xBF") + QByteArray("\xE2\x82\xAC")), QString::fromUtf8("\u20ac"));
    EXPECT_EQ(TextFile::Decode(QByteArray("\x80")), QString::fromUtf8("\u20ac"));
    const QByteArray little("\xFF\xFE" "A\0\xAC\x20\r\0\n\0" "\x3D\xD8\x00\xDE", 14);
    const QByteArray big("\xFE\xFF" "\0A\x20\xAC\0\r\0\n" "\xD8\x3D\xDE\x00", 14);
    for (const QByteArray &bytes : {little, big})
        EXPECT_EQ(TextFile::SplitLines(TextFile::Decode(bytes)),
                  (QStringList{QString::fromUtf8("A\u20ac"), QString::fromUtf8("\U0001F600")}));
    EXPECT_EQ(TextFile::SplitLines(QStringLiteral("a\r\nb\nc\rd\r\n")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
}

// Documents are read and written a piece at a time: whatever falls on the edge between two
// pieces (a CR LF cut in two, a line longer than a piece, a final line without its end)
// reads as the whole file decoded at once, each line without the format's blanks (7 and 32)
// at either end, and the file is written as the lines encoded at once.
TEST(DocumentFormat, LinesAcrossThePiecesOfAFileReadAndWriteAsAWhole)
{
    const auto reference = [](const QByteArray &pBytes) {
        QStringList lines = TextFile::SplitLines(TextFile::Decode(pBytes));
        for (QString &line : lines) {
            qsizetype first = 0, last = line.size();
            while (first < last && (line[first] == u' ' || line[first] == u'\a'))
                ++first;
            while (last > first && (line[last - 1] == u' ' || line[last - 1] == u'\a'))
                --last;
            line = line.sliced(first, last - first);
        }
        return lines;
    };
    // Lines of every length up to a few hundred bytes with every kind of end, blanks
    // at their ends and characters above 127 (a no-break space among them, which is text).
    quint32 seed = 12345;
    const auto next = [&seed](quint32 pBelow) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % pBelow;
    };
    const char kChars[] = {'a', 'Z', ' ', '\a', '=', '\xA0', '\x80', '\xE9', '(', ')'};
    const char *const kEnds[] = {"\r\n", "\n", "\r"};
    QByteArray mixed;
    while (mixed.size() < 300000) {
        const quint32 length = next(5) == 0 ? 0 : next(300);
        for (quint32 i = 0; i < length; ++i)
            mixed += kChars[next(sizeof kChars)];
        mixed += kEnds[next(3)];
    }
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    std::vector<Case> cases;
    // A CR LF that starts or ends at the edge of a piece, or straddles it.
    for (qsizetype crAt : {65534, 65535, 65536, 131071})
        cases.push_back({"CR LF on an edge", QByteArray(crAt, 'x') + "\r\n  next \a\r\n" + mixed});
    cases.push_back({"CR at the end of a piece, no LF", QByteArray(65535, 'x') + "\rnext\r\n" + mixed});
    cases.push_back({"a line of several pieces", mixed.left(1000) + QByteArray(200000, 'L') + "\r\n" + mixed});
    cases.push_back({"a last line without its end", mixed + QByteArray(70000, 'e') + "  "});
    cases.push_back({"one line without any end", QByteArray(150000, 'o')});
    cases.push_back({"a marked UTF-8 file", "\xEF\xBB\xBF" + QByteArray(65534, 'x') + " \xE2\x82\xAC\r\n" + mixed});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pieces.txt"));
    for (const Case &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(c.bytes), c.bytes.size());
        file.close();

        QStringList read;
        ASSERT_TRUE(TextFile::ReadDocumentLines(path, read)) << c.what;
        const QStringList expected = reference(c.bytes);
        ASSERT_EQ(read.size(), expected.size()) << c.what;
        for (qsizetype i = 0; i < read.size(); ++i)
            ASSERT_EQ(read[i], expected[i]) << c.what << ", line " << i;

        const QString copy = dir.filePath(QStringLiteral("copy.txt"));
        ASSERT_TRUE(TextFile::WriteLines(copy, read)) << c.what;
        QFile written(copy);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll() == TextFile::Encode(read)) << c.what;
    }
}

// ---------------------------------------------------------------------------------
// The reader's messages

struct ReadCase {
    const char *name;
    const char *text;
    bool ok;
    std::vector<std::tuple<tErrorSeverity, int, const char *>> entries;
};

class ReaderMessages : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReaderMessages, RecordsTheRightEntries)
{
    const ReadCase &c = GetParam();
    auto doc = NewRoot<tTestDocument>();
    const bool ok = doc->ReadLines(Lines(QString::fromUtf8(c.text)));
    EXPECT_EQ(ok, c.ok);
    tErrorList *errors = doc->ErrorList();
    ASSERT_EQ(errors->Count(), int(c.entries.size()));
    for (int i = 0; i < errors->Count(); ++i) {
        EXPECT_EQ(errors->GetError(i)->Severity(), std::get<0>(c.entries[size_t(i)])) << i;
        EXPECT_EQ(errors->GetError(i)->ErrorLine(), std::get<1>(c.entries[size_t(i)])) << i;
        EXPECT_EQ(errors->GetError(i)->ErrorText(), QString::fromUtf8(std::get<2>(c.entries[size_t(i)]))) << i;
    }
    EXPECT_FALSE(doc->IsDirty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderMessages,
    ::testing::Values(
        ReadCase{"Empty", "", false, {{es_Default, 0, "Empty File"}}},
        ReadCase{"Clean", "File Test\n  Name = x\nEnd File\n", true, {}},
        ReadCase{"FirstLineGarbled", "File( Test = \n  Name = x\nEnd File\n", true, {{es_Default, 1, "Syntax Error"}}},
        ReadCase{"ShortFormat", "Test\nEnd File\n", true,
                 {{es_Default, 1, "Warning - Short format. May not be backwards compatible"}}},
        ReadCase{"WrongFile", "File Other\n  Name = x\nEnd File\n", false, {{es_Default, 1, "Error - wrong file"}}},
        ReadCase{"UnknownValue", "File Test\n  Bogus( 2 ) = 1\n  Name = x\nEnd File\n", false,
                 {{es_Default, 2, "Unexpected \"Bogus( 2 )\""}}},
        ReadCase{"UnknownBlock",
                 "File Test\n  Object Bogus\n    Object Nested\n    End Object\n    X = 1\n  End Object\n  Name = x\nEnd File\n",
                 false, {{es_Default, 2, "Unexpected \"Object Bogus\""}}},
        // A model's own block keyword: no generic object stands for it, yet it is skipped whole.
        ReadCase{"UnknownTreeBlock",
                 "File Test\n  CETree Bogus( 1 )\n    Name = y\n    CETree Nested( 1 )\n    End CETree\n"
                 "  End CETree\n  Name = x\nEnd File\n",
                 false, {{es_Default, 2, "Unexpected \"CETree Bogus( 1 )\""}}},
        ReadCase{"GarbledLineInBlock", "File Test\n  Object Inner\n    X( a = b\n    Level = 1\n  End Object\nEnd File\n",
                 false, {{es_Default, 3, "Syntax error"}}},
        ReadCase{"Truncated", "File Test\n  Object Inner\n    Level = 1\n", false,
                 {{es_Error, 3, "Unexpected end of file"}, {es_Error, 3, "Unexpected end of file"}}},
        ReadCase{"TruncatedInArraySettings", "File Test\n  ObjectArray Entries\n    Max = 1\n", false,
                 {{es_Error, 3, "Unexpected end of file"}, {es_Error, 3, "Unexpected end of file"}}},
        ReadCase{"TruncatedInMemo", "File Test\n  Memo Notes\n    // a\n", false,
                 {{es_Error, 3, "Unexpected end of file"}, {es_Error, 3, "Unexpected end of file"}}},
        ReadCase{"BadActiveChild", "File Test\n  Object Inner\n    Active Child = x\n  End Object\nEnd File\n", true,
                 {{es_Default, 3, "Syntax error"}}},
        ReadCase{"BadMax", "File Test\n  ObjectArray Entries\n    Max = many\n  End ObjectArray\nEnd File\n", true,
                 {{es_Default, 3, "Syntax error"}}},
        ReadCase{"MaxAboveLimit", "File Test\n  ObjectArray Entries\n    Max = 4000000000\n  End ObjectArray\nEnd File\n", true,
                 {{es_Error, 3, "Max = 4000000000 is above the limit of 10"}}},
        ReadCase{"ArrayWithoutMax",
                 "File Test\n  ObjectArray Entries\n    Object Item( 0 )\n      Value = a\n    End Object\n  End ObjectArray\nEnd File\n",
                 true, {{es_Default, 6, "Warning - array size not specified. Will be calculated"}}}),
    [](const ::testing::TestParamInfo<ReadCase> &info) { return std::string(info.param.name); });

TEST(DocumentFormat, UnknownLinesAreNotWrittenBack)
{
    auto doc = NewRoot<tTestDocument>();
    doc->ReadLines(Lines(QStringLiteral(
        "File Test\n  Object Bogus\n    X = 1\n  End Object\n  Stray = 5\n  Name = kept\nEnd File\n")));
    EXPECT_EQ(doc->Name->Value(), QStringLiteral("kept"));
    const QStringList written = doc->WriteToLines();
    EXPECT_FALSE(written.join('\n').contains(QStringLiteral("Bogus")));
    EXPECT_FALSE(written.join('\n').contains(QStringLiteral("Stray")));
}

// A line nothing knows is reported at every read of it, also when the document read it
// before; and a read lists its own problems only, none of an earlier file.
TEST(DocumentFormat, EachReadListsItsOwnProblemsOnly)
{
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.txt"));
    const QString clean = dir.filePath(QStringLiteral("clean.txt"));
    ASSERT_TRUE(TextFile::WriteLines(broken, Lines(QStringLiteral("File Test\n  Stray = 5\n  Object Bogus\n    X = 1\n"
                                                                    "  End Object\n  Name = kept\nEnd File\n"))));
    ASSERT_TRUE(TextFile::WriteLines(clean, Lines(QStringLiteral("File Test\n  Name = clean\nEnd File\n"))));
    auto doc = NewRoot<tTestDocument>();
    const auto texts = [&] {
        QStringList found;
        for (int i = 0; i < doc->ErrorList()->Count(); ++i)
            found.append(doc->ErrorList()->GetError(i)->ErrorText());
        return found;
    };
    const QStringList unknown{QStringLiteral("Unexpected \"Stray\""), QStringLiteral("Unexpected \"Object Bogus\"")};
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        doc->Load(broken);
        EXPECT_EQ(texts(), unknown);
        EXPECT_EQ(doc->Name->Value(), QStringLiteral("kept"));
        doc->Load(clean);
        EXPECT_EQ(texts(), QStringList());
        EXPECT_EQ(doc->Name->Value(), QStringLiteral("clean"));
    }
}

TEST(DocumentFormat, ArrayMaxCreatesEntriesAndLinesFillThem)
{
    auto doc = NewRoot<tTestDocument>();
    ASSERT_TRUE(doc->ReadLines(Lines(QStringLiteral(
        "File Test\n  ObjectArray Entries\n    Max = 2\n    Object Item( 1 )\n      Value = one\n    End Object\n"
        "    Item( 2 )\n      Value = two\n    End Object\n  End ObjectArray\nEnd File\n"))));
    ASSERT_EQ(doc->Entries->Max(), 2);
    EXPECT_EQ(static_cast<tTestEntry *>(doc->Entries->GetItem(1))->Value->Value(), QStringLiteral("one"));
    EXPECT_EQ(static_cast<tTestEntry *>(doc->Entries->GetItem(2))->Value->Value(), QStringLiteral("two"));
}

TEST(DocumentFormat, DocumentWithoutNameTakesTheNameOfItsFile)
{
    auto root = NewRoot<tKovFileProperty>(QString());
    root->ReadLines(Lines(QStringLiteral("File Loose\n  Value( 1 ) = v\nEnd File\n")));
    EXPECT_EQ(root->PropertyName(), QStringLiteral("Loose"));
}

} // namespace

namespace {

// A value that refuses some texts, as typed values do.
class tPickyValue : public tKovSimpleProperty {
public:
    using tKovSimpleProperty::tKovSimpleProperty;
    void SetValue(const QString &pValue) override
    {
        if (pValue == QLatin1String("bad"))
            throw EKovError(QStringLiteral("'bad' is not a valid value"));
        tKovSimpleProperty::SetValue(pValue);
    }
};

class tPickyDocument : public tKovFileProperty {
public:
    tPickyDocument() : tKovFileProperty(QStringLiteral("Test"))
    {
        Picky = NewChild<tPickyValue>(QStringLiteral("Picky"), this);
        After = NewChild<tKovSimpleProperty>(QStringLiteral("After"), this);
    }
    tPickyValue *Picky;
    tKovSimpleProperty *After;
};

TEST(DocumentFormat, AValueThatRefusesItsTextIsReportedAndTheReadGoesOn)
{
    auto doc = NewRoot<tPickyDocument>();
    EXPECT_FALSE(doc->ReadLines(Lines(QStringLiteral("File Test\n  Picky = bad\n  After = read\nEnd File\n"))));
    EXPECT_EQ(doc->After->Value(), QStringLiteral("read"));
    ASSERT_EQ(doc->ErrorList()->Count(), 1);
    EXPECT_EQ(doc->ErrorList()->GetError(0)->ErrorLine(), 2);
    EXPECT_EQ(doc->ErrorList()->GetError(0)->ErrorText(), QStringLiteral("'bad' is not a valid value"));
}

// Whatever text a value, a block's value or a memo line holds, the saved document read and
// saved again gives the same bytes: a save writes each text as a read gives it back (a value
// without the format's blanks at its ends and cut at "//", a memo line without blanks at its
// end, a line break inside as a blank); other white space and a memo's leading blanks are text.
struct HeldText {
    const char *name;
    QString text;
    QString value; // what a read gives of it as a value
    QString memo;  // and as a memo line
};

void PrintTo(const HeldText &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class DocumentText : public ::testing::TestWithParam<HeldText> {
protected:
    static QByteArray FileBytes(const QString &pFileName)
    {
        QFile file(pFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_P(DocumentText, ReadsBackAsWrittenAndSavesTheSameBytesAgain)
{
    const HeldText &c = GetParam();
    QTemporaryDir dir;
    QStringList shown;
    ExceptionBoundary::SetMessageSink([&](const QString &pMessage) { shown << pMessage; });
    auto doc = FilledDocument();
    doc->Name->SetComment(QString());
    doc->Name->SetValue(c.text);
    doc->Port->SetValue(c.text);
    doc->Inner->SetValue(c.text);
    doc->Notes->AssignFrom({c.text, QStringLiteral("after")});
    const QString first = dir.filePath(QStringLiteral("First.brelm"));
    ASSERT_TRUE(doc->SaveAs(first, false));

    auto copy = NewRoot<tTestDocument>();
    ASSERT_TRUE(copy->Load(first));
    EXPECT_EQ(copy->ErrorList()->Count(), 0);
    EXPECT_EQ(copy->Name->Value(), c.value);
    EXPECT_EQ(copy->Port->Value(), c.value);
    EXPECT_EQ(copy->Inner->Value(), c.value);
    EXPECT_EQ(copy->Notes->Lines(), (QStringList{c.memo, QStringLiteral("after")}));
    const QString second = dir.filePath(QStringLiteral("Second.brelm"));
    ASSERT_TRUE(copy->SaveAs(second, false));
    ExceptionBoundary::SetMessageSink({});
    EXPECT_EQ(FileBytes(second).toStdString(), FileBytes(first).toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DocumentText,
    ::testing::Values(HeldText{"BlankAtTheEnd", QStringLiteral("2 - "), QStringLiteral("2 -"), QStringLiteral("2 -")},
                      HeldText{"BlanksAtTheStart", QStringLiteral("  lead"), QStringLiteral("lead"), QStringLiteral("  lead")},
                      HeldText{"BlanksInside", QStringLiteral("mid  dle"), QStringLiteral("mid  dle"), QStringLiteral("mid  dle")},
                      HeldText{"OnlyBlanks", QStringLiteral("   "), QString(), QString()},
                      HeldText{"BellsAtTheEnds", QStringLiteral("\abell\a"), QStringLiteral("bell"), QStringLiteral("\abell")},
                      HeldText{"LineBreaksInside", QStringLiteral("a\r\nb\nc"), QStringLiteral("a  b c"), QStringLiteral("a  b c")},
                      HeldText{"LineBreakAtTheEnd", QStringLiteral("end\r\n"), QStringLiteral("end"), QStringLiteral("end")},
                      HeldText{"CommentMarker", QStringLiteral("cut // here"), QStringLiteral("cut"), QStringLiteral("cut // here")},
                      HeldText{"TabAndNoBreakSpaceAtTheEnd", QStringLiteral("tab\t\u00a0"), QStringLiteral("tab\t\u00a0"),
                               QStringLiteral("tab\t\u00a0")}),
    [](const ::testing::TestParamInfo<HeldText> &pInfo) { return std::string(pInfo.param.name); });

} // namespace
