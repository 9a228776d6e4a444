#pragma once
// Texts that millions of property objects hold alike (array indices, small numbers,
// Boolean words), shared through Qt's implicit sharing instead of one copy per object.
#include <QString>
#include <QStringView>
#include <atomic>

namespace SharedTexts {

// The highest number whose text is shared.
constexpr int cHighestNumber = 9999;

// True when pText is the plain decimal form of a number from 0 to cHighestNumber (no sign,
// blank or leading zero); pNumber receives it.
bool ReadNumber(QStringView pText, int &pNumber);
// pText.toInt(pOk): records and documents hold millions of numbers, nearly all in the plain
// form, which is read directly.
int ToInt(const QString &pText, bool *pOk);

namespace Detail {
// The number texts, made a block at a time when first asked for; a published block never
// moves or changes, so readers need no lock.
constexpr int cBlockSize = 256;
constexpr int cBlockCount = (cHighestNumber + cBlockSize) / cBlockSize;
extern std::atomic<const QString *> gNumberBlocks[cBlockCount];
const QString *MakeNumberBlock(int pBlock);
} // namespace Detail

// The shared text of a number from 0 to cHighestNumber (it lives until the program ends).
inline const QString &NumberText(int pNumber)
{
    const int block = pNumber / Detail::cBlockSize;
    const QString *texts = Detail::gNumberBlocks[block].load(std::memory_order_acquire);
    if (!texts)
        texts = Detail::MakeNumberBlock(block);
    return texts[pNumber % Detail::cBlockSize];
}

// The decimal text of a number: the shared one when it is in range.
QString Number(int pNumber);

// The one copy of a caption that every object with that caption refers to. Captions are
// few (the model's own names and those of lines no class knows), so each is kept until
// the program ends.
const QString &Caption(const QString &pText);

// An empty text to refer to.
const QString &Empty();

// pText as a string: a shared one when pText is a number in range or "TRUE" / "FALSE",
// or while a tRepeatedTexts lives on this thread a short text it met before; else a copy
// made at its size.
QString Share(QStringView pText);

// While one lives, Share() on this thread gives each short text that comes again the copy
// it gave the first time. A site document's values are mostly a few words ("lf_None",
// "sdt_Input", "Item( 34 )"): read each into a copy of its own, millions of small blocks
// are made, and each is touched and freed again when the site goes. The texts stay shared
// by the objects that took them after the scope ends; an inner scope leaves the work to
// the outer one.
class tRepeatedTexts {
public:
    // Texts longer than this are copied as they are (they are seldom the same).
    static constexpr qsizetype cLongestShared = 32;

    tRepeatedTexts();
    ~tRepeatedTexts();
    tRepeatedTexts(const tRepeatedTexts &) = delete;
    tRepeatedTexts &operator=(const tRepeatedTexts &) = delete;

    QString Share(QStringView pText);

private:
    struct tTexts;
    tTexts *fTexts = nullptr;
    bool fOutermost = false;
};

} // namespace SharedTexts
