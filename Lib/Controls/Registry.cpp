/*
 * Keeps settings in a QSettings store, positioned at the group that the current key names. The
 * store opens lazily: typed reads and writes go through Registry(), which calls Open, and Open
 * enters the group and loads the history into memory. Close leaves the group and flushes, and a
 * change of key passes through it. The readers without a default raise ERegistryError, and those
 * with one turn that error into the default. Window placement is built on these same typed calls.
 */
#include "Lib/Controls/Registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <climits>

namespace {

// These texts are the names and values found in the store, so changing one cuts the program off
// from what was saved under it.
const QString cMonitor = QStringLiteral("Main Window Monitor");
const QString cState = QStringLiteral("Main Window State");
const QString cTop = QStringLiteral("Main Window Top");
const QString cLeft = QStringLiteral("Main Window Left");
const QString cWidth = QStringLiteral("Main Window Width");
const QString cHeight = QStringLiteral("Main Window Height");
const QString cNormal = QStringLiteral("Normal");
const QString cMaximized = QStringLiteral("Maximized");

QString HistoryName(int pIndex)
{
    return QStringLiteral("History %1").arg(pIndex);
}

// Marked noreturn, as is the next function, so that the readers can end in a raise without
// returning a value.
[[noreturn]] void RaiseMissing(const QString &pName)
{
    throw ERegistryError(QStringLiteral("Setting \"%1\" not found").arg(pName));
}

[[noreturn]] void RaiseWrongType(const QString &pName, const QString &pType)
{
    throw ERegistryError(QStringLiteral("Setting \"%1\" is not a valid %2").arg(pName, pType));
}

bool IsListType(const QVariant &pValue)
{
    const int type = pValue.metaType().id();
    return type == QMetaType::QStringList || type == QMetaType::QVariantList;
}

// The window's bounds as a normal window, without the frame: Qt places a window by its
// client area exactly, whereas the frame is known only once the window manager has
// framed it, and a maximised window keeps only its client area as its normal geometry.
QRect NormalBounds(const QWidget *pWindow)
{
    const QRect normal = pWindow->normalGeometry();
    // An invalid normal geometry falls through to the current one, so a maximised window without a
    // remembered normal size still yields bounds.
    if ((pWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && normal.isValid())
        return normal;
    return pWindow->geometry();
}

} // namespace

TKovRegistry::TKovRegistry()
    : fRegistry(std::make_unique<QSettings>(SettingsOrganisation(), SettingsApplication()))
{
}

TKovRegistry::~TKovRegistry()
{
    Close();
}

QString TKovRegistry::SettingsGroup(const QString &pKey)
{
    QString path = pKey;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The program's own path is the root of the store and is cut off, letter case ignored: own
    // path plus "\Recent" gives "Recent", and the own path alone gives the empty group. Another
    // path such as "\A\B\" becomes the group "A/B".
    const QString own = SettingsOrganisation() + QLatin1Char('/') + SettingsApplication();
    if (path.compare(own, Qt::CaseInsensitive) == 0)
        return QString();
    // The added slash keeps a key whose name merely begins like the program's own from being cut.
    if (path.startsWith(own + QLatin1Char('/'), Qt::CaseInsensitive))
        return path.mid(own.size() + 1);
    return path;
}

void TKovRegistry::SetKey(const QString &pKey)
{
    // Open does nothing while a key is open, so without this the store would stay in the old
    // group.
    Close();
    fKey = pKey;
}

void TKovRegistry::Open()
{
    if (fIsOpen)
        return;
    const QString group = SettingsGroup(fKey);
    if (!group.isEmpty())
        fRegistry->beginGroup(group);
    // Set before the history is read: ReadString comes back through Registry() to Open, which
    // would otherwise recurse without end and enter the group again each time.
    fIsOpen = true;
    for (int i = 0; i < cHistoryCount; ++i)
        fHistory[size_t(i)] = ReadString(HistoryName(i), QString());
}

void TKovRegistry::Close()
{
    if (!fIsOpen)
        return;
    // Open begins no group for the root key, and endGroup must only answer a beginGroup.
    if (!fRegistry->group().isEmpty())
        fRegistry->endGroup();
    fRegistry->sync();
    fIsOpen = false;
}

QSettings &TKovRegistry::Registry()
{
    Open();
    return *fRegistry;
}

QString TKovRegistry::History(int pIndex)
{
    Open();
    return pIndex >= 0 && pIndex < cHistoryCount ? fHistory[size_t(pIndex)] : QString();
}

void TKovRegistry::SetHistory(const QString &pNewVal)
{
    Open();
    if (pNewVal.isEmpty())
        return;
    QString carried = pNewVal;
    // Each slot takes the carried name and hands its old one on, until the slot that held pNewVal
    // has been filled. With A, B, C, entering B gives B, A, C: A moves into B's old slot and C
    // stays. A new name D runs through all the slots, and the name carried out of the last one is
    // dropped.
    for (QString &slot : fHistory) {
        const bool wasListed = slot == pNewVal;
        std::swap(slot, carried);
        if (wasListed)
            break;
    }
    WriteHistory();
}

void TKovRegistry::WriteHistory()
{
    // All slots are written, free ones as empty text, since one entry can shift every other. This
    // uses fRegistry directly, so the key must already be open.
    for (int i = 0; i < cHistoryCount; ++i)
        fRegistry->setValue(HistoryName(i), fHistory[size_t(i)]);
    fRegistry->sync();
}

int TKovRegistry::MonitorCount() const
{
    return int(QGuiApplication::screens().size());
}

int TKovRegistry::MonitorOf(const QWidget *pWindow) const
{
    const QScreen *screen = pWindow->screen();
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!screen || screen == primary)
        return 0;
    // Secondary monitors count from 1 in Qt's order, with the primary skipped: for screens A, P, B
    // with P primary, A is 1 and B is 2. RestoreMainWindowParms relies on this numbering when it
    // compares the number with MonitorCount.
    int number = 1;
    for (const QScreen *other : QGuiApplication::screens()) {
        if (other == screen)
            return number;
        if (other != primary)
            ++number;
    }
    return 0;
}

