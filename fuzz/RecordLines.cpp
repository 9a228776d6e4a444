// Record-line splitting and the record-set reader: every line split into fields, and the
// lines walked set by set as a node's reader walks them.
#include "fuzz/FuzzTarget.h"

#include "Site/RecordLines.h"

#include <cstdlib>

BRELM_FUZZ_TARGET(RecordLines)
{
    const QStringList lines = Fuzz::InputLines(pData, pSize);
    tInfiniteStringList fields;
    for (const QString &line : lines)
        SplitRecordLine(line, fields);

    tErrorList errors;
    int index = 0;
    while (index < lines.size()) {
        const int start = index;
        SplitRecordLine(lines[index], fields);
        const int record = fields.Strings(0).toInt();
        tRecordSetReader reader(lines, index, &errors, nullptr, nullptr);
        if (reader.CheckHeader(record, fields.Strings(2)))
            while (reader.NextDataLine())
                reader.CheckRecordField(record);
        // Never back, never past the end, and always on.
        if (index < start || index > lines.size())
            std::abort();
        if (index == start)
            ++index;
        int skip = start;
        SkipRecordSet(lines, skip);
        if (skip < start || skip > lines.size())
            std::abort();
    }
    return 0;
}
