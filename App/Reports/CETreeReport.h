#pragma once
// The cause-and-effect tree report: the title page and summary, then the tree as its view
// shows it (collapsed branches included), node by node with its image, text and the lines
// that join it to its parent and siblings, scaled to the page.
#include "App/Reports/Report.h"

#include <QModelIndex>
#include <QPixmap>
#include <functional>
#include <vector>

class QTreeView;
class TImageList;

class TCETreeReport : public TBrelmReport {
public:
    // The image of a node: its index in the image list.
    using tImageIndexOf = std::function<int(const QModelIndex &pNode)>;

    // Without an image list a node's image is its view's decoration.
    TCETreeReport(TPreviewPrinter *pPrinter, TPrintColumns *pColumns, tBrelmFile *pSite, const QTreeView *pView,
                  const TImageList *pImages = nullptr, tImageIndexOf pImageIndexOf = {});

    // The widest row on screen: text, indent by level and the image before the text.
    int PrintFindCETreeLogicalWidth() const;
    // The factor from screen to page: the page's width over the widest row, at most the
    // font's own growth from screen to printer; never 0, so a tree wider than the page is
    // drawn smaller to fit.
    double Scale() const { return fScale; }
    // Whether, after the node at pIndex (in view order), a node of level pLevel comes before
    // any node of a lower level.
    bool MoreChildrenAtLevel(int pLevel, int pIndex) const;

protected:
    void CheckPrintable() const override;
    void LayOut() override;

private:
    struct tRow {
        QModelIndex Index;
        int Level;
    };
    void CollectRows(const QModelIndex &pParent, int pLevel);
    void Measure();
    void NewTreePage();
    void PrintNode(int pIndex);
    // The node's image; a null one when its index lies outside the image list.
    QPixmap NodeImage(const QModelIndex &pNode) const;

    const QTreeView *fView;
    const TImageList *fImages;
    tImageIndexOf fImageIndexOf;
    std::vector<tRow> fRows;
    double fScale = 1;
    QFont fFont;
    int fRowHeight = 0;
    int fImageWidth = 0;
    int fImageHeight = 0;
    int fIndent = 0;
    int fTextIndent = 0;
};