void TKovRegistry::StoreMainWindowParms(QWidget *pWindow)
{
    if (!pWindow)
        return;
    Open();
    WriteInteger(cMonitor, MonitorOf(pWindow));
    const Qt::WindowStates state = pWindow->windowState();
    // A minimised or full-screen window leaves the state stored earlier in place, so the next
    // start does not come up in either.
    if (!(state & (Qt::WindowMinimized | Qt::WindowFullScreen)))
        WriteString(cState, state & Qt::WindowMaximized ? cMaximized : cNormal);
    const QRect bounds = NormalBounds(pWindow);
    WriteInteger(cTop, bounds.top());
    WriteInteger(cLeft, bounds.left());
    WriteInteger(cWidth, bounds.width());
    WriteInteger(cHeight, bounds.height());
    fRegistry->sync();
}

void TKovRegistry::RestoreMainWindowParms(QWidget *pWindow)
{
    if (!pWindow)
        return;
    // Without a stored number the window counts as being on the primary monitor, where only the
    // state is restored. Number 1 needs a count of at least 2, so a monitor since unplugged also
    // leaves the bounds unused.
    const int monitor = ReadInteger(cMonitor, 0);
    const bool onSecondaryMonitor = monitor >= 1 && monitor < MonitorCount();
    // All four bounds are read before any is applied, so that a missing one leaves the
    // window where it was rather than half moved.
    auto restoreBounds = [&] {
        const int top = ReadInteger(cTop);
        const int left = ReadInteger(cLeft);
        const int width = ReadInteger(cWidth);
        const int height = ReadInteger(cHeight);
        pWindow->setGeometry(left, top, width, height);
    };
    // Keeps the remaining flags, such as the active one, while clearing those that the stored
    // state decides.
    const Qt::WindowStates otherStates =
        pWindow->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    try {
        const QString state = ReadString(cState);
        if (state == cMaximized) {
            // The bounds come first, so that the window is on its monitor when it is maximised.
            if (onSecondaryMonitor)
                restoreBounds();
            pWindow->setWindowState(otherStates | Qt::WindowMaximized);
        } else if (state == cNormal) {
            // Here the state comes first, so that the bounds are applied to a normal window.
            pWindow->setWindowState(otherStates);
            if (onSecondaryMonitor)
                restoreBounds();
        }
    } catch (const EKovError &) {
        // A missing or damaged value: the window stays as it is.
    }
}

