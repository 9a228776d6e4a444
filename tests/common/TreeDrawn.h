#pragma once
// The cause-and-effect tree of a site drawn as the page draws it: the view bound with the
// page's pictures and "Selected Item", built afresh, and each entry chosen in turn.
#include "Causes/CETreeImages.h"
#include "Causes/CauseAndEffects.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Platform/ImageList.h"
#include "Site/BrelmFile.h"

#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Every entry's text, each followed by the rows "Selected Item" shows while it is chosen.
inline QStringList DrawnTree(tBrelmFile *pSite)
{
    TImageList images(24, 24);
    FillCETreeImages(images);
    QTreeWidget view;
    TKovVariableEditorList rows;
    tCauseAndEffects *causes = pSite->CauseAndEffects();
    causes->SetCEImageList(&images);
    causes->SetTreeView1(&view);
    causes->SetCEVariableEditor(&rows);
    pSite->RebuildEditors();
    QStringList drawn;
    for (QTreeWidgetItemIterator item(&view); *item; ++item) {
        view.setCurrentItem(*item);
        drawn.append((*item)->text(0));
        for (int i = 0; i < rows.Count(); ++i)
            drawn.append(QStringLiteral("  ") + rows.GetEditor(i)->LabelText() + QLatin1Char('=') +
                         rows.GetEditor(i)->Text());
    }
    causes->SetCEVariableEditor(nullptr);
    causes->SetTreeView1(nullptr);
    causes->SetCEImageList(nullptr);
    return drawn;
}
