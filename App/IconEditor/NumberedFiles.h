#pragma once
// A library of small pictures kept as numbered files: each group is a folder and each
// picture a bitmap in it, named by its position, "_" and a name ("3_Smoke.bmp"). The
// position orders the entries; a name whose part before the first "_" is not a number is
// unnumbered and lists after the numbered ones.
//
// Listing a folder never changes it. Files are renamed only on purpose: an entry given a
// new position, or an entry added to a list (it is numbered and the entries after it make
// room). A rename that the file system refuses leaves the file as it was and is raised as
// EKovError once the whole operation has been done.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TImageList;
class tIconList;
class tNumberedFileList;

class tNumberedFile {
public:
    // An entry for the file pName in pFolder.
    tNumberedFile(const QString &pFolder, const QString &pName, TImageList *pImageList);
    virtual ~tNumberedFile();
    tNumberedFile(const tNumberedFile &) = delete;
    tNumberedFile &operator=(const tNumberedFile &) = delete;

    // The name without its position.
    const QString &FileName() const { return fFileName; }
    // -1 for an unnumbered file.
    int FilePosition() const { return fFilePosition; }
    // Renames the file to its new positional name unless renaming is suspended.
    void SetFilePosition(int pPosition);
    // While suspended, positions change without renaming; switching it off renames the
    // file once when its name should have changed meanwhile.
    bool SuspendRename() const { return fSuspendRename; }
    void SetSuspendRename(bool pSuspend);

    const QString &Folder() const { return fFolder; }
    // Folder, position, "_" and FileName (an unnumbered file: folder and FileName).
    QString PositionalFileName() const;
    // Where the file is on disk now.
    const QString &DiskFileName() const { return fOldName; }

    TImageList *ImageList() const { return fImageList; }

    // "3_Smoke.bmp" -> 3 and "Smoke.bmp"; a name without a number before its first "_"
    // -> -1 and the whole name.
    static void SplitName(const QString &pName, int &pPosition, QString &pFileName);

protected:
    // The file has moved to pNewName.
    virtual void Renamed() {}

private:
    friend class tNumberedFileList;
    // Moves the file to its positional name when it has another; the reason on failure.
    QString RenameOnDisk();
    void RenameOrRaise();
    // The position without renaming.
    void PlaceAt(int pPosition) { fFilePosition = pPosition; }
    // The folder itself was renamed: the file is there now.
    void FolderMoved(const QString &pFolder);

    QString fFolder;
    QString fFileName;
    int fFilePosition = -1;
    bool fSuspendRename = false;
    QString fOldName; // the file's full name on disk
    QPointer<TImageList> fImageList;
};

// A numbered bitmap, loaded into the image list when the entry is made.
class tIconObject : public tNumberedFile {
public:
    tIconObject(const QString &pFolder, const QString &pName, TImageList *pImageList);

    // The picture's index in the image list; -1 when it could not be read.
    int IconIndex() const { return fIconIndex; }

private:
    int fIconIndex = -1;
};

// An owning list of numbered files: numbered entries by position, then unnumbered ones.
class tNumberedFileList {
public:
    explicit tNumberedFileList(TImageList *pImageList = nullptr);
    virtual ~tNumberedFileList();
    tNumberedFileList(const tNumberedFileList &) = delete;
    tNumberedFileList &operator=(const tNumberedFileList &) = delete;

    int Count() const { return int(fItems.size()); }
    // Entry i, nullptr outside the list.
    tNumberedFile *Items(int i) const;

    const QString &RootDir() const { return fRootDir; }
    // A new folder is listed again (Rescan).
    void SetRootDir(const QString &pRootDir);
    // Empties the list (and, unless the images are shared, the image list), then makes an
    // entry for every file of the root folder that the list takes, in name order.
    void Rescan();

    TImageList *ImageList() const { return fImageList; }
    void SetImageList(TImageList *pImageList) { fImageList = pImageList; }
    // A list whose image list also holds the pictures of other lists leaves it alone.
    void SetSharesImageList(bool pShares) { fSharesImageList = pShares; }

    bool SuspendRename() const { return fSuspendRename; }
    // Passes the flag to every entry (switching it off renames what has to be renamed).
    void SetSuspendRename(bool pSuspend);

    // An entry for the file pName of the root folder, not yet in the list.
    virtual std::unique_ptr<tNumberedFile> NewEntry(const QString &pName) = 0;
    // Makes an entry for the file pName of the root folder and adds it.
    tNumberedFile *AddNamedChild(const QString &pName);
    // An unnumbered entry, or one at position 9999, is numbered after the last numbered
    // entry; any other goes in by its position, and the entries after it whose positions
    // would collide move up one by one. Files are renamed to their new positions.
    tNumberedFile *Add(std::unique_ptr<tNumberedFile> pNumberedFile);

protected:
    // The names in the root folder that the list takes.
    virtual QStringList FolderEntries() const = 0;
    // The entries' folder was renamed to pRootDir: follow it without listing again.
    void MoveRootDir(const QString &pRootDir);

private:
    // Where an entry at that position goes: after every entry at or before it.
    int InsertionIndex(const tNumberedFile &pEntry) const;

    std::vector<std::unique_ptr<tNumberedFile>> fItems;
    QString fRootDir;
    QPointer<TImageList> fImageList;
    bool fSuspendRename = false;
    bool fSharesImageList = false;
};

// The bitmaps ("*.bmp") of one folder.
class tIconList : public tNumberedFileList {
public:
    using tNumberedFileList::tNumberedFileList;

    tIconObject *GetIconObject(int i) const { return static_cast<tIconObject *>(Items(i)); }
    std::unique_ptr<tNumberedFile> NewEntry(const QString &pName) override;

protected:
    QStringList FolderEntries() const override;

private:
    friend class tTabObject;
};

// A numbered folder: one group of icons.
class tTabObject : public tNumberedFile {
public:
    tTabObject(const QString &pFolder, const QString &pName, TImageList *pImageList);
    ~tTabObject() override;

    tIconList *Icons() const { return fIcons.get(); }
    int Count() const { return fIcons->Count(); }
    tIconObject *GetIconObject(int i) const { return fIcons->GetIconObject(i); }

protected:
    void Renamed() override;

private:
    std::unique_ptr<tIconList> fIcons;
};

// The groups (sub-folders) of the library folder.
class tTabObjectList : public tNumberedFileList {
public:
    using tNumberedFileList::tNumberedFileList;

    tTabObject *GetGroup(int i) const { return static_cast<tTabObject *>(Items(i)); }
    // The icons of all groups together.
    int IconCount() const;
    // Icon pIndex counted through the groups in order; nullptr past the last.
    tIconObject *GetIconObject(int pIndex) const;
    std::unique_ptr<tNumberedFile> NewEntry(const QString &pName) override;

protected:
    QStringList FolderEntries() const override;
};
