#include "Lib/Property/SharedTexts.h"

#include <QHash>
#include <QMutex>
#include <array>
#include <atomic>
#include <unordered_set>

namespace SharedTexts {

namespace Detail {

std::atomic<const QString *> gNumberBlocks[cBlockCount] = {};

// Blocks are never freed: objects destroyed at the program's end may still refer to them.
const QString *MakeNumberBlock(int pBlock)
{
    static QMutex making;
    const QMutexLocker lock(&making);
    if (const QString *made = gNumberBlocks[pBlock].load(std::memory_order_relaxed))
        return made;
    auto *block = new QString[cBlockSize];
    for (int i = 0; i < cBlockSize; ++i)
        block[i] = QString::number(pBlock * cBlockSize + i);
    gNumberBlocks[pBlock].store(block, std::memory_order_release);
    return block;
}

} // namespace Detail

bool ReadNumber(QStringView pText, int &pNumber)
{
    const qsizetype length = pText.size();
    if (length == 0 || length > 4 || (length > 1 && pText[0] == u'0'))
        return false;
    int number = 0;
    for (const QChar c : pText) {
        if (c < u'0' || c > u'9')
            return false;
        number = number * 10 + (c.unicode() - u'0');
    }
    pNumber = number;
    return number <= cHighestNumber;
}

int ToInt(const QString &pText, bool *pOk)
{
    int number = 0;
    if (ReadNumber(pText, number)) {
        *pOk = true;
        return number;
    }
    return pText.toInt(pOk);
}

QString Number(int pNumber)
{
    return pNumber >= 0 && pNumber <= cHighestNumber ? NumberText(pNumber) : QString::number(pNumber);
}

namespace {

struct tTextHash {
    using is_transparent = void;
    size_t operator()(QStringView pText) const { return qHash(pText); }
};

struct tTextEqual {
    using is_transparent = void;
    bool operator()(QStringView pLeft, QStringView pRight) const { return pLeft == pRight; }
};

// Never freed, as the number texts.
struct tCaptions {
    QMutex Adding;
    std::unordered_set<QString, tTextHash, tTextEqual> Texts;
};

tCaptions &Captions()
{
    static tCaptions *const captions = new tCaptions;
    return *captions;
}

} // namespace

const QString &Caption(const QString &pText)
{
    // Each thread remembers where the captions it asked for last are, by the address of
    // their characters (a literal's stay put); the text is still compared on a hit. Two
    // places per address, the latest first: the few dozen captions an object's making asks
    // for in turn would otherwise push each other out where their addresses meet.
    struct tSlot {
        const QChar *Data = nullptr;
        const QString *Entry = nullptr;
    };
    thread_local std::array<tSlot, 512> recent;
    const QChar *data = pText.constData();
    const quintptr key = (reinterpret_cast<quintptr>(data) >> 1 ^ quintptr(pText.size())) * 0x9E3779B97F4A7C15u;
    const std::size_t pair = (key >> 32) % (recent.size() / 2) * 2;
    for (std::size_t way = pair; way < pair + 2; ++way)
        if (const tSlot &slot = recent[way]; slot.Data == data && slot.Entry && *slot.Entry == pText)
            return *slot.Entry;
    tCaptions &captions = Captions();
    const QMutexLocker lock(&captions.Adding);
    auto it = captions.Texts.find(QStringView(pText));
    if (it == captions.Texts.end())
        it = captions.Texts.insert(pText).first;
    recent[pair + 1] = recent[pair];
    recent[pair] = {data, &*it};
    return *it;
}

const QString &Empty()
{
    static const QString empty;
    return empty;
}

struct tRepeatedTexts::tTexts {
    std::unordered_set<QString, tTextHash, tTextEqual> Texts;
};

namespace {
thread_local tRepeatedTexts *tlRepeatedTexts = nullptr;
} // namespace

tRepeatedTexts::tRepeatedTexts()
{
    if (tlRepeatedTexts)
        return;
    fTexts = new tTexts;
    fOutermost = true;
    tlRepeatedTexts = this;
}

tRepeatedTexts::~tRepeatedTexts()
{
    if (!fOutermost)
        return;
    tlRepeatedTexts = nullptr;
    delete fTexts;
}

QString tRepeatedTexts::Share(QStringView pText)
{
    if (pText.size() > cLongestShared)
        return pText.toString();
    auto it = fTexts->Texts.find(pText);
    if (it == fTexts->Texts.end())
        it = fTexts->Texts.insert(pText.toString()).first;
    return *it;
}

QString Share(QStringView pText)
{
    if (pText.isEmpty())
        return QString();
    int number = 0;
    if (ReadNumber(pText, number))
        return NumberText(number);
    if (pText == u"TRUE")
        return QStringLiteral("TRUE");
    if (pText == u"FALSE")
        return QStringLiteral("FALSE");
    if (tRepeatedTexts *repeated = tlRepeatedTexts)
        return repeated->Share(pText);
    return pText.toString();
}

} // namespace SharedTexts
