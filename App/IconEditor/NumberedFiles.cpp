/*
 * Keeps the order of files in a folder through a number in front of their names, as in "3_Doors".
 * An entry knows its path on disk (fOldName) and the position it should have; RenameOnDisk brings
 * the first in line with the second. The list owns its entries, numbered ones first in rising
 * order, and renumbers neighbours when one is inserted. Groups are folders that are themselves
 * numbered entries, each with its own list of icons, and one image list serves them all.
 */
#include "App/IconEditor/NumberedFiles.h"

#include "Platform/ImageList.h"
#include "Platform/KovError.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>

namespace {
// An entry added at this position goes after the last numbered one.
constexpr int AppendPosition = 9999;
} // namespace

// ---- tNumberedFile ---------------------------------------------------------------------------

tNumberedFile::tNumberedFile(const QString &pFolder, const QString &pName, TImageList *pImageList)
    : fFolder(pFolder), fOldName(QDir(pFolder).filePath(pName)), fImageList(pImageList)
{
    // "12_Doors" becomes position 12 and name "Doors", while fOldName keeps the full path as it is
    // on disk.
    SplitName(pName, fFilePosition, fFileName);
}

tNumberedFile::~tNumberedFile() = default;

void tNumberedFile::SplitName(const QString &pName, int &pPosition, QString &pFileName)
{
    // These values stand for an unnumbered entry, and the early returns below leave them so:
    // "Doors", "_x" and "Doors_2" all keep their whole name and position -1.
    pPosition = -1;
    pFileName = pName;
    const qsizetype separator = pName.indexOf(QLatin1Char('_'));
    if (separator <= 0)
        return;
    const QString number = pName.left(separator);
    // toInt would also accept a sign, so "-1_x" has to be stopped here.
    for (QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return;
    bool ok = false;
    const int position = number.toInt(&ok);
    // Digits too many for an int, as in "99999999999_x", count as part of the name.
    if (!ok)
        return;
    pPosition = position;
    pFileName = pName.mid(separator + 1);
}

QString tNumberedFile::PositionalFileName() const
{
    // The number is written without leading zeros, so "007_x" becomes "7_x" at its next rename.
    const QString name = fFilePosition < 0 ? fFileName : QString::number(fFilePosition) + QLatin1Char('_') + fFileName;
    return QDir(fFolder).filePath(name);
}

void tNumberedFile::SetFilePosition(int pPosition)
{
    // The new position stays even if the rename throws; the entry then still has its old path, and
    // a later rename can try again.
    fFilePosition = pPosition;
    if (!fSuspendRename)
        RenameOrRaise();
}

void tNumberedFile::SetSuspendRename(bool pSuspend)
{
    // Lifting the suspension carries out the rename that was held back, and throws if it fails.
    fSuspendRename = pSuspend;
    if (!pSuspend)
        RenameOrRaise();
}

void tNumberedFile::RenameOrRaise()
{
    const QString failure = RenameOnDisk();
    if (!failure.isEmpty())
        throw EKovError(failure);
}

QString tNumberedFile::RenameOnDisk()
{
    const QString target = PositionalFileName();
    if (target == fOldName)
        return QString();
    // Never over another file: the rename waits until that one has moved on.
    if (QFileInfo::exists(target) || !QDir().rename(fOldName, target))
        return QStringLiteral("Cannot rename \"%1\" to \"%2\"").arg(fOldName, target);
    // The path must be updated before Renamed, because a group passes its DiskFileName on to its
    // icons there.
    fOldName = target;
    Renamed();
    return QString();
}

void tNumberedFile::FolderMoved(const QString &pFolder)
{
    // Only the folder part changes and nothing on disk is touched. The file name is taken from the
    // old path, so a rename still held back stays due.
    fOldName = QDir(pFolder).filePath(QFileInfo(fOldName).fileName());
    fFolder = pFolder;
}

// ---- tIconObject -----------------------------------------------------------------------------

tIconObject::tIconObject(const QString &pFolder, const QString &pName, TImageList *pImageList)
    : tNumberedFile(pFolder, pName, pImageList)
{
    const QPixmap picture(DiskFileName());
    // A file that cannot be read as a picture still becomes an entry; it just adds nothing to the
    // image list.
    if (pImageList && !picture.isNull())
        fIconIndex = pImageList->Add(picture);
}

// ---- tNumberedFileList -----------------------------------------------------------------------

tNumberedFileList::tNumberedFileList(TImageList *pImageList) : fImageList(pImageList) {}

tNumberedFileList::~tNumberedFileList() = default;

tNumberedFile *tNumberedFileList::Items(int i) const
{
    return i >= 0 && i < Count() ? fItems[size_t(i)].get() : nullptr;
}

void tNumberedFileList::SetRootDir(const QString &pRootDir)
{
    if (pRootDir == fRootDir)
        return;
    fRootDir = pRootDir;
    Rescan();
}

void tNumberedFileList::Rescan()
{
    // This deletes the entries, so pointers obtained from the list earlier are invalid afterwards.
    fItems.clear();
    // A list that shares its image list must not empty it, since the pictures of other groups are
    // in it as well.
    if (fImageList && !fSharesImageList)
        fImageList->Clear();
    if (fRootDir.isEmpty())
        return;
    for (const QString &name : FolderEntries()) {
        std::unique_ptr<tNumberedFile> entry = NewEntry(name);
        // The flag is set directly because SetSuspendRename(false) would start a rename.
        entry->fSuspendRename = fSuspendRename;
        // Names arrive in text order, with "10_a" before "2_b"; inserting by number gives 2, 10
        // and then the unnumbered ones.
        const int at = InsertionIndex(*entry);
        fItems.insert(fItems.begin() + at, std::move(entry));
    }
}

int tNumberedFileList::InsertionIndex(const tNumberedFile &pEntry) const
{
    if (pEntry.FilePosition() < 0)
        return Count();
    int at = 0;
    while (at < Count() && fItems[size_t(at)]->FilePosition() >= 0 &&
           fItems[size_t(at)]->FilePosition() <= pEntry.FilePosition())
        ++at;
    return at;
}

void tNumberedFileList::MoveRootDir(const QString &pRootDir)
{
    // Unlike SetRootDir this lists nothing again: the folder was renamed with its contents, so
    // entries and image indexes remain valid.
    fRootDir = pRootDir;
    for (const auto &entry : fItems)
        entry->FolderMoved(pRootDir);
}

void tNumberedFileList::SetSuspendRename(bool pSuspend)
{
    fSuspendRename = pSuspend;
    // The flags are set directly so that the loop below decides the order of the renames, rather
    // than each entry throwing at the first collision.
    for (const auto &entry : fItems)
        entry->fSuspendRename = pSuspend;
    if (pSuspend)
        return;
    // A file can only move once the one in its way has moved: go over what is left until
    // nothing more moves.
    std::vector<tNumberedFile *> pending;
    for (const auto &entry : fItems)
        pending.push_back(entry.get());
    QStringList failures;
    // Say 1_a is to become 2_a and 2_a to become 3_a. The first pass finds 2_a taken but moves the
    // second file, and the next pass moves the first. A pass that moves nothing ends the loop.
    for (bool moved = true; moved && !pending.empty();) {
        moved = false;
        // Only failures of the last pass count, as earlier ones may have resolved themselves.
        failures.clear();
        std::vector<tNumberedFile *> left;
        for (tNumberedFile *entry : pending) {
            const QString before = entry->DiskFileName();
            const QString failure = entry->RenameOnDisk();
            if (!failure.isEmpty()) {
                failures.append(failure);
                left.push_back(entry);
            } else if (entry->DiskFileName() != before) {
                moved = true;
            }
        }
        pending.swap(left);
    }
    if (!failures.isEmpty())
        throw EKovError(failures.join(QLatin1Char('\n')));
}

tNumberedFile *tNumberedFileList::AddNamedChild(const QString &pName)
{
    return Add(NewEntry(pName));
}

tNumberedFile *tNumberedFileList::Add(std::unique_ptr<tNumberedFile> pNumberedFile)
{
    tNumberedFile *entry = pNumberedFile.get();
    entry->fSuspendRename = fSuspendRename;
    int at = 0;
    // An unnumbered entry is appended: it gets the last number plus one, or 0 if there is none,
    // and stands before the unnumbered entries.
    if (entry->FilePosition() < 0 || entry->FilePosition() == AppendPosition) {
        int lastPosition = -1;
        for (int i = 0; i < Count(); ++i)
            if (fItems[size_t(i)]->FilePosition() >= 0) {
                at = i + 1;
                lastPosition = fItems[size_t(i)]->FilePosition();
            }
        entry->PlaceAt(lastPosition + 1);
    } else {
        // Here an equal number stops the search, so the new entry takes the place and the old
        // holder moves up.
        while (at < Count() && fItems[size_t(at)]->FilePosition() >= 0 &&
               fItems[size_t(at)]->FilePosition() < entry->FilePosition())
            ++at;
    }
    // The list owns the entry from here on, also when a rename below throws; the returned pointer
    // is only borrowed.
    fItems.insert(fItems.begin() + at, std::move(pNumberedFile));

    // The entries after it move up while they collide; the files are renamed from the
    // last one down, so that each name is free when its turn comes.
    std::vector<tNumberedFile *> renames{entry};
    int previous = entry->FilePosition();
    // Adding 2 to 1, 2, 5 gives 1, 2, 3, 5: the old 2 moves to 3, and the loop stops at 5 because
    // the gap absorbs the shift.
    for (int i = at + 1; i < Count(); ++i) {
        tNumberedFile *next = fItems[size_t(i)].get();
        if (next->FilePosition() < 0 || next->FilePosition() > previous)
            break;
        next->PlaceAt(++previous);
        renames.push_back(next);
    }
    // The numbers are already final; the files follow when SetSuspendRename(false) is called on
    // the list.
    if (fSuspendRename)
        return entry;
    QStringList failures;
    // One failure does not stop the others, and all of them are reported together.
    for (auto it = renames.rbegin(); it != renames.rend(); ++it) {
        const QString failure = (*it)->RenameOnDisk();
        if (!failure.isEmpty())
            failures.append(failure);
    }
    if (!failures.isEmpty())
        throw EKovError(failures.join(QLatin1Char('\n')));
    return entry;
}

// ---- the two kinds of list -------------------------------------------------------------------

std::unique_ptr<tNumberedFile> tIconList::NewEntry(const QString &pName)
{
    return std::make_unique<tIconObject>(RootDir(), pName, ImageList());
}

QStringList tIconList::FolderEntries() const
{
    // Other files in the folder are ignored, and QDir matches the pattern without regard to case.
    return QDir(RootDir()).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
}

tTabObject::tTabObject(const QString &pFolder, const QString &pName, TImageList *pImageList)
    : tNumberedFile(pFolder, pName, pImageList), fIcons(std::make_unique<tIconList>(pImageList))
{
    // This must come before SetRootDir, which scans at once and would otherwise empty the image
    // list of the groups loaded before.
    fIcons->SetSharesImageList(true);
    fIcons->SetRootDir(DiskFileName());
}

tTabObject::~tTabObject() = default;

void tTabObject::Renamed()
{
    // The icons moved along with the folder, so their stored paths have to follow or later renames
    // would look in the old place.
    fIcons->MoveRootDir(DiskFileName());
}

std::unique_ptr<tNumberedFile> tTabObjectList::NewEntry(const QString &pName)
{
    return std::make_unique<tTabObject>(RootDir(), pName, ImageList());
}

QStringList tTabObjectList::FolderEntries() const
{
    return QDir(RootDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

int tTabObjectList::IconCount() const
{
    int count = 0;
    for (int i = 0; i < Count(); ++i)
        count += GetGroup(i)->Count();
    return count;
}

tIconObject *tTabObjectList::GetIconObject(int pIndex) const
{
    if (pIndex < 0)
        return nullptr;
    // With groups of 3 and 6 icons, index 7 passes the first group, becomes 4 and picks the fifth
    // icon of the second.
    for (int i = 0; i < Count(); ++i) {
        const tTabObject *group = GetGroup(i);
        if (pIndex < group->Count())
            return group->GetIconObject(pIndex);
        pIndex -= group->Count();
    }
    return nullptr;
}
