// Test entry point shared by every test executable: a QApplication on the offscreen
// platform (so test discovery works without a display) and settings kept in a
// temporary folder, never in the user's own configuration. Every test starts with no stored
// settings, so that tests run repeated and in any order within one process.
//
// With BRELM_TEST_PARTS=n and BRELM_TEST_PART_INDEX=i (from 0) the program runs the i-th of n
// parts of the tests its filter selects, so that CTest runs a long program as several short
// entries side by side. GoogleTest's own sharding deals out single tests, which would read
// the site tests' definition document (once per suite) in every part; a part here holds
// whole suites, and only a suite larger than a part's share is dealt out test by test.
#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class tFreshSettings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        QSettings settings;
        settings.clear();
        settings.sync();
    }
};

// A pattern of a GoogleTest filter: '*' stands for any text, '?' for any one character.
bool PatternMatches(const char *pPattern, const char *pName)
{
    if (*pPattern == '\0')
        return *pName == '\0';
    if (*pPattern == '*')
        return PatternMatches(pPattern + 1, pName) || (*pName != '\0' && PatternMatches(pPattern, pName + 1));
    return *pName != '\0' && (*pPattern == '?' || *pPattern == *pName) && PatternMatches(pPattern + 1, pName + 1);
}

bool AnyPatternMatches(const std::string &pPatterns, const std::string &pName)
{
    size_t start = 0;
    while (start <= pPatterns.size()) {
        const size_t end = std::min(pPatterns.find(':', start), pPatterns.size());
        if (PatternMatches(pPatterns.substr(start, end - start).c_str(), pName.c_str()))
            return true;
        start = end + 1;
    }
    return false;
}

// Whether GoogleTest's filter (positive patterns, then after '-' negative ones) selects a test.
bool FilterSelects(const std::string &pFilter, const std::string &pName)
{
    const size_t dash = pFilter.find('-');
    const std::string positive = pFilter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? std::string() : pFilter.substr(dash + 1);
    return AnyPatternMatches(positive.empty() ? std::string("*") : positive, pName) &&
           !AnyPatternMatches(negative, pName);
}

// Narrows the filter to this process's part of the tests; false when the part asked for is
// not one of the parts.
bool SelectPart()
{
    const int parts = qEnvironmentVariableIntValue("BRELM_TEST_PARTS");
    const int index = qEnvironmentVariableIntValue("BRELM_TEST_PART_INDEX");
    // Not handed on: a death test runs the program again with its own filter.
    qunsetenv("BRELM_TEST_PARTS");
    qunsetenv("BRELM_TEST_PART_INDEX");
    if (parts < 2)
        return true;
    if (index < 0 || index >= parts) {
        std::fprintf(stderr, "BRELM_TEST_PART_INDEX %d is not a part of %d\n", index, parts);
        return false;
    }

    // The selected tests of each suite, in the order they run.
    const std::string filter = GTEST_FLAG_GET(filter);
    std::vector<std::vector<std::string>> suites;
    size_t total = 0;
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite &suite = *unit.GetTestSuite(s);
        std::vector<std::string> names;
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string name = std::string(suite.name()) + '.' + suite.GetTestInfo(t)->name();
            if (FilterSelects(filter, name))
                names.push_back(name);
        }
        total += names.size();
        if (!names.empty())
            suites.push_back(std::move(names));
    }

    // A suite larger than a share is cut into pieces of no more than a share.
    const size_t share = std::max<size_t>(1, (total + size_t(parts) - 1) / size_t(parts));
    std::vector<std::vector<std::string>> pieces;
    for (const std::vector<std::string> &names : suites) {
        const size_t count = (names.size() + share - 1) / share;
        for (size_t p = 0; p < count; ++p) {
            std::vector<std::string> piece;
            for (size_t t = p; t < names.size(); t += count)
                piece.push_back(names[t]);
            pieces.push_back(std::move(piece));
        }
    }
    // Largest piece first, each into the part with the fewest tests so far.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const auto &pA, const auto &pB) { return pA.size() > pB.size(); });
    std::vector<size_t> sizes(size_t(parts), 0);
    std::string own;
    for (const std::vector<std::string> &piece : pieces) {
        const size_t part = size_t(std::min_element(sizes.begin(), sizes.end()) - sizes.begin());
        sizes[part] += piece.size();
        if (part != size_t(index))
            continue;
        for (const std::string &name : piece)
            own += (own.empty() ? "" : ":") + name;
    }
    // An empty part runs nothing.
    GTEST_FLAG_SET(filter, own.empty() ? std::string("-*") : own);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir settingsDir;
    qputenv("XDG_CONFIG_HOME", settingsDir.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Drovik");
    QCoreApplication::setApplicationName("Brelm PC Tools");
    // Qt's raster engine hands a large fill to the global thread pool in pieces; with CTest
    // keeping every core busy and the sanitizers slowing each wake-up, those hand-overs cost
    // about a sixth of the tests' processor time and buy nothing. One pool thread keeps the
    // painting the same.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Its thread ends only when told (below): one ending by itself while the leak check at exit
    // holds the process's threads can bring the check down.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);

    ::testing::InitGoogleTest(&argc, argv);
    if (!SelectPart())
        return 1;
    ::testing::UnitTest::GetInstance()->listeners().Append(new tFreshSettings);
    const int result = RUN_ALL_TESTS();
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
