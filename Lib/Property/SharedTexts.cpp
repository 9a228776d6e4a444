#include "Lib/Property/SharedTexts.h"

#include <QMutex>
#include <array>
#include <atomic>
#include <memory>

namespace SharedTexts {

namespace {

// The number texts, made a block at a time when first asked for; a block, once
// published, never moves or changes, so readers need no lock.
constexpr int cBlockSize = 256;
constexpr int cBlockCount = (cHighestNumber + cBlockSize) / cBlockSize;

struct tNumberBlocks {
    std::array<std::atomic<const QString *>, cBlockCount> Blocks{};
    QMutex Making;

    const QString *Block(int pBlock)
    {
        if (const QString *made = Blocks[size_t(pBlock)].load(std::memory_order_acquire))
            return made;
        const QMutexLocker lock(&Making);
        if (const QString *made = Blocks[size_t(pBlock)].load(std::memory_order_relaxed))
            return made;
        auto *block = new QString[cBlockSize];
        for (int i = 0; i < cBlockSize; ++i)
            block[i] = QString::number(pBlock * cBlockSize + i);
        Blocks[size_t(pBlock)].store(block, std::memory_order_release);
        return block;
    }
};

// Never freed: objects destroyed at the program's end may still refer to the texts.
tNumberBlocks &NumberBlocks()
{
    static tNumberBlocks *const blocks = new tNumberBlocks;
    return *blocks;
}

} // namespace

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

const QString &NumberText(int pNumber)
{
    Q_ASSERT(pNumber >= 0 && pNumber <= cHighestNumber);
    return NumberBlocks().Block(pNumber / cBlockSize)[pNumber % cBlockSize];
}

const QString &Empty()
{
    static const QString empty;
    return empty;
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
    return pText.toString();
}

} // namespace SharedTexts
