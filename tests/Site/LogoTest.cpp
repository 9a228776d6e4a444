// The site logo: loaded from a picture file within a panel's limits, kept as record-300
// lines in the document, shown, sent and received as record 300.
#include "common/SiteFixture.h"
#include "common/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <map>

namespace {

// Codes of pCount pixels of colour 0 packed as a GIF's LZW data (codes of growing width,
// lowest bit first).
QByteArray LzwOfOneColour(int pCount, int pMinCodeSize)
{
    // The clear mark and the end mark take the two codes after the colours, so with a minimum size
    // of 2 they are 4 and 5 and the first run put in the table becomes 6. Codes start one bit
    // wider than the minimum, here at 3 bits.
    const int clearCode = 1 << pMinCodeSize;
    int codeSize = pMinCodeSize + 1;
    int maxCode = clearCode + 1;
    std::map<std::pair<int, int>, int> table;
    QByteArray out;
    quint32 bits = 0;
    int bitCount = 0;
    // Fills bits from the low end and moves out whole bytes, so at most 7 bits wait between calls.
    // The width is read at each call, so a change of codeSize applies from the next code on.
    auto write = [&](int pCode) {
        bits |= quint32(pCode) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8) {
            out.append(char(bits & 0xFF));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    write(clearCode);
    int current = -1;
    // Each full run is one pixel longer than the last: code 0 stands for one pixel, then 6 for
    // two, then 7 for three. For 150 x 150 pixels that gives 211 full runs and a highest code of
    // 216, far from the 12-bit limit of GIF codes, so no second clear mark is needed.
    for (int i = 0; i < pCount; ++i) {
        const int pixel = 0;
        if (current < 0) {
            current = pixel;
            continue;
        }
        if (auto known = table.find({current, pixel}); known != table.end()) {
            current = known->second;
            continue;
        }
        write(current);
        table[{current, pixel}] = ++maxCode;
        // A reader fills its table one entry behind the writer, so the width grows only once the
        // new entry itself no longer fits. Adding 7 keeps 3 bits; adding 8 makes the next code 4
        // bits wide.
        if (maxCode >= (1 << codeSize))
            ++codeSize;
        current = pixel;
    }
    // The run still open when the pixels end has not been written yet. This needs pCount to be at
    // least 1, as current would otherwise still be -1.
    write(current);
    write(clearCode + 1);
    // The bits left over go out as a last byte, its unused high bits zero.
    if (bitCount > 0)
        out.append(char(bits & 0xFF));
    return out;
}

// A GIF picture of pWidth by pHeight pixels of one colour, made pBytes long by a comment
// when pBytes asks for more than the picture needs.
QByteArray GifPicture(int pWidth, int pHeight, int pBytes = 0)
{
    QByteArray gif("GIF89a");
    // GIF stores its 16-bit numbers low byte first.
    auto word = [&](int pValue) {
        gif.append(char(pValue & 0xFF));
        gif.append(char((pValue >> 8) & 0xFF));
    };
    word(pWidth);
    word(pHeight);
    gif.append(char(0x80)); // a colour table of two colours
    gif.append(char(0));
    gif.append(char(0));
    gif.append(QByteArray::fromHex("000000ffffff"));
    gif.append(',');
    word(0);
    word(0);
    word(pWidth);
    word(pHeight);
    gif.append(char(0));
    constexpr int minCodeSize = 2;
    gif.append(char(minCodeSize));
    const QByteArray data = LzwOfOneColour(pWidth * pHeight, minCodeSize);
    // GIF carries the data in blocks of at most 255 bytes, each led by its length; the zero length
    // after the loop ends them.
    for (int at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(char(block.size()));
        gif.append(block);
    }
    gif.append(char(0));
    // What is left for the comment's blocks, their length bytes included. A 20 x 20 picture takes
    // 49 bytes up to here, so asking for 120 leaves 67: one length byte and 66 of text. With fewer
    // than two bytes left no comment is added, so the result can differ from pBytes; tests that
    // rely on an exact size check it.
    int padding = pBytes - int(gif.size()) - 1 - 3; // the comment's introducer and end, the trailer
    if (padding > 1) {
        gif.append(QByteArray::fromHex("21fe"));
        while (padding > 0) {
            int length = std::min(255, padding - 1);
            // A single byte left over could only be a zero length, which would end the comment
            // early. With 257 left, this block takes 254 characters instead of 255, and the
            // remaining 2 bytes make a block of one character.
            if (padding - (1 + length) == 1)
                --length;
            gif.append(char(length));
            gif.append(QByteArray(length, 'x'));
            padding -= 1 + length;
        }
        gif.append(char(0));
    }
    gif.append(';');
    return gif;
}

class Logo : public SiteTest {
protected:
    QString WriteFile(const QString &pName, const QByteArray &pBytes)
    {
        const QString name = folder.filePath(pName);
        // The name may hold a subfolder, as "pictures/Site Logo.GIF" does, which must exist before
        // the file is opened.
        QDir().mkpath(QFileInfo(name).path());
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pBytes);
        // The file is closed as it goes out of scope here, so the caller finds all the bytes on
        // disk.
        return name;
    }
    QByteArray LogoBytes() const
    {
        QByteArray bytes;
        EXPECT_TRUE(site->Logo()->LogoBytes(bytes));
        return bytes;
    }
    // The record-300 set of pBytes as a panel sends it.
    static QStringList PanelSet(const QByteArray &pBytes, int pPanel = 4)
    {
        // The name differs in case from the one the site stores, so an import that takes this set
        // has matched it regardless of case.
        return tBrelmDiskFile::RecordLines(pPanel, QStringLiteral("\\images\\LOGO.GIF"), pBytes);
    }
};

TEST_F(Logo, APictureWithinTheLimitsIsTakenAndShown)
{
    // The largest picture, the same one padded to exactly the byte limit, and the smallest: the
    // limits themselves are still allowed.
    for (const auto &[width, height, bytes] : {std::tuple{150, 150, 0}, std::tuple{150, 150, 8192}, std::tuple{1, 1, 0}}) {
        const QByteArray picture = GifPicture(width, height, bytes);
        ASSERT_LE(picture.size(), tLogoFile::cMaxBytes);
        if (bytes > 0) {
            ASSERT_EQ(picture.size(), bytes);
        }
        // Set beforehand, so that the check below proves that loading clears the mark.
        site->LogoOversized()->SetValueAsBool(true);
        EXPECT_NO_THROW(site->LoadLogo(WriteFile(QStringLiteral("Logo.gif"), picture)));
        EXPECT_FALSE(site->LogoOversized()->ValueAsBool());
        EXPECT_EQ(LogoBytes(), picture);
        QImage shown;
        site->Logo()->ShowLogo(shown);
        EXPECT_EQ(shown.size(), QSize(width, height));
    }
    // The line holds the panel's path for the logo and not the folder the picture was loaded from.
    EXPECT_EQ(site->LogoData()->Lines().at(1), QStringLiteral("300,1,\"\\Images\\Logo.gif\""));
}

TEST_F(Logo, ALogoBeyondTheLimitsIsMarkedOversizedAndStays)
{
    // Each case passes one limit by one: the width, the height or the number of bytes.
    struct {
        QByteArray picture;
        QString message;
    } cases[] = {
        {GifPicture(151, 20), "Warning - Logo exceeds specified dimensions of 150 x 150 pixels and will not be sent to "
                              "panels"},
        {GifPicture(20, 151), "Warning - Logo exceeds specified dimensions of 150 x 150 pixels and will not be sent to "
                              "panels"},
        {GifPicture(150, 150, 8193), "Error - Logo exceeds maximum file size of 8192 bytes and will not be sent to "
                                     "panels. Try reducing size or number of colours."},
    };
    ASSERT_EQ(cases[2].picture.size(), tLogoFile::cMaxBytes + 1);
    for (const auto &c : cases) {
        // The case before leaves the mark set, so it is cleared to show that this load sets it.
        site->LogoOversized()->SetValueAsBool(false);
        try {
            site->LoadLogo(WriteFile(QStringLiteral("Big.gif"), c.picture));
            ADD_FAILURE() << "no exception for " << c.message.toStdString();
        } catch (const EKovError &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // The exception is a warning to the caller, not a rollback: the mark and the new picture
        // are both in place after it.
        EXPECT_TRUE(site->LogoOversized()->ValueAsBool());
        EXPECT_EQ(LogoBytes(), c.picture) << "the loaded logo stays";
    }
}

TEST_F(Logo, AFileThatCannotBeReadLeavesTheLogo)
{
    // Gives the site a logo, so that there is something to lose.
    LoadFixture();
    const QStringList before = site->LogoData()->Lines();
    EXPECT_THROW(site->Logo()->LoadImage(folder.filePath(QStringLiteral("None.gif"))), EKovError);
    EXPECT_EQ(site->LogoData()->Lines(), before);
}

TEST_F(Logo, ANewSiteNamesTheDefaultLogoAndHasNoPicture)
{
    EXPECT_EQ(site->Logo()->Value(), QStringLiteral("Images\\Logo.gif"));
    EXPECT_TRUE(site->LogoData()->Lines().isEmpty());
    QStringList set;
    site->ExportRecordSet(br_BinaryFile, Nodes()->GetNode(0), set, nullptr);
    EXPECT_EQ(set, (QStringList{"300,BEGIN,1", "300,END,1"}));
}

// --- a logo named in a document

class LogoInADocument : public Logo {
protected:
    // The fixture with a logo line naming pStoredName, saved as Site.brelm in the folder.
    QString DocumentNaming(const QString &pStoredName)
    {
        LoadFixture();
        QStringList lines = site->WriteToLines();
        // Finds the end of the logo's memo by searching on from its opening line, since other
        // memos may end the same way. The document then holds both a stored logo and a named one,
        // and the tests can tell which of them was taken.
        const int logoData = int(lines.indexOf(QStringLiteral("  End Memo"), int(lines.indexOf(QStringLiteral("  Memo Logo Data")))));
        lines.insert(logoData + 1, QStringLiteral("  Logo = ") + pStoredName);
        const QString name = folder.filePath(QStringLiteral("Site.brelm"));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1());
        return name;
    }
};

TEST_F(LogoInADocument, IsReadFromTheDocumentsFolderWhateverItsSeparatorsAndCase)
{
    const QByteArray picture = GifPicture(40, 30);
    WriteFile(QStringLiteral("pictures/Site Logo.GIF"), picture);
    // Declared before the file that is given its address, so it is destroyed after it.
    tUndoRedo undo2;
    auto other = NewBrelmFile(&undo2);
    ASSERT_TRUE(other->Load(DocumentNaming(QStringLiteral("Pictures\\site logo.gif"))));
    EXPECT_EQ(ErrorTexts(other->ErrorList()), QStringList());
    QByteArray bytes;
    ASSERT_TRUE(other->Logo()->LogoBytes(bytes));
    EXPECT_EQ(bytes, picture);
}

TEST_F(LogoInADocument, ThatIsMissingIsReportedAndTheStoredLogoStays)
{
    tUndoRedo undo2;
    auto other = NewBrelmFile(&undo2);
    other->Load(DocumentNaming(QStringLiteral("Pictures\\Gone.gif")));
    EXPECT_EQ(ErrorTexts(other->ErrorList()), QStringList{"Logo Image File not found"});
    EXPECT_EQ(other->LogoData()->Lines(), site->LogoData()->Lines());
    // Without this, two empty logos would pass the comparison above.
    EXPECT_FALSE(other->LogoData()->Lines().isEmpty());
}

// A document may name any file as its logo: only a GIF picture that a panel takes becomes
// the logo; any other file is reported, read no further than a logo's size, and the stored
// logo stays.
TEST_F(LogoInADocument, ThatIsNoPictureAPanelTakesIsReportedAndTheStoredLogoStays)
{
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    // Small enough for a panel, so only its format can be the reason for refusal.
    QImage(20, 20, QImage::Format_RGB32).save(&png, "PNG");
    // Wide.gif and Large.gif each pass one limit by one. Huge.gif starts with a sound 20 x 20
    // picture followed by 1 MiB of filler, so its dimensions alone would let it through.
    const struct {
        const char *name;
        QByteArray bytes; // written into the document's folder; none: the name is absolute
    } cases[] = {
        {"/proc/self/environ", {}},
        {"Text.gif", "Logo = a picture, it says"},
        {"Picture.png", png.data()},
        {"Wide.gif", GifPicture(151, 20)},
        {"Large.gif", GifPicture(150, 150, tLogoFile::cMaxBytes + 1)},
        {"Huge.gif", GifPicture(20, 20) + QByteArray(1 << 20, 'x')},
    };
    for (const auto &c : cases) {
        if (!c.bytes.isEmpty())
            WriteFile(QLatin1String(c.name), c.bytes);
        tUndoRedo undo2;
        auto other = NewBrelmFile(&undo2);
        other->Load(DocumentNaming(QLatin1String(c.name)));
        const QStringList errors = ErrorTexts(other->ErrorList());
        // Stops the test here if the count is wrong, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1) << c.name;
        EXPECT_TRUE(errors[0].startsWith(
            QLatin1String("Logo Image File is not a GIF picture within 150 x 150 pixels and 8192 bytes \"")))
            << errors[0].toStdString();
        EXPECT_TRUE(errors[0].endsWith(QLatin1String(c.name) + QLatin1Char('"'))) << errors[0].toStdString();
        EXPECT_EQ(other->LogoData()->Lines(), site->LogoData()->Lines()) << c.name;
    }
}

// --- record 300

TEST_F(Logo, ASetFromAPanelReplacesTheLogo)
{
    LoadFixture();
    const QByteArray picture = GifPicture(150, 150, tLogoFile::cMaxBytes);
    site->LogoOversized()->SetValueAsBool(true);
    tErrorList errors;
    EXPECT_TRUE(site->ImportRecordSets(PanelSet(picture), &errors, nullptr));
    EXPECT_EQ(ErrorTexts(&errors), QStringList());
    EXPECT_EQ(LogoBytes(), picture);
    EXPECT_FALSE(site->LogoOversized()->ValueAsBool()) << "the mark describes the logo now held";
    EXPECT_FALSE(site->LogoRefused());

    // Sent to another panel under the panel's file name.
    QStringList sent;
    site->ExportRecordSet(br_BinaryFile, Nodes()->NodeWithID(7), sent, nullptr);
    EXPECT_EQ(sent.first(), QStringLiteral("300,BEGIN,7"));
    EXPECT_EQ(sent.at(1), QStringLiteral("300,1,\"\\Images\\Logo.gif\""));
    EXPECT_EQ(sent.last(), QStringLiteral("300,END,7"));
    // Leaves out the opening and name lines and the closing line, three in all. The lines between
    // do not depend on the panel, so those for panel 7 must equal those that came from panel 4.
    EXPECT_EQ(sent.mid(2, sent.size() - 3), PanelSet(picture).mid(2, sent.size() - 3));
}

// One way to damage a sound set: spoil edits its lines in place, and errors lists the exact
// entries the import must then report.
struct BadSet {
    const char *name;
    std::function<void(QStringList &)> spoil;
    QStringList errors;
};

// GoogleTest calls this to show a parameter; without it a failure would print the raw bytes of the
// struct.
void PrintTo(const BadSet &pCase, std::ostream *pOut)
{
    *pOut << pCase.name;
}

class LogoSets : public Logo, public ::testing::WithParamInterface<BadSet> {};

TEST_P(LogoSets, ThatAreNotSoundKeepTheLogo)
{
    const BadSet &c = GetParam();
    LoadFixture();
    const QStringList before = site->LogoData()->Lines();
    QStringList lines = PanelSet(GifPicture(20, 20, 120));
    c.spoil(lines);
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), c.errors);
    EXPECT_EQ(site->LogoData()->Lines(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogoSets,
    ::testing::Values(
        BadSet{"NoClosingLine", [](QStringList &l) { l.removeLast(); }, {"EOF before \"END\" found - set not read"}},
        BadSet{"WrongSum", [](QStringList &l) { l[l.size() - 2] = QStringLiteral("300,3,1"); },
               {"Illegal Disk File Source (wrong sum)"}},
        BadSet{"ByteOutOfRange", [](QStringList &l) { l[2].replace(QStringLiteral(",71,"), QStringLiteral(",300,")); },
               {"Illegal Disk File Source (byte out of range)", "Illegal Disk File Source (wrong sum)"}},
        BadSet{"LineOfAnotherRecord", [](QStringList &l) { l.insert(3, QStringLiteral("301,2,0,1,\"x\"")); },
               {"Incorrect record type \"301\" in line 4"}},
        BadSet{"ShortLine", [](QStringList &l) { l.insert(3, QStringLiteral("300,2")); }, {"Syntax Error"}}),
    [](const ::testing::TestParamInfo<BadSet> &pInfo) { return std::string(pInfo.param.name); });

// Every panel is sent the logo a panel's set brings: the check fails closed, so a set whose
// bytes are no GIF picture within a panel's limits is an entry and the stored logo stays.
QByteArray PngPicture(int pWidth, int pHeight)
{
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    QImage(pWidth, pHeight, QImage::Format_RGB32).save(&png, "PNG");
    return png.data();
}

TEST_F(Logo, ASetThatIsNoGifAPanelTakesIsAnEntryAndLeavesTheLogo)
{
    // A PNG whose header claims 60000 x 60000 pixels: the decoder refuses it, so its size
    // reads as nothing.
    QByteArray claimsHuge = PngPicture(20, 20);
    // 60000 is 0xEA60, written high byte first as PNG does. The width lies at byte 16, after the
    // 8-byte signature and the length and type of the first chunk, and the height follows at byte
    // 20. The cast is needed because 0xEA does not fit a signed char in a braced list.
    const char side[] = {0, 0, char(0xEA), 0x60};
    claimsHuge.replace(16, 4, side, 4);
    claimsHuge.replace(20, 4, side, 4);
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"PNG claiming 60000 x 60000", claimsHuge},
        {"PNG within the limits", PngPicture(20, 20)},
        {"text", "GIF89a, it says"},
        {"GIF too wide", GifPicture(151, 20)},
        {"GIF too many bytes", GifPicture(150, 150, tLogoFile::cMaxBytes + 1)},
        {"no bytes", QByteArray()},
    };
    LoadFixture();
    const QStringList before = site->LogoData()->Lines();
    for (const auto &c : cases) {
        tErrorList errors;
        site->ImportRecordSets(PanelSet(c.bytes), &errors, nullptr);
        EXPECT_EQ(ErrorTexts(&errors),
                  QStringList{"Logo is not a GIF picture within 150 x 150 pixels and 8192 bytes - not stored"})
            << c.name;
        EXPECT_EQ(site->LogoData()->Lines(), before) << c.name;
        // The logo still held is the fixture's, which may be sent; a refused set must not change
        // that.
        EXPECT_FALSE(site->LogoRefused()) << c.name;
    }
}

