#pragma once
// Image files tied to an image list, so that other components refer to pictures by index:
// a plain owning list (the device catalogue's images) and a saved object list whose
// entries name their files relative to the document (user images).
#include "Lib/Property/ArrayProperty.h"
#include "Lib/Property/TypedProperties.h"

#include <QPointer>
#include <memory>
#include <vector>

class TImageList;

// The picture of pFileName (a stored path, opened through the path helper from
// pBaseFolder); a null pixmap when it is no readable image file.
QPixmap KovLoadImageFile(const QString &pFileName, const QString &pBaseFolder);

struct tImageObject {
    QString FileName;
    // -1 when no image list is bound or the file does not exist.
    int ImageIndex = -1;
};

class tKovImageList {
public:
    int Count() const { return int(fItems.size()); }
    // Entry i, nullptr outside the list.
    tImageObject *Image(int i) const;
    // The entry of that file (letter case and separators ignored), -1 when none.
    int IndexOf(const QString &pFileName) const;

    // The index of the file's entry, appended (and its image loaded) when there is none.
    int Add(const QString &pFileName);
    // The index of the file's entry, inserted at pIndex (and loaded) when there is none.
    int Insert(int pIndex, const QString &pFileName);
    // Adds the file's picture to the bound image list and returns its index there; -1
    // without image list or when the file does not exist.
    int LoadImage(const QString &pFileName);
    void Move(int pFrom, int pTo);

    TImageList *ImageList() const { return fImageList; }
    // Binds the list (not owned) and loads every entry's image into it again.
    void SetImageList(TImageList *pImageList);
    // The folder that relative file names are taken from (the working folder when empty).
    const QString &BaseFolder() const { return fBaseFolder; }
    void SetBaseFolder(const QString &pFolder) { fBaseFolder = pFolder; }

private:
    std::vector<std::unique_ptr<tImageObject>> fItems;
    QPointer<TImageList> fImageList;
    QString fBaseFolder;
};

// One user image: its file ("File Name", relative to the document when saved) and its
// index in the bound image list (-1 when the file is missing).
class tKovFileImage : public tKovCompoundProperty {
public:
    tKovFileImage(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovFileImage(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    tKovRelativeFileProperty *FileName() const { return fFileName; }
    int IconIndex() const { return fIconIndex; }
    void SetIconIndex(int pIndex) { fIconIndex = pIndex; }

private:
    tKovRelativeFileProperty *fFileName = nullptr;
    int fIconIndex = -1;
};

class tKovFileImageList : public tKovObjectList {
public:
    tKovFileImageList(const QString &pPropertyName, tKovCompoundProperty *pOwner);
    tKovFileImageList(const QString &pPropertyName, const QString &pIndex, tKovCompoundProperty *pOwner);

    TImageList *ImageList() const { return fImageList; }
    // Binds the list (not owned) and rebuilds it.
    void SetImageList(TImageList *pImageList);
    // Empties the bound image list and adds every entry's picture in order; an entry
    // whose file is missing gets IconIndex -1.
    void BuildImageList();

    // The first entry whose file name matches (letter case and separators ignored), -1.
    int FileToIndex(const QString &pFile) const;
    int FileToIcon(const QString &pFile) const;
    // Entry i's file name, empty outside the entries.
    QString IndexToFile(int i) const;
    tKovFileImage *GetImage(int i) const;

    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    bool PasteFromClipboard(const QStringList &pClipboard, int &pLine, tErrorList *pErrors) override;

private:
    // The folder of the document's file, for file names that are still relative.
    QString DocumentFolder() const;

    QPointer<TImageList> fImageList;
};
