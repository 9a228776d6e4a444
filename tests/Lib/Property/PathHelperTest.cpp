// Stored Windows-era paths: backslashes and letter case.
#include "Lib/Property/PathHelper.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates an empty file. A failed ASSERT_TRUE returns from this helper only; the calling test
// records the failure and goes on.
void Touch(const QString &pPath)
{
    QFile file(pPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << pPath.toStdString();
}

TEST(PathHelper, TurnsSeparatorsAndMatchesLetterCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString base = dir.path();
    ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("Images/Devices")));
    Touch(base + QStringLiteral("/Images/Devices/Smoke.BMP"));
    Touch(base + QStringLiteral("/Images/Logo.gif"));

    const QString smoke = base + QStringLiteral("/Images/Devices/Smoke.BMP");
    // The expected paths carry the spelling found on disk, whatever the case of the stored one. A
    // leading "." stays in the result as "/./". A name without a match keeps its own spelling but
    // still gets the base and forward slashes, and an empty stored path gives an empty result, not
    // the base.
    const struct {
        const char *stored;
        QString expected;
    } cases[] = {
        {"Images\\Devices\\Smoke.BMP", smoke},
        {"images\\devices\\smoke.bmp", smoke},
        {"IMAGES/Devices/smoke.bmp", smoke},
        {".\\Images\\logo.GIF", base + QStringLiteral("/./Images/Logo.gif")},
        {"Images\\Missing.bmp", base + QStringLiteral("/Images/Missing.bmp")}, // nothing to match
        {"", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PathHelper::Resolve(QString::fromLatin1(c.stored), base), c.expected) << c.stored;

    // An absolute stored path needs no base; a base given with backslashes works as well.
    EXPECT_EQ(PathHelper::Resolve(PathHelper::Normalised(base) + QStringLiteral("\\IMAGES\\LOGO.GIF")),
              base + QStringLiteral("/Images/Logo.gif"));
    // Separators that are already forward slashes stay, and a trailing one is kept.
    EXPECT_EQ(PathHelper::Normalised(QStringLiteral("a\\b/c\\")), QStringLiteral("a/b/c/"));
}

} // namespace
