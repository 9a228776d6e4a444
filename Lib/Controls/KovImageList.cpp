/*
 * Loads picture files into an image list and remembers the index each one got there, so that a
 * file name leads to an icon number. Two lists do this: tKovImageList owns plain entries and loads
 * a file as it is added, while tKovFileImageList holds saved properties and refills its image list
 * whole after binding, loading or pasting. Both open files through KovLoadImageFile and compare
 * names through SameFile. An entry's position in its list and its index in the image list are
 * separate numbers.
 */
#include "Lib/Controls/KovImageList.h"

#include "Lib/Property/FileProperty.h"
#include "Lib/Property/PathHelper.h"
#include "Platform/ImageList.h"

#include <QFileInfo>
#include <algorithm>
#include <QPixmap>

namespace {

bool SameFile(const QString &pLeft, const QString &pRight)
{
    return PathHelper::Normalised(pLeft).compare(PathHelper::Normalised(pRight), Qt::CaseInsensitive) == 0;
}

} // namespace

QPixmap KovLoadImageFile(const QString &pFileName, const QString &pBaseFolder)
{
    if (pFileName.isEmpty())
        return QPixmap();
    const QString path = PathHelper::Resolve(pFileName, pBaseFolder);
    // A folder or a missing file ends here; a file that is no picture gives a null pixmap from
    // QPixmap itself.
    if (!QFileInfo(path).isFile())
        return QPixmap();
    return QPixmap(path);
}

// ---------------------------------------------------------------------------------
// tKovImageList

tImageObject *tKovImageList::Image(int i) const
{
    return i >= 0 && i < Count() ? fItems[size_t(i)].get() : nullptr;
}

int tKovImageList::IndexOf(const QString &pFileName) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameFile(fItems[size_t(i)]->FileName, pFileName))
            return i;
    return -1;
}

int tKovImageList::LoadImage(const QString &pFileName)
{
    if (!fImageList)
        return -1;
    const QPixmap picture = KovLoadImageFile(pFileName, fBaseFolder);
    if (picture.isNull())
        return -1;
    return fImageList->Add(picture);
}

int tKovImageList::Add(const QString &pFileName)
{
    return Insert(Count(), pFileName);
}

// A file already listed keeps its place, whatever pIndex asks. A new file gets an entry even when
// its picture cannot be loaded, with ImageIndex -1.
int tKovImageList::Insert(int pIndex, const QString &pFileName)
{
    const int existing = IndexOf(pFileName);
    if (existing >= 0)
        return existing;
    // In a list of four, -3 becomes 0 and 9 becomes 4, which appends.
    pIndex = std::clamp(pIndex, 0, Count());
    auto entry = std::make_unique<tImageObject>();
    entry->FileName = pFileName;
    entry->ImageIndex = LoadImage(pFileName);
    fItems.insert(fItems.begin() + pIndex, std::move(entry));
    return pIndex;
}

void tKovImageList::Move(int pFrom, int pTo)
{
    if (pFrom < 0 || pFrom >= Count() || pTo < 0 || pTo >= Count() || pFrom == pTo)
        return;
    std::unique_ptr<tImageObject> entry = std::move(fItems[size_t(pFrom)]);
    fItems.erase(fItems.begin() + pFrom);
    // pTo counts after the entry has been taken out: moving 0 to 2 in A, B, C, D leaves B, C, D
    // and then gives B, C, A, D.
    fItems.insert(fItems.begin() + pTo, std::move(entry));
}

void tKovImageList::SetImageList(TImageList *pImageList)
{
    fImageList = pImageList;
    // The indexes of the former list mean nothing in the new one, so all are replaced; with no
    // list LoadImage gives -1 for each entry.
    for (const auto &entry : fItems)
        entry->ImageIndex = LoadImage(entry->FileName);
}

// ---------------------------------------------------------------------------------
// tKovFileImage

tKovFileImage::tKovFileImage(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pOwner)
{
    fFileName = NewChild<tKovRelativeFileProperty>(QStringLiteral("File Name"), this);
}

tKovFileImage::tKovFileImage(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner)
    : tKovCompoundProperty(pPropertyName, pIndex, pOwner)
{
    fFileName = NewChild<tKovRelativeFileProperty>(QStringLiteral("File Name"), this);
}

// ---------------------------------------------------------------------------------
// tKovFileImageList

tKovFileImageList::tKovFileImageList(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pOwner, &KovClassOf<tKovFileImage>())
{
}

tKovFileImageList::tKovFileImageList(const QString &pPropertyName, const QString &pIndex,
                                     tKovCompoundProperty *pOwner)
    : tKovObjectList(pPropertyName, pIndex, pOwner, &KovClassOf<tKovFileImage>())
{
}

tKovFileImage *tKovFileImageList::GetImage(int i) const
{
    // Null also for an item of another type, which is why callers test the result.
    return dynamic_cast<tKovFileImage *>(GetItem(i));
}

QString tKovFileImageList::DocumentFolder() const
{
    const tKovFileProperty *file = OwnerFile();
    if (!file || file->FileName().isEmpty())
        return QString();
    return QFileInfo(PathHelper::Normalised(file->FileName())).absolutePath();
}

void tKovFileImageList::SetImageList(TImageList *pImageList)
{
    fImageList = pImageList;
    BuildImageList();
}

void tKovFileImageList::BuildImageList()
{
    if (!fImageList)
        return;
    fImageList->Clear();
    const QString folder = DocumentFolder();
    for (int i = 0; i < ItemCount(); ++i) {
        tKovFileImage *image = GetImage(i);
        if (!image)
            continue;
        const QPixmap picture = KovLoadImageFile(image->FileName()->Value(), folder);
        // Missing pictures take no place in the image list: of three files with the second
        // missing, the entries get 0, -1 and 1.
        image->SetIconIndex(picture.isNull() ? -1 : fImageList->Add(picture));
    }
}

int tKovFileImageList::FileToIndex(const QString &pFile) const
{
    for (int i = 0; i < ItemCount(); ++i)
        if (tKovFileImage *image = GetImage(i); image && SameFile(image->FileName()->Value(), pFile))
            return i;
    return -1;
}

int tKovFileImageList::FileToIcon(const QString &pFile) const
{
    // An unknown file gives -1 from FileToIndex, so this relies on GetItem returning null for it.
    const tKovFileImage *image = GetImage(FileToIndex(pFile));
    return image ? image->IconIndex() : -1;
}

QString tKovFileImageList::IndexToFile(int i) const
{
    const tKovFileImage *image = GetImage(i);
    return image ? image->FileName()->Value() : QString();
}

bool tKovFileImageList::Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty,
                             tErrorList *pErrors)
{
    const bool result = tKovObjectList::Load(pFile, pLine, pAllowUndo, pIsDirty, pErrors);
    // Rebuilt whatever the result, so that the icon indexes match the entries now in the list.
    BuildImageList();
    return result;
}

bool tKovFileImageList::PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors)
{
    const bool result = tKovObjectList::PasteFromClipboard(pClipboard, pLine, pErrors);
    BuildImageList();
    return result;
}
