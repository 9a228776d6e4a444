// The text conversions of the typed values, how they are written and read back, and that
// a value that does not read never stops a save.
#include "Platform/KovError.h"
#include "TypedModel.h"
#include "common/TestSupport.h"

#include "Lib/Property/TextFile.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Each test starts with a new document marked as unchanged, so a dirty flag seen later comes from
// what the test did.
class TypedValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc = NewRoot<tTypedDocument>();
        doc->SetIsDirty(false);
    }
    // The line the document writes for pObject.
    QString SavedLine(const tKovBaseProperty *pObject)
    {
        // Writes the whole document and takes the first line that starts with the name and " =".
        // The blank and equals sign keep "Picture" from matching a line for "Pictures".
        // Indentation and trailing blanks are trimmed, so expected lines must not end in a blank.
        const QStringList lines = doc->WriteToLines();
        for (const QString &line : lines)
            if (line.trimmed().startsWith(pObject->PropertyName() + QStringLiteral(" =")))
                return line.trimmed();
        return QStringLiteral("<none>");
    }
    tKovPtr<tTypedDocument> doc;
};

TEST_F(TypedValues, BooleanIsTrueOnlyForUpperCaseTrue)
{
    const struct {
        const char *Value;
        bool Expected;
    } cases[] = {{"TRUE", true}, {"true", false}, {"True", false}, {"FALSE", false}, {"", false}, {"1", false}};
    // Every text but the exact "TRUE" reads as false, the empty one and "1" included. None of them
    // raises, unlike the integer and date values below.
    for (const auto &c : cases) {
        doc->Flag->SetValue(QString::fromLatin1(c.Value));
        EXPECT_EQ(doc->Flag->ValueAsBool(), c.Expected) << c.Value;
    }
    doc->Flag->SetValueAsBool(true);
    EXPECT_EQ(doc->Flag->Value(), QStringLiteral("TRUE"));
    // Clear stores the text "FALSE" rather than leaving the value empty.
    doc->Flag->Clear();
    EXPECT_EQ(doc->Flag->Value(), QStringLiteral("FALSE"));
}

TEST_F(TypedValues, IntegerReadsDecimalTextAndWritesItsTextFormAsComment)
{
    // A comment with the number is written when the text reads but differs from the number's plain
    // form: "007" reads as 7 and gives "007// 7", while "5" needs none. The empty text reads as 0
    // and gives "// 0".
    const struct {
        const char *Value;
        std::optional<int> Expected; // none: the read raises
        const char *Line;            // what the document writes
    } cases[] = {
        {"", 0, "Count = // 0"},
        {"5", 5, "Count = 5"},
        {"0", 0, "Count = 0"},
        {"9999", 9999, "Count = 9999"},
        {"10000", 10000, "Count = 10000"},
        {"-12", -12, "Count = -12"},
        {"007", 7, "Count = 007// 7"},
        {"abc", std::nullopt, "Count = abc"},
        {"+5", 5, "Count = +5// 5"},
        {"1 2", std::nullopt, "Count = 1 2"},
        {"99999999999", std::nullopt, "Count = 99999999999"},
    };
    for (const auto &c : cases) {
        doc->Count->SetValue(QString::fromLatin1(c.Value));
        if (c.Expected) {
            EXPECT_EQ(doc->Count->ValueAsInt(), *c.Expected) << c.Value;
        } else {
            // The message has to quote the text as it was set, which EXPECT_THROW alone would not
            // check.
            try {
                doc->Count->ValueAsInt();
                ADD_FAILURE() << c.Value << " was read";
            } catch (const EKovError &e) {
                EXPECT_EQ(e.Message(), QLatin1Char('\'') + QString::fromLatin1(c.Value) +
                                           QStringLiteral("' is not a valid integer value"));
            }
        }
        // A value that does not read writes no comment, and the save goes on.
        EXPECT_EQ(SavedLine(doc->Count), QString::fromLatin1(c.Line));
    }
    // Count still holds the last row of the table, which does not read as an int. A comment set by
    // hand is written all the same, so this check depends on that row staying last.
    doc->Count->SetComment(QStringLiteral("kept"));
    EXPECT_EQ(SavedLine(doc->Count), QStringLiteral("Count = 99999999999// kept"));
}

