// The site document reader: any bytes read as a whole site document, then written and read
// once more. Bad input must end in the error list, never in an exception or a fault. A document
// that opens with no error entry is then drawn on the Cause and Effects page (every entry
// chosen) and writes every node's sets, as a person opening it and a send do.
#include "fuzz/FuzzTarget.h"

#include "Lib/Property/ErrorList.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmFile.h"
#include "common/SentSets.h"
#include "common/TreeDrawn.h"

BRELM_FUZZ_TARGET(SiteReader)
{
    Fuzz::EnsureApplication();
    tUndoRedo undo;
    tKovPtr<tBrelmFile> site = NewBrelmFile(&undo);
    undo.Attach(site.get());
    if (site->ReadLines(Fuzz::InputLines(pData, pSize))) {
        if (!HasErrorsFrom(site->ErrorList(), 0)) {
            DrawnTree(site.get());
            SentLines(site.get());
        }
        const QStringList written = site->WriteToLines();
        site->ReadLines(written);
    }
    return 0;
}
