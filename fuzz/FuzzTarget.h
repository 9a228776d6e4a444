#pragma once
// One fuzz target per source file. In the fuzz build (clang, libFuzzer) BRELM_FUZZ_TARGET
// names libFuzzer's entry point; in the replay build (any compiler) it registers the entry
// under the target's name, so that one replay program runs every target's saved inputs.
#include <QByteArray>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <vector>

class tNodalType;
class tSkelt4PgmCfg;

namespace Fuzz {

using tEntry = int (*)(const uint8_t *pData, size_t pSize);

struct tRegistration {
    tRegistration(const char *pName, tEntry pEntry);
};

// The registered targets, in registration order (replay build only).
struct tTarget {
    const char *fName;
    tEntry fEntry;
};
const std::vector<tTarget> &Targets();

// Sets up what the model needs once per process: a QApplication on the offscreen platform,
// settings in a temporary folder, and the shipped definition document.
void EnsureApplication();

// The input as text lines, decoded as a document is decoded from disk.
QStringList InputLines(const uint8_t *pData, size_t pSize);
QString InputText(const uint8_t *pData, size_t pSize);

// The fixture site's lines (read once).
const QStringList &FixtureSiteLines();

// The node types that a node can be given (the network grid's palette): every class's, but
// the empty space that takes a node away.
std::vector<tNodalType *> NodeTypes();

// An input read as choices, one byte each.
class tInput {
public:
    tInput(const uint8_t *pData, size_t pSize) : fData(pData), fSize(pSize) {}
    bool AtEnd() const { return fAt >= fSize; }
    // The place of the next byte.
    size_t At() const { return fAt; }
    // The next byte; 0 past the end.
    int Byte() { return fAt < fSize ? fData[fAt++] : 0; }
    // One of pCount choices (0 when there is none).
    int Pick(int pCount) { return pCount > 0 ? Byte() % pCount : 0; }
    template <class T>
    T *PickOf(const std::vector<T *> &pItems)
    {
        return pItems.empty() ? nullptr : pItems[size_t(Pick(int(pItems.size())))];
    }

private:
    const uint8_t *fData;
    size_t fSize;
    size_t fAt = 0;
};

} // namespace Fuzz

#ifdef BRELM_FUZZ_REPLAY
#define BRELM_FUZZ_TARGET(name)                                                                   \
    static int name##Input(const uint8_t *pData, size_t pSize);                                    \
    static const Fuzz::tRegistration name##Registration(#name, &name##Input);                      \
    static int name##Input(const uint8_t *pData, size_t pSize)
#else
#define BRELM_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t pSize)
#endif
