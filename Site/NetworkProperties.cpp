#include "Site/NetworkProperties.h"

#include "Definitions/DefinitionValues.h"
#include "Definitions/PgmCfg.h"
#include "Lib/Controls/KovSpinEdit.h"
#include "Site/BrelmFile.h"

#include <QLabel>

tPanelAddress::tPanelAddress(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmCompoundProperty(pPropertyName, pOwner)
{
    fSegment = NewChild<tKovIntegerProperty>(QStringLiteral("Segment"), this);
    fSegment->SetMinVal(0);
    fSegment->SetMaxVal(255);
    fAddress = NewChild<tPanelID>(QStringLiteral("Address"), this);
    fAddress->SetMinVal(1);
    if (const tSkelt4PgmCfg *cfg = PgmCfg())
        fAddress->SetMaxVal(cfg->MaxPanelsInSystem());
}

tPanelNetworkFile::tPanelNetworkFile(const QString &pPropertyName, tKovCompoundProperty *pOwner)
    : tBrelmCompoundProperty(pPropertyName, pOwner)
{
    fPanelAddress = NewChild<tPanelAddress>(QStringLiteral("Panel Address"), this);
}

TKovSpinEdit *tPanelNetworkFile::SegmentEditor() const
{
    return fPanelAddress->Segment()->Editor();
}

void tPanelNetworkFile::SetSegmentEditor(TKovSpinEdit *pEditor)
{
    fPanelAddress->Segment()->SetEditor(pEditor);
}

TKovSpinEdit *tPanelNetworkFile::AddressEditor() const
{
    return fPanelAddress->Address()->Editor();
}

void tPanelNetworkFile::SetAddressEditor(TKovSpinEdit *pEditor)
{
    fPanelAddress->Address()->SetEditor(pEditor);
}

void tPanelNetworkFile::SetSegmentEditorLabel(QLabel *pLabel)
{
    fSegmentEditorLabel = pLabel;
    RefreshEditors();
}

void tPanelNetworkFile::RefreshEditors()
{
    if (!fSegmentEditorLabel)
        return;
    const tBrelmFile *site = BrelmFile();
    const bool warn = IntegerOf(fPanelAddress->Segment(), -1) == 0 && site &&
                      site->NodeList()->Children()->Count() > 1;
    QPalette palette = fSegmentEditorLabel->palette();
    palette.setColor(QPalette::WindowText, warn ? QColor(Qt::red) : QColor(Qt::black));
    fSegmentEditorLabel->setPalette(palette);
    QFont font = fSegmentEditorLabel->font();
    font.setBold(warn);
    font.setItalic(warn);
    fSegmentEditorLabel->setFont(font);
}

void tPanelNetworkFile::Clear()
{
    tBrelmCompoundProperty::Clear();
    fPanelAddress->Segment()->SetValueAsInt(1);
    bool ok = false;
    const int address = Index().toInt(&ok);
    fPanelAddress->Address()->SetValueAsInt(ok ? address : 1);
}

void tPanelNetworkFile::NotifyChange(tKovBaseProperty *pChangedObject, bool pUndoing, bool pRedoing)
{
    tBrelmCompoundProperty::NotifyChange(pChangedObject, pUndoing, pRedoing);
    if (fPanelAddress && pChangedObject == fPanelAddress->Segment())
        RefreshEditors();
}
