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
// else a copy made at its size.
QString Share(QStringView pText);

} // namespace SharedTexts
