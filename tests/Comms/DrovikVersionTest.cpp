/*
 * Checks how a version text such as "9A28" is split into major, letter and minor, how a version is
 * written back as text and how two versions are ordered. The tests walk tables of cases, and
 * SCOPED_TRACE names the case that failed. Comparing a version with a text parses the text first,
 * so malformed text raises EKovError there just as it does on construction. Writing is wider than
 * reading: a minor of 123 is written in full, but the result, "10B123", is refused when parsed.
 */
#include "Comms/DrovikVersion.h"
#include "Platform/KovError.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

namespace {

struct tParseCase {
    const char *fText;
    qint32 fMajor;
    char16_t fLetter;
    qint32 fMinor;
};

TEST(DrovikVersion, ParsesMajorLetterMinor)
{
    // Empty or blank text is not an error; it stands for 0A00, the same as a default version.
    const tParseCase cases[] = {
        {"", 0, u'A', 0},
        {"   ", 0, u'A', 0},
        {"9A28", 9, u'A', 28},
        {"10A00", 10, u'A', 0},
        {"0Z05", 0, u'Z', 5},
    };
    for (const tParseCase &c : cases) {
        SCOPED_TRACE(c.fText);
        const tDrovikVersion version(QString::fromLatin1(c.fText));
        EXPECT_EQ(version.fMajor, c.fMajor);
        EXPECT_EQ(version.fSeparator, QChar(c.fLetter));
        EXPECT_EQ(version.fMinor, c.fMinor);
    }
}

// In "10B123" the last two characters give 23, and the 1 before them is not a letter.
// "99999999999A00" has the right form, but its major does not fit in 32 bits.
TEST(DrovikVersion, MalformedTextIsIllegal)
{
    // Only the last two characters are the minor: a longer minor does not read back.
    const char *cases[] = {"9A2",   "9a28", "9AB8",           "9A28 ", " 9A28",
                           "XA28",  "A28",  "99999999999A00", "9A2x",  "10B123"};
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        try {
            tDrovikVersion version{QString::fromLatin1(text)};
            ADD_FAILURE() << "accepted as " << version.Text().toStdString();
        } catch (const EKovError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Illegal Version"));
        }
    }
}

TEST(DrovikVersion, TextFormPadsTheMinorAndMendsTheLetter)
{
    // Two digits are the least the minor gets, not the most: 5 becomes 05 and 100 stays 100. A
    // letter outside A to Z, such as "[", comes out as A.
    const struct {
        tDrovikVersion fVersion;
        const char *fText;
    } cases[] = {
        {{9, u'A', 5}, "9A05"},
        {{9, u'A', 28}, "9A28"},
        {{9, u'A', 100}, "9A100"},
        {{10, u'B', 123}, "10B123"},
        {{9, u'a', 28}, "9A28"},
        {{9, u'[', 1}, "9A01"},
        {{}, "0A00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fText);
        EXPECT_EQ(c.fVersion.Text(), QString::fromLatin1(c.fText));
        EXPECT_EQ(QString(c.fVersion), QString::fromLatin1(c.fText));
    }
}

// Every comparison, in all three operand forms, against the expected order of a and b.
TEST(DrovikVersion, OrdersByMajorThenLetterThenMinor)
{
    // Majors compare as numbers: as plain text "10A00" would sort before "9Z99". A minus sign is
    // read as part of the major, which puts -1A00 below 0A00.
    const struct {
        const char *fA;
        const char *fB;
        int fOrder; // -1: a < b, 0: equal, 1: a > b
    } cases[] = {
        {"10A00", "9Z99", 1}, {"9B00", "9A99", 1}, {"9A10", "9A10", 0}, {"9A09", "9A10", -1},
        {"", "1A00", -1},     {"", "0A00", 0},     {"9Z99", "10A00", -1}, {"-1A00", "0A00", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.fA) + " vs " + c.fB);
        const QString textA = QString::fromLatin1(c.fA);
        const QString textB = QString::fromLatin1(c.fB);
        const tDrovikVersion a(textA);
        const tDrovikVersion b(textB);
        // The results must be passed in this order: ==, !=, <, <=, >, >=.
        auto check = [&](bool pEq, bool pNe, bool pLt, bool pLe, bool pGt, bool pGe) {
            EXPECT_EQ(pEq, c.fOrder == 0);
            EXPECT_EQ(pNe, c.fOrder != 0);
            EXPECT_EQ(pLt, c.fOrder < 0);
            EXPECT_EQ(pLe, c.fOrder <= 0);
            EXPECT_EQ(pGt, c.fOrder > 0);
            EXPECT_EQ(pGe, c.fOrder >= 0);
        };
        check(a == b, a != b, a < b, a <= b, a > b, a >= b);
        check(a == textB, a != textB, a < textB, a <= textB, a > textB, a >= textB);
        check(textA == b, textA != b, textA < b, textA <= b, textA > b, textA >= b);
    }
}

TEST(DrovikVersion, ComparisonWithMalformedTextRaises)
{
    const tDrovikVersion version(QStringLiteral("9A28"));
    EXPECT_THROW((void)(version >= QStringLiteral("9a28")), EKovError);
    EXPECT_THROW((void)(QStringLiteral("9A2") == version), EKovError);
}

} // namespace