void TKovRegistry::WriteBoolean(const QString &pName, bool pNewVal)
{
    Registry().setValue(pName, pNewVal);
}

void TKovRegistry::WriteInteger(const QString &pName, int pNewVal)
{
    Registry().setValue(pName, pNewVal);
}

void TKovRegistry::WriteString(const QString &pName, const QString &pNewVal)
{
    Registry().setValue(pName, pNewVal);
}

bool TKovRegistry::ReadBoolean(const QString &pName)
{
    const QVariant value = Registry().value(pName);
    if (!value.isValid())
        RaiseMissing(pName);
    // Some QSettings formats hand back text for what was written as a Boolean or number, so text
    // is accepted too. "True" and "2" read as true, "0" as false, and "yes" raises.
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return value.toLongLong() != 0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        bool ok = false;
        const int number = text.toInt(&ok);
        if (ok)
            return number != 0;
        break;
    }
    default:
        break;
    }
    RaiseWrongType(pName, QStringLiteral("Boolean"));
}

int TKovRegistry::ReadInteger(const QString &pName)
{
    const QVariant value = Registry().value(pName);
    if (!value.isValid())
        RaiseMissing(pName);
    bool ok = false;
    qlonglong number = 0;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        number = value.toLongLong(&ok);
        break;
    case QMetaType::QString:
        number = value.toString().toInt(&ok);
        break;
    default:
        break;
    }
    // ok stays false for a type not listed above. The range test matters for the wider types: a
    // stored 3000000000 converts well to qlonglong but does not fit an int, and raises rather than
    // wrapping.
    if (!ok || number < INT_MIN || number > INT_MAX)
        RaiseWrongType(pName, QStringLiteral("integer"));
    return int(number);
}

QString TKovRegistry::ReadString(const QString &pName)
{
    const QVariant value = Registry().value(pName);
    if (!value.isValid())
        return QString();
    // Lists are refused by type because a string list passes canConvert. An INI file gives such a
    // list for unquoted text with commas. A number passes and reads as its digits.
    if (IsListType(value) || !value.canConvert<QString>())
        RaiseWrongType(pName, QStringLiteral("text"));
    return value.toString();
}

bool TKovRegistry::ReadBoolean(const QString &pName, bool pDefaultValue)
{
    // A missing value and one of the wrong type both arrive as ERegistryError; other exceptions
    // pass through.
    try {
        return ReadBoolean(pName);
    } catch (const ERegistryError &) {
        return pDefaultValue;
    }
}

int TKovRegistry::ReadInteger(const QString &pName, int pDefaultValue)
{
    try {
        return ReadInteger(pName);
    } catch (const ERegistryError &) {
        return pDefaultValue;
    }
}

QString TKovRegistry::ReadString(const QString &pName, const QString &pDefaultValue)
{
    // Asked first because ReadString without a default returns empty text for a missing value
    // instead of raising, and the default would never be used. A value stored as empty text is
    // still returned as empty.
    if (!Registry().contains(pName))
        return pDefaultValue;
    try {
        return ReadString(pName);
    } catch (const ERegistryError &) {
        return pDefaultValue;
    }
}
