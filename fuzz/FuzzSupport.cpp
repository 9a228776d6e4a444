#include "fuzz/FuzzTarget.h"

#include "Definitions/NodalInfo.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Property/TextFile.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

namespace Fuzz {

namespace {

std::vector<tTarget> &TargetList()
{
    static std::vector<tTarget> targets;
    return targets;
}

} // namespace

tRegistration::tRegistration(const char *pName, tEntry pEntry) { TargetList().push_back({pName, pEntry}); }

const std::vector<tTarget> &Targets() { return TargetList(); }

void EnsureApplication()
{
    // Made once and kept for the whole process: libFuzzer never returns to a caller that
    // could tear them down in order.
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir settingsDir;
    qputenv("XDG_CONFIG_HOME", settingsDir.path().toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
    // Qt's raster engine hands a large fill to the thread pool in pieces: under the
    // sanitizers the hand-overs cost more than they save, and the painting stays the same.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    // Its thread ends only when told: one ending by itself while a leak check holds the
    // process's threads can bring the check down.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    QCoreApplication::setOrganizationName("Drovik");
    QCoreApplication::setApplicationName("Brelm PC Tools");
    static tKovPtr<tSkelt4PgmCfg> definitions = [] {
        auto cfg = NewRoot<tSkelt4PgmCfg>();
        cfg->Load(QStringLiteral(BRELM_DEFINITION_DOCUMENT));
        return cfg;
    }();
}

QString InputText(const uint8_t *pData, size_t pSize)
{
    return TextFile::Decode(QByteArray(reinterpret_cast<const char *>(pData), qsizetype(pSize)));
}

QStringList InputLines(const uint8_t *pData, size_t pSize) { return TextFile::SplitLines(InputText(pData, pSize)); }

const QStringList &FixtureSiteLines()
{
    static const QStringList lines = [] {
        QStringList read;
        TextFile::ReadLines(QStringLiteral(BRELM_TEST_FIXTURES "/FixtureSite.brelm"), read);
        return read;
    }();
    return lines;
}

std::vector<tNodalType *> NodeTypes()
{
    std::vector<tNodalType *> types;
    const tNodalInfo *info = PgmCfg()->NodalInfo();
    for (int c = 0; c < info->NodalClassList()->NodalClassCount(); ++c)
        for (int t = 0; info->NodalType(c, t); ++t)
            if (tNodalType *type = info->NodalType(c, t); !info->IsEmptyNode(type))
                types.push_back(type);
    return types;
}

} // namespace Fuzz
