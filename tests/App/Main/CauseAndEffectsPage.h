#pragma once
// What the "Cause and Effects" page shows, read off its widgets: the tree view's entries with
// their pictures and the rows of "Selected Item"; and an entry clicked as a person clicks it.
#include "Causes/CETreeImages.h"
#include "Causes/CauseAndEffects.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Lib/Property/TextFile.h"
#include "Lib/Property/UndoRedo.h"
#include "Platform/ImageList.h"
#include "Site/BrelmFile.h"
#include "common/WindowUser.h"

#include <QTemporaryDir>
#include <QTreeWidget>

namespace CauseAndEffectsPage {

// Every entry of the view, one line each, indented by its depth: its text, a number that
// tells its picture (the same picture gives the same number) and, for an entry with entries
// below it, whether it is open.
inline QStringList ViewLines(const QTreeWidget *pView)
{
    QStringList lines;
    const std::function<void(const QTreeWidgetItem *, int)> add = [&](const QTreeWidgetItem *pItem, int pDepth) {
        const QImage picture = pItem->icon(0).pixmap(pView->iconSize()).toImage();
        const size_t drawn = picture.isNull() ? 0 : qHashBits(picture.constBits(), size_t(picture.sizeInBytes()));
        QString line = QString(pDepth * 2, QLatin1Char(' ')) + pItem->text(0) + QStringLiteral(" [picture %1]").arg(drawn);
        if (pItem->childCount() > 0)
            line += pItem->isExpanded() ? QStringLiteral(" [open]") : QStringLiteral(" [closed]");
        lines.append(line);
        for (int i = 0; i < pItem->childCount(); ++i)
            add(pItem->child(i), pDepth + 1);
    };
    for (int i = 0; i < pView->topLevelItemCount(); ++i)
        add(pView->topLevelItem(i), 0);
    return lines;
}

// The rows of "Selected Item" that show, as label and text.
inline QStringList PaneRows(const TKovVariableEditorList *pRows)
{
    QStringList rows;
    for (int i = 0; i < pRows->Count(); ++i)
        if (const TKovVariableEditor *row = pRows->GetEditor(i); row->Editor() && !row->Editor()->isHidden())
            rows.append(row->LabelText() + QLatin1Char('=') + row->Text());
    return rows;
}

// The entry clicked in the view, its branch opened and scrolled to first.
inline void ClickEntry(QTreeWidget *pView, QTreeWidgetItem *pItem)
{
    ASSERT_TRUE(WindowUser::OnScreen(pView) && pItem);
    for (QTreeWidgetItem *above = pItem->parent(); above; above = above->parent())
        above->setExpanded(true);
    pView->scrollToItem(pItem);
    WindowUser::Settle();
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, {}, pView->visualItemRect(pItem).center());
    WindowUser::Settle();
    ASSERT_EQ(pView->currentItem(), pItem);
}

// The place of an entry: its position among its siblings, from the top.
inline QList<int> PlaceOf(const QTreeWidgetItem *pItem)
{
    QList<int> place;
    for (auto *item = const_cast<QTreeWidgetItem *>(pItem); item; item = item->parent())
        place.prepend(item->parent() ? item->parent()->indexOfChild(item) : item->treeWidget()->indexOfTopLevelItem(item));
    return place;
}

// What the page shows (the view's lines, "--", the rows of the chosen entry) of a view and rows.
inline QStringList PageLines(const QTreeWidget *pView, const TKovVariableEditorList *pRows)
{
    return ViewLines(pView) + QStringList{QStringLiteral("--")} + PaneRows(pRows);
}

// What the page shows of the site pSite has saved, opened afresh, with the entry at the place
// of pView's chosen one chosen.
inline QStringList PageAfresh(const tBrelmFile *pSite, const QTreeWidget *pView)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Afresh.brelm"));
    EXPECT_TRUE(TextFile::WriteLines(file, const_cast<tBrelmFile *>(pSite)->WriteToLines()));
    tUndoRedo undo;
    tKovPtr<tBrelmFile> afresh = NewBrelmFile(&undo);
    undo.Attach(afresh.get());
    TImageList images(pView->iconSize().width(), pView->iconSize().height());
    FillCETreeImages(images);
    QTreeWidget view;
    view.setIconSize(pView->iconSize());
    TKovVariableEditorList rows;
    tCauseAndEffects *causes = afresh->CauseAndEffects();
    causes->SetCEImageList(&images);
    causes->SetTreeView1(&view);
    causes->SetCEVariableEditor(&rows);
    EXPECT_TRUE(afresh->Load(file));
    // As the window shows a document it opened (TFormMain::AfterFileLoad).
    afresh->RebuildEditors();
    QTreeWidgetItem *chosen = nullptr;
    for (const int at : PlaceOf(pView->currentItem()))
        chosen = chosen ? chosen->child(at) : view.topLevelItem(at);
    view.setCurrentItem(chosen);
    const QStringList lines = PageLines(&view, &rows);
    causes->SetCEVariableEditor(nullptr);
    causes->SetTreeView1(nullptr);
    causes->SetCEImageList(nullptr);
    return lines;
}

} // namespace CauseAndEffectsPage
