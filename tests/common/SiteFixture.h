#pragma once
// The site tests' ground: the shipped definition document as the process's definitions,
// a site document made as the program makes it (no window), and the invented fixture site
// (tests/fixtures/FixtureSite.brelm), which grows with the model.
//
// A test folder that includes this header defines BRELM_DEFINITION_DOCUMENT and
// BRELM_TEST_FIXTURES (tests/CMakeLists.txt).
#include "Causes/ModeList.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Property/TextFile.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmFile.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace SiteFixture {

inline QString FixtureFile(const QString &pName)
{
    return QStringLiteral(BRELM_TEST_FIXTURES "/") + pName;
}

inline QString FixtureSiteFile()
{
    return FixtureFile(QStringLiteral("FixtureSite.brelm"));
}

inline QByteArray FileBytes(const QString &pFileName)
{
    QFile file(pFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The shipped definition document, read from the source tree (never saved).
inline tKovPtr<tSkelt4PgmCfg> LoadShippedDefinitions()
{
    auto cfg = NewRoot<tSkelt4PgmCfg>();
    cfg->Load(QStringLiteral(BRELM_DEFINITION_DOCUMENT));
    return cfg;
}

// pTo takes the modes of pFrom, on the nodes of the same addresses: the mode names of a
// node's settings record are not read back, the modes come with their share record.
inline void CopyModes(const tBrelmFile *pFrom, tBrelmFile *pTo)
{
    const tBrelmModeList *from = pFrom->ModeList();
    for (int i = 0; i < from->Count(); ++i) {
        const tBrelmMode *mode = from->GetMode(i);
        tBrelmGlobalObject *copy = pTo->ModeList()->GetGlobalObject(pTo->ModeList()->AddObject(mode->Name(), true));
        copy->ID()->SetValueAsInt(mode->IDValue());
        copy->UnregisterAllNodes();
        for (int n = 0; n < pFrom->NodeList()->NodeCount(); ++n)
            if (mode->ValidOnPanel(n))
                copy->RegisterNode(pTo->NodeList()->NodeWithID(pFrom->NodeList()->GetNode(n)->ID()));
    }
}

} // namespace SiteFixture

// A test with the shipped definitions (read once per suite), an undo manager attached to a
// new site document, and the fixture site at hand.
class SiteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Definitions() = SiteFixture::LoadShippedDefinitions(); }
    static void TearDownTestSuite() { Definitions().reset(); }
    static tSkelt4PgmCfg *Cfg() { return Definitions().get(); }

    void SetUp() override
    {
        ASSERT_TRUE(Cfg()->LoadedFromFile() || Cfg()->ErrorList()->Count() == 0);
        site = NewBrelmFile(&undo);
        undo.Attach(site.get());
    }

    // Reads a copy of the fixture site into the site document (a document without a save
    // dialog saves itself when it is changed and read over); the read must find no problem.
    void LoadFixture(bool pIntoTestLists = false)
    {
        const QString copy = folder.filePath(QStringLiteral("FixtureSite.brelm"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(SiteFixture::FixtureSiteFile(), copy));
        ASSERT_TRUE(site->Load(copy));
        // A list the test put in the site's place holds none of the fixture's objects: the
        // tree's references into it name nothing, each an entry (and the tests build their own).
        if (pIntoTestLists) {
            for (const QString &text : ErrorTexts(site->ErrorList()))
                ASSERT_TRUE(text.startsWith(QLatin1String("Item not found \"Item( "))) << text.toStdString();
            site->ErrorList()->Clear();
        }
        ASSERT_EQ(site->ErrorList()->Count(), 0) << ErrorTexts(site->ErrorList()).join(QLatin1Char('\n')).toStdString();
    }

    // The catalogue's node type at (class, type).
    static tNodalType *Type(int pClass, int pType) { return Cfg()->NodalInfo()->NodalType(pClass, pType); }

    static QStringList ErrorTexts(const tErrorList *pErrors)
    {
        QStringList texts;
        for (int i = 0; i < pErrors->Count(); ++i)
            texts.append(pErrors->GetError(i)->ErrorText());
        return texts;
    }

    tBrelmNodeList *Nodes() const { return site->NodeList(); }

    QTemporaryDir folder;
    tUndoRedo undo;
    tKovPtr<tBrelmFile> site;

private:
    static tKovPtr<tSkelt4PgmCfg> &Definitions()
    {
        static tKovPtr<tSkelt4PgmCfg> definitions;
        return definitions;
    }
};