TEST_F(TypedValues, IntegerLimitsAreNotAppliedToTheValue)
{
    // The limits are stored only: with a range of 1 to 10, setting 50 neither raises nor is cut to
    // 10.
    doc->Count->SetMinVal(1);
    doc->Count->SetMaxVal(10);
    doc->Count->SetValueAsInt(5);
    EXPECT_EQ(doc->Count->Value(), QStringLiteral("5"));
    doc->Count->SetValueAsInt(50);
    EXPECT_EQ(doc->Count->Value(), QStringLiteral("50"));
    EXPECT_EQ(doc->Count->ValueAsInt(), 50);
    // Setting an empty text this way stores "0", whereas SetValue keeps it empty, as the "// 0"
    // row of the test before shows.
    doc->Count->SetValueAsText(QString());
    EXPECT_EQ(doc->Count->Value(), QStringLiteral("0"));
    // Clear does more than reset the number: it also makes a hidden property visible again.
    doc->Count->SetVisible(false);
    doc->Count->Clear();
    EXPECT_TRUE(doc->Count->OwnVisibleFlag());
}

TEST_F(TypedValues, DateReadsDayMonthYearWithOptionalTime)
{
    // A year of two digits is placed in the current century. The integer division drops the last
    // two digits, so 2024 gives 2000 and "05/11/10" is expected in 2010. Taking it from today's
    // date keeps the row valid in a later century.
    const int thisCentury = QDate::currentDate().year() / 100 * 100;
    // The first two rows swap the same two numbers: "05/11/2023" is 5 November and "11/05/2023" is
    // 11 May. A reader that took the month first would fail both.
    const struct {
        const char *Value;
        QDateTime Expected; // invalid: the read raises
    } cases[] = {
        {"05/11/2023", QDateTime(QDate(2023, 11, 5), QTime(0, 0))},
        {"11/05/2023", QDateTime(QDate(2023, 5, 11), QTime(0, 0))},
        {"5/1/2024", QDateTime(QDate(2024, 1, 5), QTime(0, 0))},
        {" 05/11/2023 14:30:15 ", QDateTime(QDate(2023, 11, 5), QTime(14, 30, 15))},
        {"05/11/2023 14:30", QDateTime(QDate(2023, 11, 5), QTime(14, 30))},
        {"05/11/10", QDateTime(QDate(thisCentury + 10, 11, 5), QTime(0, 0))},
        {"31/02/2023", QDateTime()},
        {"2023-11-05", QDateTime()},
        {"05/11/2023 25:00", QDateTime()},
        {"05.11.2023", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto &c : cases) {
        doc->Date->SetValue(QString::fromLatin1(c.Value));
        // Rows with a valid date end here; the rest of the loop is for texts that have to raise.
        if (c.Expected.isValid()) {
            EXPECT_EQ(doc->Date->ValueAsDateTime(), c.Expected) << c.Value;
            continue;
        }
        try {
            doc->Date->ValueAsDateTime();
            ADD_FAILURE() << c.Value << " was read";
        } catch (const EKovError &e) {
            EXPECT_EQ(e.Message(), QLatin1Char('\'') + QString::fromLatin1(c.Value) +
                                       QStringLiteral("' is not a valid date and time"));
        }
        // The save still writes the text as it is.
        EXPECT_EQ(SavedLine(doc->Date), (QStringLiteral("Date = ") + QString::fromLatin1(c.Value)).trimmed());
    }
}

TEST_F(TypedValues, DateIsWrittenDateOnlyWhateverTheMachineLocale)
{
    // A QLocale made without arguments is a copy of the default, so this remembers the setting to
    // put back. It is restored before the checks, and a failed one cannot leave the United States
    // locale to other tests.
    const QLocale former;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    doc->Date->SetValueAsDateTime(QDateTime(QDate(2024, 3, 9), QTime(17, 45, 12)));
    QLocale::setDefault(former);
    EXPECT_EQ(doc->Date->Value(), QStringLiteral("09/03/2024"));
    // The time 17:45:12 was dropped on writing, so the value reads back as midnight.
    EXPECT_EQ(doc->Date->ValueAsDateTime(), QDateTime(QDate(2024, 3, 9), QTime(0, 0)));
    EXPECT_EQ(doc->Date->ValueAsDate(), QDate(2024, 3, 9));

    // Setting a time replaces the whole text, and the date held before is gone.
    doc->Date->SetValueAsTime(QTime(7, 5, 3));
    EXPECT_EQ(doc->Date->Value(), QStringLiteral("07:05:03"));
    EXPECT_EQ(doc->Date->ValueAsTime(), QTime(7, 5, 3));
    doc->Date->SetValue(QStringLiteral("7:05"));
    EXPECT_EQ(doc->Date->ValueAsTime(), QTime(7, 5));
    // A date without a time does not read as midnight here: asking it for a time raises.
    doc->Date->SetValue(QStringLiteral("09/03/2024"));
    EXPECT_THROW(doc->Date->ValueAsTime(), EKovError);

    // A cleared date reads as today, not as an invalid date.
    doc->Date->Clear();
    EXPECT_EQ(doc->Date->ValueAsDate(), QDate::currentDate());
}

TEST_F(TypedValues, RelativeFileIsWrittenRelativeToTheDocumentAndReadBackInFull)
{
    doc->SetFileName(QStringLiteral("/base/site/doc.brelm"));
    // Relative names count from the document's folder, /base/site. "/base/logo.gif" takes one step
    // up, "/other/x.bmp" takes two, to the root, before going down again. A name with a drive
    // letter is written in full.
    const struct {
        const char *Value;   // held while the document is open
        const char *Written; // in the document
    } cases[] = {
        {"/base/logo.gif", "../logo.gif"},
        {"/base/site/pics/a.bmp", "pics/a.bmp"},
        {"/other/x.bmp", "../../other/x.bmp"},
        {"C:/Pics/a.bmp", "C:/Pics/a.bmp"},
    };
    for (const auto &c : cases) {
        doc->Picture->SetValue(QString::fromLatin1(c.Value));
        EXPECT_EQ(SavedLine(doc->Picture), QStringLiteral("Picture = ") + QString::fromLatin1(c.Written));
        // Only the written line is relative. The value in the open document keeps its full path,
        // and writing must not leave the property dirty.
        EXPECT_EQ(doc->Picture->Value(), QString::fromLatin1(c.Value));
        EXPECT_FALSE(doc->Picture->IsDirty());

        auto copy = NewRoot<tTypedDocument>();
        // The file name has to be set before reading, since the stored name is completed from the
        // document's folder while it is read.
        copy->SetFileName(doc->FileName());
        EXPECT_TRUE(copy->ReadLines(doc->WriteToLines()));
        EXPECT_EQ(copy->Picture->Value(), QString::fromLatin1(c.Value));
        EXPECT_FALSE(copy->IsDirty());
    }
}

TEST_F(TypedValues, RelativeFileReadsStoredWindowsNames)
{
    // Backslashes become slashes and "." and ".." are resolved, so "..\logo.gif" in /base/site
    // gives /base/logo.gif. Full names change at most their slashes, and an empty name stays empty
    // instead of turning into the document's folder.
    const struct {
        const char *Stored;
        const char *Read;
    } cases[] = {
        {"pics\\a.bmp", "/base/site/pics/a.bmp"},
        {"..\\logo.gif", "/base/logo.gif"},
        {".\\a.bmp", "/base/site/a.bmp"},
        {"C:\\Pics\\a.bmp", "C:/Pics/a.bmp"},
        {"/abs/x.bmp", "/abs/x.bmp"},
        {"", ""},
    };
    for (const auto &c : cases) {
        auto copy = NewRoot<tTypedDocument>();
        copy->SetFileName(QStringLiteral("/base/site/doc.brelm"));
        copy->ReadLines({QStringLiteral("File Typed"), QStringLiteral("  Picture = ") + QString::fromLatin1(c.Stored),
                         QStringLiteral("End File")});
        EXPECT_EQ(copy->Picture->Value(), QString::fromLatin1(c.Read)) << c.Stored;
    }
}

TEST_F(TypedValues, RelativeFileFollowsTheFileThatIsSavedAsAndLoaded)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The temporary folder may be reached through a symbolic link; its canonical path keeps such a
    // link from upsetting the comparisons below.
    const QString base = QDir(root.path()).canonicalPath();
    // The second folder lies one level deeper than the first, so the same picture needs "../" from
    // one and "../../" from the other.
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("site")) && QDir(base).mkpath(QStringLiteral("other/deeper")));
    const QString first = base + QStringLiteral("/site/doc.brelm");
    const QString second = base + QStringLiteral("/other/deeper/doc.brelm");
    doc->Picture->SetValue(base + QStringLiteral("/logo.gif"));

    // Reads the line from the file on disk, so the check sees what was stored and not what the
    // document holds. With no match indexOf gives -1, for which value returns an empty text, and
    // the comparison fails without reading out of range.
    auto writtenLine = [](const QString &pFile) {
        QStringList lines;
        TextFile::ReadLines(pFile, lines);
        return lines.value(lines.indexOf(QRegularExpression(QStringLiteral("^  Picture = .*"))));
    };
    ASSERT_TRUE(doc->SaveAs(first, false));
    EXPECT_EQ(writtenLine(first), QStringLiteral("  Picture = ../logo.gif"));
    // Saved elsewhere: relative to the new file, not to the one the document came from.
    ASSERT_TRUE(doc->SaveAs(second, false));
    EXPECT_EQ(writtenLine(second), QStringLiteral("  Picture = ../../logo.gif"));

    // No file name is set here: Load has to complete the path from the name of the file it is
    // given.
    auto copy = NewRoot<tTypedDocument>();
    ASSERT_TRUE(copy->Load(second));
    EXPECT_EQ(copy->Picture->Value(), base + QStringLiteral("/logo.gif"));
}

