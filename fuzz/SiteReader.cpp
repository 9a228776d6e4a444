// The site document reader: any bytes read as a whole site document, then written and read
// once more. Bad input must end in the error list, never in an exception or a fault.
#include "fuzz/FuzzTarget.h"

#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmFile.h"

BRELM_FUZZ_TARGET(SiteReader)
{
    Fuzz::EnsureApplication();
    tUndoRedo undo;
    tKovPtr<tBrelmFile> site = NewBrelmFile(&undo);
    undo.Attach(site.get());
    if (site->ReadLines(Fuzz::InputLines(pData, pSize))) {
        const QStringList written = site->WriteToLines();
        site->ReadLines(written);
    }
    return 0;
}