// A logo held before the check (a document may hold any lines) is refused at the send: the
// mark alone does not decide.
TEST_F(Logo, AStoredLogoThatIsNoGifIsNotSentWhateverTheMark)
{
    for (const QByteArray &bytes : {PngPicture(20, 20), QByteArray("not a picture")}) {
        // Puts the lines straight into the document's store, past the check that an import makes.
        site->LogoData()->AssignFrom(tBrelmDiskFile::RecordLines(0, tLogoFile::PanelFileName(), bytes));
        site->LogoOversized()->SetValueAsBool(false);
        EXPECT_EQ(site->Logo()->CheckSize(), tLogoFile::ls_NotAGif);
        EXPECT_TRUE(site->LogoRefused());
    }
    site->LogoData()->AssignFrom(QStringList());
    EXPECT_EQ(site->Logo()->CheckSize(), tLogoFile::ls_Fits) << "no logo: nothing to send";
}

TEST_F(Logo, OtherFilesAndEmptySetsLeaveTheLogo)
{
    LoadFixture();
    const QStringList before = site->LogoData()->Lines();
    QStringList lines = tBrelmDiskFile::RecordLines(4, QStringLiteral("\\Images\\Other.gif"), GifPicture(5, 5));
    lines << "300,BEGIN,4"
          << "300,END,4"
          << "300,BEGIN,4"
          << "300,5,x"
          << "300,END,4";
    tErrorList errors;
    site->ImportRecordSets(lines, &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), QStringList{"Missing File Name in line 9"});
    EXPECT_EQ(site->LogoData()->Lines(), before);
}

TEST_F(Logo, TheOpeningLineOfAFileSetIsCheckedForAnyPanel)
{
    // The first line is wrong in both its record type and its keyword, and each is reported on its
    // own.
    const QStringList lines{"301,START,4", "300,1,\"\\Images\\Logo.gif\"", "300,END,4", "300,BEGIN,9"};
    tErrorList errors;
    int index = 0;
    site->ImportBinaryFile(lines, index, &errors, nullptr);
    EXPECT_EQ(ErrorTexts(&errors), (QStringList{"Incorrect record type \"301\" in line 1", "Missing \"BEGIN\" in line 1"}));
    // The index stops on the closing line of the bad set, so the opening line for panel 9 after it
    // is not consumed.
    EXPECT_EQ(index, 2) << "the set is passed over";
    EXPECT_TRUE(site->LogoData()->Lines().isEmpty());
}

} // namespace
