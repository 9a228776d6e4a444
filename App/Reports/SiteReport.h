#pragma once
// The site report: the title page and summary, a page of details for each node of the
// network in two columns, and the closing "System View" page.
#include "App/Reports/Report.h"

class tBrelmNode;

class TSiteReport : public TBrelmReport {
public:
    using TBrelmReport::TBrelmReport;

    // Whether the nodes' access codes, keyswitch and recalibration time are printed; off
    // unless the user asks for them.
    bool SecurityInfo() const { return fSecurityInfo; }
    void SetSecurityInfo(bool pValue) { fSecurityInfo = pValue; }
    // Whether access codes print as "****" (the definition document's "Mask Access Codes").
    bool MaskAccessCodes() const { return fMaskAccessCodes; }
    void SetMaskAccessCodes(bool pValue) { fMaskAccessCodes = pValue; }

    // An access code as the report prints it.
    QString AccessCodeText(const QString &pCode) const;

protected:
    void LayOut() override;

private:
    void PrintNodeDetails(int pIndex);
    void PrintSectionHeader();
    // A row of a caption (":" added) and a value.
    void PrintRow(const QString &pCaption, const QString &pValue);

    bool fSecurityInfo = false;
    bool fMaskAccessCodes = false;
};
