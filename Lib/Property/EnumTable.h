#pragma once
// The identifiers of the model's enumerations, as stored in documents ("sdt_Not_Fitted").
// Every enumeration used by an enumerated value declares its table next to its type, by
// listing its values in order:
//
//   enum tSubDeviceKind { sdt_Not_Fitted, sdt_Input, sdt_Output };
//   KOV_ENUM_IDENTIFIERS(tSubDeviceKind, sdt_Not_Fitted, sdt_Input, sdt_Output)
//
// The identifiers are the listed names themselves; the build fails unless the list runs
// 0, 1, 2... without gap, and a test per enumeration checks that it reaches the last value.
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

class tKovEnumTable {
public:
    // pNames: the listed values as the preprocessor writes them ("a, b, c").
    tKovEnumTable(const char *pNames, int pCount);

    int Count() const { return int(fIdentifiers.size()); }
    const QStringList &Identifiers() const { return fIdentifiers; }
    // The identifier of an ordinal, empty outside 0 .. Count() - 1.
    QString Identifier(int pOrdinal) const { return fIdentifiers.value(pOrdinal); }
    // The ordinal of an identifier (letter case ignored), -1 when none.
    int Ordinal(const QString &pIdentifier) const;

private:
    QStringList fIdentifiers;
    // For each identifier the first one equal to it with letter case ignored.
    std::vector<int> fFirstAlike;
};

// The table of enumeration T, given by KOV_ENUM_IDENTIFIERS.
template <class T>
const tKovEnumTable &KovEnumTable();

template <class T, std::size_t N>
constexpr bool KovEnumListedInOrder(const T (&pValues)[N])
{
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<long long>(pValues[i]) != static_cast<long long>(i))
            return false;
    return true;
}

#define KOV_ENUM_IDENTIFIERS(Type, ...)                                                                        \
    template <>                                                                                                \
    inline const tKovEnumTable &KovEnumTable<Type>()                                                           \
    {                                                                                                          \
        static constexpr Type values[] = {__VA_ARGS__};                                                        \
        static_assert(KovEnumListedInOrder(values), "the values of " #Type " must be listed 0, 1, 2... in order"); \
        static const tKovEnumTable table(#__VA_ARGS__, int(sizeof(values) / sizeof(values[0])));               \
        return table;                                                                                          \
    }
