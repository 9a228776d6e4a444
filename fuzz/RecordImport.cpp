// The record import: any lines imported as record sets into the fixture site, which is then
// written out as a document.
#include "fuzz/FuzzTarget.h"

#include "Lib/Property/ErrorList.h"
#include "Lib/Property/UndoRedo.h"
#include "Site/BrelmFile.h"

BRELM_FUZZ_TARGET(RecordImport)
{
    Fuzz::EnsureApplication();
    tUndoRedo undo;
    tKovPtr<tBrelmFile> site = NewBrelmFile(&undo);
    undo.Attach(site.get());
    site->ReadLines(Fuzz::FixtureSiteLines());
    tErrorList errors;
    site->ImportRecordSets(Fuzz::InputLines(pData, pSize), &errors, site.get());
    site->WriteToLines();
    return 0;
}
