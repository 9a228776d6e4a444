// The log filter language: the first line is a filter text, every further line a log line
// that the filter's rows judge. A text that is no filter, and a row that cannot judge, raise
// their message; nothing else may go wrong.
#include "fuzz/FuzzTarget.h"

#include "Lib/Property/FileProperty.h"
#include "Platform/KovError.h"
#include "Site/LogFilter.h"

namespace {

class tFuzzReport : public tKovFileProperty {
public:
    tFuzzReport() : tKovFileProperty(QStringLiteral("Log Report")) { Filter = tLogReportFilter(this); }
    tLogReportFilter Filter;
};

} // namespace

BRELM_FUZZ_TARGET(LogFilter)
{
    Fuzz::EnsureApplication();
    const QStringList lines = Fuzz::InputLines(pData, pSize);
    if (lines.isEmpty())
        return 0;
    tKovPtr<tFuzzReport> report = NewRoot<tFuzzReport>();
    try {
        report->Filter.SetFilter(lines.first());
    } catch (const EKovError &) {
        return 0;
    }
    for (qsizetype i = 1; i < lines.size(); ++i) {
        tInfiniteStringList fields;
        SplitListLine(lines[i], fields, false);
        try {
            report->Filter.Include(fields);
        } catch (const EKovError &) {
        }
    }
    return 0;
}
