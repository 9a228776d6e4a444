#pragma once
// The site logo, which every panel of the site shows. The site keeps the picture itself in
// its "Logo Data" memo, as the complete lines of one record-300 set under the panel file name
// "\Images\Logo.gif"; the logo's value is the picture file it was last loaded from. A panel
// takes a logo of at most 150 by 150 pixels and 8192 bytes.
#include "Comms/BrelmDiskFile.h"

class QImage;

class tLogoFile : public tBrelmDiskFile {
public:
    static constexpr int cMaxSide = 150;
    static constexpr int cMaxBytes = 8192;

    // Whether a panel takes the logo: only a GIF picture within the limits.
    enum tLogoSize { ls_Fits, ls_TooLarge, ls_TooManyBytes, ls_NotAGif };

    using tBrelmDiskFile::tBrelmDiskFile;

    // The logo's file name on a panel.
    static QString PanelFileName() { return QStringLiteral("\\Images\\Logo.gif"); }

    // The memo that holds the logo's record lines (the site's; not owned).
    tMemoProperty *LogoData() const { return fLogoData.Get(); }
    void SetLogoData(tMemoProperty *pLogoData) { fLogoData = TWeakRef<tMemoProperty>(pLogoData); }

    // The file's bytes become the logo and the file its value. A file that cannot be read
    // raises EKovError and leaves the logo as it was.
    void LoadImage(const QString &pFileName);
    // The bytes of the stored logo; false (and no bytes) when its lines do not hold a sound
    // file.
    bool LogoBytes(QByteArray &pBytes) const;
    // The stored logo as a picture; a null picture when there is none or it does not read.
    void ShowLogo(QImage &pPicture) const;
    // Whether a panel takes the stored logo (no logo is sent none): a picture that is no
    // GIF, or does not read as one, first; then its size; then its bytes.
    tLogoSize CheckSize() const;
    // The same for the bytes of a picture.
    static tLogoSize CheckPicture(const QByteArray &pBytes);

    // The value line of a document; the file it names (from the document's folder) becomes
    // the logo when it is a GIF picture within a panel's limits. A file that is not there
    // is "Logo Image File not found", any other file an entry that names it; the stored
    // logo stays then.
    bool Load(const QStringList &pFile, int &pLine, bool pAllowUndo, bool pIsDirty, tErrorList *pErrors) override;
    // The record-300 set of the stored logo for panel pPanel, under the name FileOverride
    // (the panel file name when empty); pList is always emptied first. Without a logo the
    // set is its opening and closing line.
    void ExportFile(int pPanel, QStringList &pList, const QString &FileOverride, bool ClearOnEntry) override;
    // Reads a record-300 set (pFile[pIndex] is its opening line) as the new logo; pIndex ends
    // on its closing line. The stored logo is replaced only by a sound set: every line of
    // the record, a closing line, data lines whose offsets, counts, bytes and sum agree, and
    // a GIF picture within a panel's limits.
    // Problems go into pErrors (es_Error) with pErrorObject. True when the logo was replaced.
    bool ImportFile(const QStringList &pFile, int &pIndex, tErrorList *pErrors, TObject *pErrorObject);

private:
    // The file's bytes into the logo data; false when it cannot be read (pReason says why).
    bool TakeFile(const QString &pFileName, QString &pReason);
    // The bytes of a GIF picture within a panel's limits; false (no bytes) for any other
    // file, of which no more than the limit is read.
    static bool ReadPicture(const QString &pFileName, QByteArray &pBytes);

    TWeakRef<tMemoProperty> fLogoData;
};
