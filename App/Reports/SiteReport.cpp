/*
 * Lays out the site report: the common title and summary, then the details of each node in list
 * order, then a closing one-column section that is printed even for a site without nodes. LayOut
 * runs in both passes, so nothing here depends on which one is on. The two settings only narrow or
 * mask what a node's part prints: without the security information its last block is left out, and
 * with masking on the codes in that block are replaced.
 */
#include "App/Reports/SiteReport.h"

#include "Definitions/NodalInfo.h"
#include "Lib/Printer/PrintColumns.h"
#include "Site/BrelmFile.h"
#include "Site/BrelmNode.h"
#include "Site/BrelmNodeList.h"

#include <QLocale>

// The mask has a fixed length, so it does not show how long a code is; an empty code prints as
// "****" too.
QString TSiteReport::AccessCodeText(const QString &pCode) const
{
    return fMaskAccessCodes ? QStringLiteral("****") : pCode;
}

void TSiteReport::LayOut()
{
    PrintTitleAndSummary();
    const tBrelmNodeList *nodes = Site()->NodeList();
    for (int i = 0; i < nodes->NodeCount(); ++i)
        PrintNodeDetails(i);
    PrintSectionHeader();
}

void TSiteReport::PrintSectionHeader()
{
    SetColumns(1);
    Columns()->PrintFooter();
    Columns()->PrintHeader(Translate(QStringLiteral("System View")));
}

void TSiteReport::PrintRow(const QString &pCaption, const QString &pValue)
{
    Columns()->TextOut(QStringList{pCaption + QLatin1Char(':'), pValue});
}

// pIndex counts from 0 and the heading from 1: index 0 prints as "Details for Node 1".
void TSiteReport::PrintNodeDetails(int pIndex)
{
    TPrintColumns *columns = Columns();
    const tBrelmNode *node = Site()->NodeList()->GetNode(pIndex);
    SetColumns(2);
    columns->PrintFooter();
    // The header sets where text continues when it moves on to the second column.
    columns->PrintHeader(Translate(QStringLiteral("Details for Node")) + QLatin1Char(' ') +
                         QString::number(pIndex + 1));

    const tNodalType *type = node->NodalType();
    // A node without a type still gets the line, with nothing after the colon.
    columns->TextOut(Translate(QStringLiteral("Device Type")) + QStringLiteral(" : ") +
                     (type ? Translate(type->TypeDescription()) : QString()));
    columns->SkipHalfLine(1);
    columns->TextOut(Translate(QStringLiteral("Name")) + QStringLiteral(" : ") + node->Name()->Value());
    columns->SkipHalfLine(3);

    TextOutStyled(0, Translate(QStringLiteral("Network Properties")), -1, false, true);
    const tPanelAddress *address = node->NetworkFile()->PanelAddress();
    PrintRow(Translate(QStringLiteral("Segment")), address->Segment()->Value());
    PrintRow(Translate(QStringLiteral("Address")), QString::number(node->ID()));
    columns->SkipHalfLine(1);

    const tBrelmPanelGeneralProperties *settings = node->GeneralProperties();
    QDate maintenanceDate;
    // HasDate fills in maintenanceDate, which is read further down only when it returned true.
    const bool hasDate = settings->PanelMaintenanceDate()->HasDate(maintenanceDate);
    const QString maintenanceText = settings->MaintenanceString()->MaintenanceString()->Value();
    if (hasDate || !maintenanceText.isEmpty()) {
        TextOutStyled(0, Translate(QStringLiteral("Panel Maintenance")), -1, false, true);
        if (hasDate)
            PrintRow(Translate(QStringLiteral("Maintenance Date")),
                     QLocale::system().toString(maintenanceDate, QLocale::ShortFormat));
        if (!maintenanceText.isEmpty())
            PrintRow(Translate(QStringLiteral("Maintenance String")), maintenanceText);
    }

    // Everything from here to the end belongs to the security block, so a row that must print in
    // every report has to go above this return.
    if (!fSecurityInfo)
        return;
    TextOutStyled(0, Translate(QStringLiteral("Security")), -1, false, true);
    if (settings->KeyswitchEntryVersion()->KeyswitchEntryOnly()->ValueAsBool())
        columns->TextOut(Translate(QStringLiteral("Keyswitch Entry Only")));
    const tBrelmPanelAccessCodes *codes = settings->ALCodes();
    PrintRow(Translate(QStringLiteral("AL2 Code")), AccessCodeText(codes->AL2Code()->Value()));
    PrintRow(Translate(QStringLiteral("AL3 Code")), AccessCodeText(codes->AL3Code()->Value()));
    columns->SkipHalfLine(1);
    const tBrelmRecalTime *recalTime = settings->RecalTime()->RecalTime();
    PrintRow(Translate(QStringLiteral("Recalibration Time")), recalTime->ValueToText(recalTime->ValueAsInt()));
}
