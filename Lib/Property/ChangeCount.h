#pragma once
// A count that moves on at every change of any property of the process (a value, a child
// list, a reference, a read, an object that goes): what is made from properties may be kept
// while the count stays the same (the lines of a run of record sets, tRecordExportRun).
#include <QtGlobal>

namespace PropertyChanges {

// Read and written on the user-interface thread only, as every property is.
inline quint64 gCount = 0;

inline quint64 Count()
{
    return gCount;
}

inline void Note()
{
    ++gCount;
}

} // namespace PropertyChanges
