// Captions: one copy of each text, found again by the address of the characters asked with,
// which must never stand for a text other than the one they hold now. Numbers read directly.
// Repeated texts: while a document is read, a value that comes again is the copy made the
// first time.
#include "Lib/Property/FileProperty.h"
#include "Lib/Property/SharedTexts.h"
#include "TestModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Captions, EachTextIsOneCopyHoweverItIsAskedFor)
{
    const QString &literal = SharedTexts::Caption(QStringLiteral("Pointer Type"));
    QString built = QStringLiteral("Pointer");
    built += QStringLiteral(" Type");
    EXPECT_EQ(&SharedTexts::Caption(built), &literal);
    EXPECT_EQ(&SharedTexts::Caption(QStringLiteral("Pointer Type")), &literal);
    EXPECT_EQ(literal, QStringLiteral("Pointer Type"));
    EXPECT_NE(&SharedTexts::Caption(QStringLiteral("Pointer type")), &literal) << "letter case counts";
}

// A buffer written over in place keeps its address while its text changes: the caption it
// gets is that of the text it holds now, also when captions are asked for by the thousand.
TEST(Captions, ABufferWrittenOverGivesTheCaptionOfWhatItHoldsNow)
{
    QString buffer = QStringLiteral("Caption 0000");
    buffer.detach();
    const QChar *address = buffer.constData();
    for (int i = 0; i < 2000; ++i) {
        const QString text = QStringLiteral("Caption %1").arg(i, 4, 10, QLatin1Char('0'));
        // Kept from another copy, so that the buffer is never shared and stays where it is.
        const QString &kept = SharedTexts::Caption(text);
        for (int d = 8; d < 12; ++d)
            buffer[d] = text[d];
        ASSERT_EQ(buffer.constData(), address);
        ASSERT_EQ(&SharedTexts::Caption(buffer), &kept) << i;
        ASSERT_EQ(kept, text);
    }
}

// Numbers in records and documents are read directly in their plain form; every text reads
// as QString::toInt reads it.
TEST(SharedTexts, ToIntReadsEveryTextAsQStringDoes)
{
    for (const char *text : {"", "0", "00", "7", "007", "9999", "10000", "2147483647", "2147483648", "-1", "-0",
                             "+5", " 12", "12 ", "1 2", "12a", "a", "0x10", "\u0663", "-", "+"}) {
        const QString value = QString::fromUtf8(text);
        bool ok = false;
        bool expectedOk = true;
        const int expected = value.toInt(&expectedOk);
        EXPECT_EQ(SharedTexts::ToInt(value, &ok), expected) << text;
        EXPECT_EQ(ok, expectedOk) << text;
    }
}

// Whether two texts are one copy.
bool SameCopy(const QString &pLeft, const QString &pRight)
{
    return pLeft.constData() == pRight.constData();
}

TEST(RepeatedTexts, ATextThatComesAgainIsTheFirstCopyWhileAScopeLives)
{
    const QString word = QStringLiteral("lf_None");
    const QString longText(SharedTexts::tRepeatedTexts::cLongestShared + 1, QLatin1Char('x'));
    EXPECT_FALSE(SameCopy(SharedTexts::Share(word), SharedTexts::Share(word))) << "no scope: copies";
    QString first, inner, longFirst;
    {
        const SharedTexts::tRepeatedTexts outer;
        first = SharedTexts::Share(word);
        EXPECT_TRUE(SameCopy(SharedTexts::Share(QString(word)), first));
        EXPECT_FALSE(SameCopy(SharedTexts::Share(QStringLiteral("lf_none")), first)) << "letter case counts";
        EXPECT_TRUE(SameCopy(SharedTexts::Share(QStringLiteral("12")), SharedTexts::NumberText(12)));
        longFirst = SharedTexts::Share(longText);
        EXPECT_FALSE(SameCopy(SharedTexts::Share(longText), longFirst)) << "long texts are copied";
        {
            const SharedTexts::tRepeatedTexts nested; // leaves the work to the outer one
            inner = SharedTexts::Share(word);
        }
        EXPECT_TRUE(SameCopy(inner, first));
        EXPECT_TRUE(SameCopy(SharedTexts::Share(word), first)) << "the outer scope still shares";
    }
    EXPECT_FALSE(SameCopy(SharedTexts::Share(word), first)) << "the scope has ended";
    EXPECT_EQ(first, word); // what was handed out stays
    EXPECT_EQ(longFirst, longText);
}

// A document read keeps one copy of each value that comes again; each object still changes
// its own value only, and the document is written back as it was read.
TEST(RepeatedTexts, ADocumentsEqualValuesAreOneCopyThatEachObjectChangesAlone)
{
    auto written = NewRoot<tTestDocument>();
    written->Name->SetValue(QStringLiteral("lf_None"));
    written->Inner->Level->SetValue(QStringLiteral("lf_None"));
    written->Inner->Deep->X->SetValue(QStringLiteral("lf_Zone"));
    const QStringList lines = written->WriteToLines();

    auto doc = NewRoot<tTestDocument>();
    ASSERT_TRUE(doc->ReadLines(lines));
    ASSERT_EQ(doc->ErrorList()->Count(), 0);
    EXPECT_TRUE(SameCopy(doc->Name->Value(), doc->Inner->Level->Value()));
    EXPECT_EQ(doc->WriteToLines(), lines);

    doc->Name->SetValue(QStringLiteral("lf_Input"));
    EXPECT_EQ(doc->Inner->Level->Value(), QStringLiteral("lf_None"));
    written->Name->SetValue(QStringLiteral("lf_Input"));
    EXPECT_EQ(doc->WriteToLines(), written->WriteToLines());
}

} // namespace
