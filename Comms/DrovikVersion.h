#pragma once
// A panel's software version such as 9A28: major number, capital letter, minor number of
// at least two digits. Versions are read from text wherever they are compared, so every
// comparison also takes a text operand (converted first, raising "Illegal Version").
#include <QChar>
#include <QString>
#include <compare>

struct tDrovikVersion {
    qint32 fMajor = 0;
    QChar fSeparator = u'A';
    qint32 fMinor = 0;

    // The empty version 0A00.
    tDrovikVersion() = default;
    tDrovikVersion(qint32 pMajor, QChar pSeparator, qint32 pMinor)
        : fMajor(pMajor), fSeparator(pSeparator), fMinor(pMinor) {}
    // Raises EKovError "Illegal Version" on a malformed text; blank text is the empty version.
    explicit tDrovikVersion(const QString &pText);

    static tDrovikVersion FromText(const QString &pText) { return tDrovikVersion(pText); }

    // "9A05", "10B123"; a letter outside A..Z is written as "A".
    QString Text() const;
    explicit operator QString() const { return Text(); }

    friend bool operator==(const tDrovikVersion &pA, const tDrovikVersion &pB)
    {
        return pA.fMajor == pB.fMajor && pA.fSeparator == pB.fSeparator && pA.fMinor == pB.fMinor;
    }
    // Major first, then the letter's code, then the minor.
    friend std::strong_ordering operator<=>(const tDrovikVersion &pA, const tDrovikVersion &pB)
    {
        if (auto c = pA.fMajor <=> pB.fMajor; c != 0)
            return c;
        if (auto c = pA.fSeparator.unicode() <=> pB.fSeparator.unicode(); c != 0)
            return c;
        return pA.fMinor <=> pB.fMinor;
    }
    friend bool operator==(const tDrovikVersion &pA, const QString &pB) { return pA == tDrovikVersion(pB); }
    friend std::strong_ordering operator<=>(const tDrovikVersion &pA, const QString &pB)
    {
        return pA <=> tDrovikVersion(pB);
    }
};
