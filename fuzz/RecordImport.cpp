// The record import: any lines imported as record sets, into the fixture site and into an
// empty one. Whatever the lines did to a site, it must hold:
// - the site's sets, written as a send writes them (each record's sets of every node, then
//   the next record's) and read into an empty site, give that site the same sets: the lines
//   written again are the same lines, and reading them reports no error. A site whose sets
//   report an error at the export is not sent, so it is not compared;
// - the site saved, reopened and saved again gives the same document;
// - lines of which no set is read leave the site's document as it was.
// A fault aborts with the first line that differs.
#include "fuzz/FuzzTarget.h"

#include "common/SentSets.h"
#include "Lib/Property/ErrorList.h"
#include "Lib/Property/UndoRedo.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// A site document with its own undo manager.
struct tSite {
    tUndoRedo Undo;
    tKovPtr<tBrelmFile> Site;
    tSite() : Site(NewBrelmFile(&Undo)) { Undo.Attach(Site.get()); }
};

// Every set the site's nodes are sent, record by record; none when an export reports an
// error (the send would be refused).
std::optional<QStringList> SoundSentLines(tBrelmFile *pSite)
{
    tErrorList errors;
    QStringList all = SentLinesByRecord(pSite, errors);
    if (HasErrorsFrom(&errors, 0))
        return std::nullopt;
    return all;
}

[[noreturn]] void Fail(const char *pWhat, const QStringList &pExpected, const QStringList &pGot)
{
    qsizetype at = 0;
    while (at < pExpected.size() && at < pGot.size() && pExpected[at] == pGot[at])
        ++at;
    std::fprintf(stderr, "%s: line %lld\n  expected: %s\n  got:      %s\n", pWhat, static_cast<long long>(at + 1),
                 qPrintable(pExpected.value(at, QStringLiteral("(none)"))),
                 qPrintable(pGot.value(at, QStringLiteral("(none)"))));
    std::abort();
}

void CheckSite(tBrelmFile *pSite)
{
    const QStringList saved = pSite->WriteToLines();
    {
        tSite reopened;
        reopened.Site->ReadLines(saved);
        const QStringList again = reopened.Site->WriteToLines();
        if (again != saved)
            Fail("save, reopen, save", saved, again);
    }
    const std::optional<QStringList> sent = SoundSentLines(pSite);
    if (!sent)
        return;
    tSite empty;
    tErrorList errors;
    empty.Site->ImportRecordSets(*sent, &errors, nullptr);
    if (HasErrorsFrom(&errors, 0)) {
        QStringList entries;
        for (int i = 0; i < errors.Count(); ++i)
            entries.append(QStringLiteral("%1: %2").arg(errors.GetError(i)->ErrorLine()).arg(errors.GetError(i)->ErrorText()));
        Fail("sent sets read into an empty site report errors", QStringList(), entries);
    }
    const std::optional<QStringList> again = SoundSentLines(empty.Site.get());
    if (!again)
        Fail("sent sets read into an empty site cannot be sent", *sent, QStringList());
    if (*again != *sent)
        Fail("sent, read into an empty site, sent again", *sent, *again);
}

} // namespace

BRELM_FUZZ_TARGET(RecordImport)
{
    Fuzz::EnsureApplication();
    const QStringList input = Fuzz::InputLines(pData, pSize);
    for (const bool fromFixture : {true, false}) {
        tSite target;
        if (fromFixture)
            target.Site->ReadLines(Fuzz::FixtureSiteLines());
        // The document as it was, worked out once.
        static const QStringList untouched[2] = {
            [] {
                tSite fixture;
                fixture.Site->ReadLines(Fuzz::FixtureSiteLines());
                return fixture.Site->WriteToLines();
            }(),
            tSite().Site->WriteToLines()};
        tErrorList errors;
        if (target.Site->ImportRecordSets(input, &errors, target.Site.get())) {
            CheckSite(target.Site.get());
        } else {
            // No set was read: the site is as it was.
            const QStringList document = target.Site->WriteToLines();
            if (document != untouched[fromFixture ? 0 : 1])
                Fail("no set read, yet the document changed", untouched[fromFixture ? 0 : 1], document);
        }
    }
    return 0;
}