TEST_F(TypedValues, RelativeFileWithoutDocumentFileNameIsWrittenAsItIs)
{
    doc->Picture->SetValue(QStringLiteral("/base/logo.gif"));
    EXPECT_EQ(SavedLine(doc->Picture), QStringLiteral("Picture = /base/logo.gif"));
    auto copy = NewRoot<tTypedDocument>();
    // With no document folder to start from, the name stays relative and only its backslash is
    // turned.
    copy->ReadLines({QStringLiteral("File Typed"), QStringLiteral("  Picture = pics\\a.bmp"), QStringLiteral("End File")});
    EXPECT_EQ(copy->Picture->Value(), QStringLiteral("pics/a.bmp"));
}

TEST_F(TypedValues, RelativeFileListKeepsItsElementsRelative)
{
    doc->SetFileName(QStringLiteral("/base/site/doc.brelm"));
    doc->Pictures->AddNewChild()->SetValue(QStringLiteral("/base/site/a.bmp"));
    doc->Pictures->AddNewChild()->SetValue(QStringLiteral("/base/b.bmp"));
    const QStringList written = doc->WriteToLines();
    // The number in the line counts from 0, so Item( 1 ) is the second element added. It is
    // written relative to the document, like a single file value.
    EXPECT_TRUE(written.contains(QStringLiteral("      Item( 1 ) = ../b.bmp"))) << TestSupport::Joined(written).toStdString();

    auto copy = NewRoot<tTypedDocument>();
    copy->SetFileName(doc->FileName());
    EXPECT_TRUE(copy->ReadLines(written));
    EXPECT_EQ(copy->ErrorList()->Count(), 0);
    ASSERT_EQ(copy->Pictures->ItemCount(), 2);
    EXPECT_EQ(copy->Pictures->Item(0)->Value(), QStringLiteral("/base/site/a.bmp"));
    EXPECT_EQ(copy->Pictures->Item(1)->Value(), QStringLiteral("/base/b.bmp"));
}

TEST_F(TypedValues, PasswordTextIsMaskedInListings)
{
    // The first listing shows the value in plain text, which proves that it would appear if the
    // password setting did not hide it.
    doc->Name->SetValue(QStringLiteral("1234"));
    QStringList listing;
    doc->Name->ListIfDirty(listing, 0);
    EXPECT_TRUE(listing.value(0).contains(QStringLiteral("= 1234")));
    doc->Name->SetPasswordEdit(true);
    EXPECT_TRUE(doc->Name->IsSecret());
    // Emptied so that the first line checked below comes from the second listing.
    listing.clear();
    doc->Name->ListIfDirty(listing, 0);
    EXPECT_FALSE(listing.value(0).contains(QStringLiteral("1234"))) << listing.value(0).toStdString();
}

} // namespace
