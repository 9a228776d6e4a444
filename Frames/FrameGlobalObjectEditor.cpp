/*
 * Builds the editing frames for site-wide objects: an object grid with its tool buttons on the
 * left of a splitter, a panel grid and a set of property pages on the right. The base constructor
 * sets up that common part, and the supergroup, device group, input group and sequence frames then
 * add pages, buttons and grids to it through AddPage and AddToolButton or the base's own layouts.
 * Widths are not left to the layouts alone: event filters watch the splitter and some pages and
 * work the shares out again. Device and object rows pass through helper objects that work on one
 * grid at a time, so the grid has to be chosen before rows are added.
 */
#include "Frames/FrameGlobalObjectEditor.h"
#include "Lib/Controls/ScreenFit.h"

#include "Frames/FrameErrorList.h"
#include "Frames/FrameImages.h"
#include "Lib/Controls/ControlEvents.h"
#include "Lib/Controls/KovGeneralGrid.h"
#include "Lib/Controls/KovGridEditor.h"
#include "Lib/Controls/KovNETStringGrid.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"
#include "Platform/Panel.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Design sizes of the grids' columns.
constexpr int cSelWidth = 24;
// Used for the object names and for the node names of the panel grid, so a change here widens both
// sides of the splitter.
constexpr int cNameWidth = 256;
// A supergroup's members are listed side by side on one page beside the sheet's grid: their
// names get less room, so that on a small screen the grid keeps its panel columns.
constexpr int cMemberNameWidth = 192;
constexpr int cPanelNoWidth = 32;
// A lower limit only: BuildSide takes the larger of this and the image width, so bigger pictures
// are not cut off.
constexpr int cPresentWidth = 24;
constexpr int cPropertySpacing = 24;

// Wraps NewGridEditor to give the editor an object name as well. The editor is tied to a column
// index, so callers set the grid's column count first. pOwner is the frame, not the grid.
TKovGridEditor *NewEditor(QObject *pOwner, const char *pName, TKovGeneralGrid *pGrid, int pColumn,
                          TKovEditorStyle pStyle, const QStringList &pTitles, int pWidth = 0)
{
    TKovGridEditor *editor = NewGridEditor(pOwner, pGrid, pColumn, pStyle, pTitles, pWidth);
    editor->setObjectName(QLatin1String(pName));
    return editor;
}

// Grids of site-wide objects mark bad values red, bold and italic.
void SetErrorLook(TKovGeneralGrid *pGrid)
{
    // Works on a copy of the grid's own font, so bad values keep its family and size and differ
    // only in weight and slant. The copy is taken once, at this call.
    QFont font = pGrid->font();
    font.setBold(true);
    font.setItalic(true);
    pGrid->SetErrorFont(font);
    pGrid->SetErrorColor(Qt::red);
}

// Shows its label while the watched view is hidden and hides it while the view shows, so
// that the two taking one place never draw over each other.
class TShownWhileHidden : public QObject {
public:
    // The view is the parent, so this object goes when the view goes and nobody needs to keep a
    // pointer to it. The label is not owned; both widgets must live on the same page, as they do
    // where this is used.
    TShownWhileHidden(QWidget *pView, QWidget *pLabel) : QObject(pView), fLabel(pLabel)
    {
        pView->installEventFilter(this);
        // Sets the right state at once, since no event tells of a view that was hidden or shown
        // before the filter was installed. isHidden is asked rather than isVisible, because a view
        // on a page that is not open is invisible without being hidden.
        fLabel->setHidden(!pView->isHidden());
    }

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override
    {
        // The ToParent events come when the view itself is shown or hidden, even while its page is
        // closed. Plain Show and Hide events also come when the user changes tabs, which says
        // nothing about the view.
        if (pEvent->type() == QEvent::ShowToParent || pEvent->type() == QEvent::HideToParent)
            fLabel->setHidden(pEvent->type() == QEvent::ShowToParent);
        // The event is passed on, not consumed, so the view still handles its own showing and
        // hiding.
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    QWidget *fLabel;
};

// Gives a page a vertical layout without margins. TFrameSequenceEditor later fetches the
// Properties page's layout as a QVBoxLayout, so the kind of layout made here matters beyond this
// function.
QVBoxLayout *PageLayout(QWidget *pPage)
{
    auto *layout = new QVBoxLayout(pPage);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

// ---------------------------------------------------------------------------------
// TFrameGlobalObjectEditor

TFrameGlobalObjectEditor::TFrameGlobalObjectEditor(QWidget *pParent)
    : QFrame(pParent),
      fKovGeneralGridGlobal(new TKovGeneralGrid(this)),
      fImageListSelection(new TImageList(FrameImages::SmallSize(), FrameImages::SmallSize(), this)),
      fImageListPanels(new TImageList(FrameImages::SmallSize(), FrameImages::SmallSize(), this)),
      fImageListPulseSteps(new TImageList(3 * FrameImages::SmallSize(), FrameImages::SmallSize(), this)),
      fPanelTools(new TPanel(this)),
      fBitBtnBlockAdd(new QPushButton(QStringLiteral("Block Add..."), fPanelTools)),
      fBitBtnDeleteSelected(new QPushButton(QStringLiteral("Delete Selected"), fPanelTools)),
      fFrameErrorList(new TFrameErrorList(this)),
      fKovGeneralGridGlobalPanelList(new TKovGeneralGrid(this)),
      fPageControlProperties(new QTabWidget(this)),
      fTabSheetProperties(new QWidget),
      fKovVariableEditorListProperties(new TKovVariableEditorList(fTabSheetProperties)),
      fTabSheetWhereUsed(new QWidget),
      fTreeViewWhereUsed(new QTreeWidget(fTabSheetWhereUsed)),
      fLabelNotUsed(new QLabel(QStringLiteral("Not used in Cause and Effects Tree"), fTabSheetWhereUsed))
{
    setObjectName(QStringLiteral("FrameGlobalObjectEditor"));
    fKovGeneralGridGlobal->setObjectName(QStringLiteral("KovGeneralGridGlobal"));
    fPanelTools->setObjectName(QStringLiteral("PanelTools"));
    fPanelTools->SetShowCaption(false);
    fBitBtnBlockAdd->setObjectName(QStringLiteral("BitBtnBlockAdd"));
    fBitBtnDeleteSelected->setObjectName(QStringLiteral("BitBtnDeleteSelected"));
    // Starts hidden so that it takes no height below the tools; binding a list with entries is
    // what shows it.
    fFrameErrorList->hide();
    fKovGeneralGridGlobalPanelList->setObjectName(QStringLiteral("KovGeneralGridGlobalPanelList"));
    fPageControlProperties->setObjectName(QStringLiteral("PageControlProperties"));
    // Every page's tab is read at once (a kind may add several): the sides share the frame so
    // that the strip has their room (ShareWidth); only on a small screen, short of room for
    // both the grid's columns and the tabs, do the last tabs go behind scroll arrows.
    fPageControlProperties->setUsesScrollButtons(true);
    fTabSheetProperties->setObjectName(QStringLiteral("TabSheetProperties"));
    fKovVariableEditorListProperties->setObjectName(QStringLiteral("KovVariableEditorListProperties"));
    // Raises the spacing to at least 24 but never lowers it: a list that already spaces its rows
    // by 30 keeps 30, one with 10 gets 24.
    fKovVariableEditorListProperties->SetComponentSpacing(
        std::max(cPropertySpacing, fKovVariableEditorListProperties->ComponentSpacing()));
    fTabSheetWhereUsed->setObjectName(QStringLiteral("TabSheetWhereUsed"));
    fTreeViewWhereUsed->setObjectName(QStringLiteral("TreeViewWhereUsed"));
    fTreeViewWhereUsed->setHeaderHidden(true);
    fTreeViewWhereUsed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fLabelNotUsed->setObjectName(QStringLiteral("LabelNotUsed"));
    fLabelNotUsed->setAlignment(Qt::AlignCenter);

    // The object grid: selection mark, name, ID, then one column per panel.
    FrameImages::Fill(*fImageListSelection, {FrameImages::mkBlank, FrameImages::mkSelected, FrameImages::mkDiffers});
    // The order fixes the image indices: blank is 0 and the tick is 1. Code that sets a panel cell
    // depends on this order.
    FrameImages::Fill(*fImageListPanels, {FrameImages::mkBlank, FrameImages::mkTick});
    FrameImages::FillPulseSteps(*fImageListPulseSteps);
    SetErrorLook(fKovGeneralGridGlobal);
    // With no fixed columns the selection mark in column 0 is an ordinary cell like the others.
    fKovGeneralGridGlobal->SetFixedCols(0);
    // Selection, name, ID and one panel column; two rows are the title and one object. The counts
    // come before the editors because each editor below names its column by index.
    fKovGeneralGridGlobal->SetColCount(4);
    fKovGeneralGridGlobal->SetRowCount(2);
    fEditorSel = NewEditor(this, "KovGridEditorSel", fKovGeneralGridGlobal, 0, esImageList, {QStringLiteral("Sel")},
                           std::max(cSelWidth, fImageListSelection->Width()));
    fEditorSel->SetImages(fImageListSelection);
    fEditorName = NewEditor(this, "KovGridEditorName", fKovGeneralGridGlobal, 1, esMaskEdit,
                            {QStringLiteral("Name")}, cNameWidth);
    fEditorID = NewEditor(this, "KovGridEditorID", fKovGeneralGridGlobal, 2, esSpinEdit, {QStringLiteral("ID")});
    fEditorPanels = NewEditor(this, "KovGridEditorPanels", fKovGeneralGridGlobal, 3, esImageList,
                              {QStringLiteral("P1")});
    fEditorPanels->SetImages(fImageListPanels);
    fEditorPanels->SetAutoSizeColumn(true);
    // Only column 3 gets a panel editor although there is one column per panel. This setting is
    // what lets that editor serve the columns to its right as well.
    fEditorPanels->SetAllowUseToRight(true);

    // The panel grid: number and node name.
    SetErrorLook(fKovGeneralGridGlobalPanelList);
    fKovGeneralGridGlobalPanelList->SetFixedCols(0);
    fKovGeneralGridGlobalPanelList->SetColCount(2);
    fKovGeneralGridGlobalPanelList->SetRowCount(5);
    // The titles run down the column here: five texts for the five rows, "No" in the title row and
    // P1 to P4 below it. A different number of panels needs both the row count and these titles
    // changed.
    fEditorPanelNo = NewEditor(this, "KovGridEditorPanelNo", fKovGeneralGridGlobalPanelList, 0, esNone,
                               {QStringLiteral("No"), QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                                QStringLiteral("P4")},
                               cPanelNoWidth);
    fEditorNodeName = NewEditor(this, "KovGridEditorNodeName", fKovGeneralGridGlobalPanelList, 1, esNone,
                                {QStringLiteral("Node Name")}, cNameWidth);

    // The buttons a kind adds take rows of their own below these, so that the object side
    // stays as narrow as the two.
    auto *tools = new QVBoxLayout(fPanelTools);
    auto *firstRow = new QHBoxLayout;
    firstRow->addWidget(fBitBtnBlockAdd);
    firstRow->addWidget(fBitBtnDeleteSelected);
    firstRow->addStretch();
    // The two buttons form the first row of a vertical layout. AddToolButton appends to that same
    // layout and casts it without a check, so it has to stay a QVBoxLayout.
    tools->addLayout(firstRow);

    PageLayout(fTabSheetProperties)->addWidget(fKovVariableEditorListProperties);
    // The label takes the tree view's place while the model hides the view.
    auto *whereUsed = new QGridLayout(fTabSheetWhereUsed);
    whereUsed->setContentsMargins(0, 0, 0, 0);
    // Label and tree share cell (0, 0), so whichever is visible gets the whole page.
    whereUsed->addWidget(fLabelNotUsed, 0, 0);
    whereUsed->addWidget(fTreeViewWhereUsed, 0, 0);
    // Not stored anywhere: the tree view owns it. It is made after both widgets exist and reads
    // the view's current state straight away.
    new TShownWhileHidden(fTreeViewWhereUsed, fLabelNotUsed);
    fPageControlProperties->addTab(fTabSheetProperties, QStringLiteral("Properties"));
    fPageControlProperties->addTab(fTabSheetWhereUsed, QStringLiteral("Where Used"));
    // Connected only after the first two tabs are in, because adding the first tab already changes
    // the current page. AddPage and ShowFirstPage block the signal for the same reason: building
    // the frame must not look like a change of page. The handler runs inside the exception
    // boundary since Qt does not support exceptions thrown through its signal delivery.
    connect(fPageControlProperties, &QTabWidget::currentChanged, this, [this] {
        if (fOnPropertiesPageChange)
            ExceptionBoundary::Guarded([this] { fOnPropertiesPageChange(this); });
    });

    auto *left = new QWidget(this);
    left->setObjectName(QStringLiteral("PanelObjects"));
    auto *leftLayout = PageLayout(left);
    leftLayout->addWidget(fKovGeneralGridGlobal, 1);
    leftLayout->addWidget(fPanelTools);
    leftLayout->addWidget(fFrameErrorList);
    auto *right = new QWidget(this);
    right->setObjectName(QStringLiteral("PanelProperties"));
    auto *rightLayout = PageLayout(right);
    rightLayout->addWidget(fKovGeneralGridGlobalPanelList);
    auto *caption = new QLabel(QStringLiteral("Properties"), right);
    caption->setObjectName(QStringLiteral("LabelProperties"));
    rightLayout->addWidget(caption);
    rightLayout->addWidget(fPageControlProperties, 1);
    fSplitter = new QSplitter(Qt::Horizontal, this);
    // The order counts: widget(0) is taken as the object side and widget(1) as the properties side
    // in eventFilter and ShareWidth.
    fSplitter->addWidget(left);
    fSplitter->addWidget(right);
    fSplitter->setStretchFactor(0, 1);
    fSplitter->setStretchFactor(1, 1);
    // Installed once both sides are in the splitter, because eventFilter asks for widget(0) and
    // ShareWidth reads both sides.
    fSplitter->installEventFilter(this);
    // The left side is watched too, because a changed size hint of the grid reaches it as a layout
    // request, without any resize of the splitter.
    left->installEventFilter(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fSplitter);
    ShowFirstPage();
}

// Decides when the split is worked out again. Derived frames that override this must pass their
// events on to it, as TFrameSupergroupEditor does, or the sides stop following the splitter.
bool TFrameGlobalObjectEditor::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // A direct call works here: when the resize event arrives, the splitter already reports its
    // new width. In the cases below the call is queued, because a filter runs before the widget
    // has handled the event and the size hints may still be the old ones.
    if (pWatched == fSplitter && pEvent->type() == QEvent::Resize)
        ShareWidth();
    // The grid's columns changed (panels added, widths set as the grid draws them), or the
    // sheet shows with its tabs as the style draws them.
    if ((pWatched == fSplitter->widget(0) && pEvent->type() == QEvent::LayoutRequest) ||
        (pWatched == fSplitter && pEvent->type() == QEvent::Show))
        QMetaObject::invokeMethod(this, &TFrameGlobalObjectEditor::ShareWidth, Qt::QueuedConnection);
    return QFrame::eventFilter(pWatched, pEvent);
}

// Sets the splitter from the current size hints and keeps no state, so it can run as often as
// needed. A position the user has dragged lasts only until the next run.
void TFrameGlobalObjectEditor::ShareWidth()
{
    // The handle is left out because setSizes divides only the space of the two widgets.
    const int room = fSplitter->width() - fSplitter->handleWidth();
    // Before the first layout there may be no width to share; a later resize or show calls again.
    if (room <= 0)
        return;
    QWidget *left = fSplitter->widget(0);
    const QMargins margins = left->layout()->contentsMargins();
    // The room the object side wants: all columns plus a vertical scroll bar, so that the bar does
    // not cover the last panel column when it appears.
    const int columns = fKovGeneralGridGlobal->sizeHint().width() +
                        fKovGeneralGridGlobal->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + margins.left() +
                        margins.right();
    // The properties' side with every page's tab whole, and at the least.
    const QTabBar *tabs = fPageControlProperties->tabBar();
    const int rightLeast = fSplitter->widget(1)->minimumSizeHint().width();
    // The tab bar's minimum hint is smaller than its full hint because it may scroll. The
    // difference is what the side lacks to show the tabs whole: with a least width of 300 and tab
    // hints of 500 and 100, it needs 700.
    const int rightWhole = rightLeast + std::max(0, tabs->sizeHint().width() - tabs->minimumSizeHint().width());
    // Half the room for each side where that leaves the tabs whole, else the room they need.
    // Where the room is short of both, a small screen shows the grid's columns, another the
    // tabs whole.
    int width = std::min(room / 2, room - rightWhole);
    // With a room of 1000 and 700 for whole tabs, the object side starts at min(500, 300) = 300.
    // Columns of 280 fit and change nothing. Columns of 450 do not fit: a large screen stays at
    // 300, while a small one goes to 450 and lets the tabs scroll.
    if (columns <= room - rightWhole || ScreenFit::OnSmallScreen(this))
        width = std::max(width, columns);
    // Limits the result so that the properties side keeps its least width. The object side's own
    // minimum is applied last, so it wins when the room is too short for both.
    width = std::max(left->minimumSizeHint().width(), std::min(width, room - rightLeast));
    fSplitter->setSizes({width, room - width});
}

// Constructors call this last, so that the frame opens on the first page whatever pages were
// added.
void TFrameGlobalObjectEditor::ShowFirstPage()
{
    // Holds back only the tab widget's own signals; its inner tab bar still switches the page, so
    // the view changes without the page handler being called.
    const QSignalBlocker blocker(fPageControlProperties);
    fPageControlProperties->setCurrentIndex(0);
}

// Adds an empty page at pIndex; the caller gives it a layout. Derived constructors call this in
// their initializer lists, which works because the base part, with its tab widget, is complete by
// then.
QWidget *TFrameGlobalObjectEditor::AddPage(const char *pName, const QString &pCaption, int pIndex)
{
    // Made without a parent because insertTab hands the page to the tab widget.
    auto *page = new QWidget;
    page->setObjectName(QLatin1String(pName));
    const QSignalBlocker blocker(fPageControlProperties);
    fPageControlProperties->insertTab(pIndex, page, pCaption);
    return page;
}

// Each added button gets a row of its own, in the order of the calls. The stretch after it keeps
// the button at its natural width at the left edge.
QPushButton *TFrameGlobalObjectEditor::AddToolButton(const char *pName, const QString &pCaption)
{
    auto *button = new QPushButton(pCaption, fPanelTools);
    button->setObjectName(QLatin1String(pName));
    auto *row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch();
    static_cast<QVBoxLayout *>(fPanelTools->layout())->addLayout(row);
    return button;
}

// ---------------------------------------------------------------------------------
// TFrameSupergroupEditor

TFrameSupergroupEditor::TFrameSupergroupEditor(QWidget *pParent)
    : TFrameGlobalObjectEditor(pParent),
      fTabSheetComponentGroups(AddPage("TabSheetComponentGroups", QStringLiteral("Component Groups"))),
      fImageListPresent(new TImageList(FrameImages::SmallSize(), FrameImages::SmallSize(), this))
{
    // Replaces the name the base constructor gave, so the frame is found under its own kind.
    setObjectName(QStringLiteral("FrameSupergroupEditor"));
    // Four positions, of which 0 and 2 look the same: blank, tick, blank, unavailable. The second
    // blank must stay, or the unavailable mark would move from index 3 to 2.
    FrameImages::Fill(*fImageListPresent,
                      {FrameImages::mkBlank, FrameImages::mkTick, FrameImages::mkBlank, FrameImages::mkUnavailable});
    // BuildSide fills the button and grid pointers through its reference parameters, so the object
    // names below can be set only after both calls. It also needs fImageListPresent, which the
    // initializer list has made.
    fPanelGroups = BuildSide("PanelGroups", QStringLiteral("Groups"), QStringLiteral("Group"), fBitBtnAddAllGroups,
                             fBitBtnRemoveAllGroups, fKovGeneralGridGroups);
    fPanelSupergroups = BuildSide("PanelSupergroups", QStringLiteral("Supergroups"), QStringLiteral("Supergroup"),
                                  fBitBtnAddAllSupergroups, fBitBtnRemoveAllSupergroups, fKovGeneralGridSupergroups);
    fBitBtnAddAllGroups->setObjectName(QStringLiteral("BitBtnAddAllGroups"));
    fBitBtnRemoveAllGroups->setObjectName(QStringLiteral("BitBtnRemoveAllGroups"));
    fBitBtnAddAllSupergroups->setObjectName(QStringLiteral("BitBtnAddAllSupergroups"));
    fBitBtnRemoveAllSupergroups->setObjectName(QStringLiteral("BitBtnRemoveAllSupergroups"));
    fKovGeneralGridGroups->setObjectName(QStringLiteral("KovGeneralGridGroups"));
    fKovGeneralGridSupergroups->setObjectName(QStringLiteral("KovGeneralGridSupergroups"));
    auto *layout = new QHBoxLayout(fTabSheetComponentGroups);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fPanelGroups);
    // The supergroups take whatever width is left over. The groups' width is fixed in eventFilter.
    layout->addWidget(fPanelSupergroups, 1);
    fTabSheetComponentGroups->installEventFilter(this);
}

// Keeps the two member lists at equal width when the page is resized. The groups get half the
// page, but not less than their minimum: a page of 700 gives 350 each, but with a minimum of 400
// the groups take 400 and the supergroups the remaining 300.
bool TFrameSupergroupEditor::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pEvent->type() == QEvent::Resize && pWatched == fTabSheetComponentGroups)
        fPanelGroups->setFixedWidth(std::max(fTabSheetComponentGroups->contentsRect().width() / 2,
                                             fPanelGroups->minimumSizeHint().width()));
    return TFrameGlobalObjectEditor::eventFilter(pWatched, pEvent);
}

// Builds one member list with its caption and buttons; it runs once for groups and once for
// supergroups. The created controls go back through the reference parameters, and the return value
// is the panel that holds them.
QWidget *TFrameSupergroupEditor::BuildSide(const char *pName, const QString &pCaption, const QString &pColumnTitle,
                                           QPushButton *&pAddAll, QPushButton *&pRemoveAll, TKovGeneralGrid *&pGrid)
{
    auto *side = new QWidget(fTabSheetComponentGroups);
    side->setObjectName(QLatin1String(pName));
    auto *caption = new QLabel(pCaption, side);
    pAddAll = new QPushButton(QStringLiteral("Add All"), side);
    pRemoveAll = new QPushButton(QStringLiteral("Remove All"), side);
    pGrid = new TKovGeneralGrid(side);
    SetErrorLook(pGrid);
    pGrid->SetFixedCols(0);
    pGrid->SetColCount(2);
    pGrid->SetRowCount(2);
    NewEditor(this, "KovGridEditorMemberName", pGrid, 0, esNone, {pColumnTitle}, cMemberNameWidth);
    NewEditor(this, "KovGridEditorMemberPresent", pGrid, 1, esImageList, {QString()},
              std::max(cPresentWidth, fImageListPresent->Width()))
        ->SetImages(fImageListPresent);
    // A member is named and marked on one line: both columns stay in view.
    pGrid->setMinimumWidth(pGrid->sizeHint().width() + pGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The caption above its buttons: side by side they would not fit half a narrow page.
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pAddAll);
    buttons->addWidget(pRemoveAll);
    buttons->addStretch();
    auto *layout = PageLayout(side);
    layout->addWidget(caption);
    layout->addLayout(buttons);
    layout->addWidget(pGrid, 1);
    return side;
}

// ---------------------------------------------------------------------------------
// TFrameDeviceGroupEditor

TKovNETStringGrid *TFrameDeviceGroupEditor::NewStringGrid(const char *pName, QWidget *pParent)
{
    // The parent may be nullptr: the two disablement grids are made that way and get their parent
    // when they are added as tabs.
    auto *grid = new TKovNETStringGrid(pParent);
    grid->setObjectName(QLatin1String(pName));
    return grid;
}

TFrameDeviceGroupEditor::TFrameDeviceGroupEditor(QWidget *pParent)
    : TFrameGlobalObjectEditor(pParent),
      fDeviceSelector(new tDeviceEditorHelper(this)),
      fTabSheetDevices(AddPage("TabSheetDevices", QStringLiteral("Devices"))),
      fKovNETStringGridDevices(NewStringGrid("KovNETStringGridDevices", fTabSheetDevices)),
      fLabelNoDevices(new QLabel(QStringLiteral("No devices in this group"), fTabSheetDevices)),
      fPanelDeviceOptions(new QWidget(fTabSheetDevices)),
      fSpeedButtonIncludeSelectionIn(
          new QPushButton(QStringLiteral("Include Selected Devices In..."), fPanelDeviceOptions))
{
    fDeviceSelector->setObjectName(QStringLiteral("DeviceSelector"));
    fLabelNoDevices->setObjectName(QStringLiteral("LabelNoDevices"));
    fLabelNoDevices->setAlignment(Qt::AlignCenter);
    fPanelDeviceOptions->setObjectName(QStringLiteral("PanelDeviceOptions"));
    fSpeedButtonIncludeSelectionIn->setObjectName(QStringLiteral("SpeedButtonIncludeSelectionIn"));
    auto *options = new QHBoxLayout(fPanelDeviceOptions);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(fSpeedButtonIncludeSelectionIn);
    options->addStretch();
    // The caption lies behind the grid, which hides itself while it has no devices.
    auto *stack = new QGridLayout;
    stack->addWidget(fLabelNoDevices, 0, 0);
    stack->addWidget(fKovNETStringGridDevices, 0, 0);
    auto *layout = PageLayout(fTabSheetDevices);
    layout->addLayout(stack, 1);
    layout->addWidget(fPanelDeviceOptions);

    // The selector works on these controls, so all three are handed over before ClearDevices runs.
    // The caption comes last because it depends on the rows that clearing leaves.
    fDeviceSelector->SetSpeedButtonIncludeSelectionIn(fSpeedButtonIncludeSelectionIn);
    fDeviceSelector->SetPanelDeviceOptions(fPanelDeviceOptions);
    fDeviceSelector->SetKovNETStringGridDevices(fKovNETStringGridDevices);
    fDeviceSelector->ClearDevices();
    ShowNoDevicesCaption();
}

void TFrameDeviceGroupEditor::ShowNoDevicesCaption()
{
    // The caption lies over the grid's empty rows; once a device is listed it goes.
    const bool empty = fKovNETStringGridDevices->RowCount() <= fKovNETStringGridDevices->FixedRows();
    // Only rows beyond the fixed ones count as devices: with one title row, a row count of 1 shows
    // the caption and 2 hides it.
    fLabelNoDevices->setVisible(empty);
    if (empty)
        fLabelNoDevices->raise();
}

// Adds to the grid the selector is bound to at the moment. In an input group that is the one last
// given to ClearDevices, not necessarily the Devices page's grid.
void TFrameDeviceGroupEditor::AddDevice(int pPanel, int pLoop, int pPos, int pSubDevice, int pImageIndex,
                                        const QString &pName, TObject *pDevice)
{
    fDeviceSelector->AddDevice(pPanel, pLoop, pPos, pSubDevice, pImageIndex, pName, pDevice);
    ShowNoDevicesCaption();
}

// Clears the selector's current grid and leaves the binding alone; the input group's version with
// a grid parameter changes it first.
void TFrameDeviceGroupEditor::ClearDevices()
{
    fDeviceSelector->ClearDevices();
    ShowNoDevicesCaption();
}

void TFrameDeviceGroupEditor::SelectSubdevice(TObject *pSubdevice)
{
    fDeviceSelector->SelectSubdevice(pSubdevice);
}

const tIncludeSelectionIn &TFrameDeviceGroupEditor::OnIncludeSelectionIn() const
{
    return fDeviceSelector->OnIncludeSelectionIn();
}

// The handler is kept in the selector alone; the getter above reads it from there, so the two
// cannot disagree.
void TFrameDeviceGroupEditor::SetOnIncludeSelectionIn(tIncludeSelectionIn p)
{
    fDeviceSelector->SetOnIncludeSelectionIn(std::move(p));
}

void TFrameOutputGroupEditor::Setup()
{
    DeviceSelector()->SetupGrid();
}

// ---------------------------------------------------------------------------------
// TFrameInputGroupEditor

TFrameInputGroupEditor::TFrameInputGroupEditor(QWidget *pParent)
    : TFrameDeviceGroupEditor(pParent),
      fObjectSelector(new TObjectEditorHelper(this)),
      fBitBtnMirrorToOGs(AddToolButton("BitBtnMirrorToOGs", QStringLiteral("Mirror Selected to Output Groups"))),
      fTabSheetModalOperation(AddPage("TabSheetModalOperation", QStringLiteral("Modal Operation"),
                                      PageControlProperties()->indexOf(TabSheetDevices()))),
      fTabControlModes(new QTabBar(fTabSheetModalOperation)),
      fKovVariableEditorListModes(new TKovVariableEditorList(fTabSheetModalOperation)),
      fTabSheetDisablement(AddPage("TabSheetDisablement", QStringLiteral("Disablement Activations"))),
      fPageControlDisablement(new QTabWidget(fTabSheetDisablement)),
      fKovNETStringGridDisablementDevices(NewStringGrid("KovNETStringGridDisablementDevices", nullptr)),
      fKovNETStringGridDisablementOthers(NewStringGrid("KovNETStringGridDisablementOthers", nullptr)),
      fTabSheetFaults(AddPage("TabSheetFaults", QStringLiteral("Fault Activations"))),
      fKovNETStringGridFaultDevices(NewStringGrid("KovNETStringGridFaultDevices", fTabSheetFaults))
{
    setObjectName(QStringLiteral("FrameInputGroupEditor"));
    fObjectSelector->setObjectName(QStringLiteral("ObjectSelector"));
    fTabControlModes->setObjectName(QStringLiteral("TabControlModes"));
    fKovVariableEditorListModes->setObjectName(QStringLiteral("KovVariableEditorListModes"));
    fPageControlDisablement->setObjectName(QStringLiteral("PageControlDisablement"));
    // The modes are a bare tab bar with no pages of its own: one editor list below it serves every
    // mode. Whoever handles a change of tab has to refill that list.
    auto *modes = PageLayout(fTabSheetModalOperation);
    modes->setSpacing(0);
    modes->addWidget(fTabControlModes);
    modes->addWidget(fKovVariableEditorListModes, 1);
    // These pages have no caption behind their grids: an empty list shows its titles.
    for (TKovNETStringGrid *grid :
         {fKovNETStringGridDisablementDevices, fKovNETStringGridDisablementOthers, fKovNETStringGridFaultDevices})
        grid->SetHideWhenEmpty(false);
    // addTab gives the two grids, made without a parent, their owner.
    fPageControlDisablement->addTab(fKovNETStringGridDisablementDevices, QStringLiteral("Devices"));
    fPageControlDisablement->addTab(fKovNETStringGridDisablementOthers, QStringLiteral("Others"));
    PageLayout(fTabSheetDisablement)->addWidget(fPageControlDisablement);
    PageLayout(fTabSheetFaults)->addWidget(fKovNETStringGridFaultDevices);
    // The object selector starts on the "Others" grid, so AddObject has a target even before
    // ClearObjects is called with a grid.
    fObjectSelector->SetKovNETStringGridObjects(fKovNETStringGridDisablementOthers);
    fObjectSelector->ClearObjects();
    // Called again because pages were added after the base constructor did so. The Modal Operation
    // page was put at the index Devices had, which moved Devices one place to the right; later
    // code should look pages up with indexOf, not by a fixed number.
    ShowFirstPage();
}

// Also chooses the grid: after this call AddDevice fills pGrid until another grid is given. To
// fill several lists, clear and fill them one after the other; clearing all first would send every
// device to the last one.
void TFrameInputGroupEditor::ClearDevices(TKovNETStringGrid *pGrid)
{
    DeviceSelector()->SetKovNETStringGridDevices(pGrid);
    DeviceSelector()->ClearDevices();
    // The caption belongs to the Devices page and is judged by that page's grid, whichever grid
    // was cleared.
    ShowNoDevicesCaption();
}

void TFrameInputGroupEditor::AddObject(int pImageIndex, const QString &pName, int pID, TObject *pObject)
{
    fObjectSelector->AddObject(pImageIndex, pName, pID, pObject);
}

// Works like ClearDevices with a grid: it binds the object selector to pGrid, then empties it, and
// AddObject goes on filling that grid.
void TFrameInputGroupEditor::ClearObjects(TKovNETStringGrid *pGrid)
{
    fObjectSelector->SetKovNETStringGridObjects(pGrid);
    fObjectSelector->ClearObjects();
}

TImageList *TFrameInputGroupEditor::ObjectsImageList() const
{
    return fObjectSelector->ImageListObjects();
}

void TFrameInputGroupEditor::SetObjectsImageList(TImageList *pList)
{
    fObjectSelector->SetImageListObjects(pList);
}

// The click handler sits with the button's control events; the frame keeps no copy.
void TFrameInputGroupEditor::SetOnMirrorToOGs(TNotifyEvent p)
{
    TControlEvents::Of(fBitBtnMirrorToOGs)->SetOnClick(std::move(p));
}

// ---------------------------------------------------------------------------------
// TFrameSequenceEditor

TFrameSequenceEditor::TFrameSequenceEditor(QWidget *pParent)
    : TFrameGlobalObjectEditor(pParent),
      fLabelSequenceSteps(new QLabel(QStringLiteral("Action Sequence Steps"), TabSheetProperties())),
      fKovGeneralGridSequenceSteps(new TKovGeneralGrid(TabSheetProperties()))
{
    setObjectName(QStringLiteral("FrameSequenceEditor"));
    fLabelSequenceSteps->setObjectName(QStringLiteral("LabelSequenceSteps"));
    fKovGeneralGridSequenceSteps->setObjectName(QStringLiteral("KovGeneralGridSequenceSteps"));
    SetErrorLook(fKovGeneralGridSequenceSteps);
    fKovGeneralGridSequenceSteps->SetColCount(4);
    fKovGeneralGridSequenceSteps->SetRowCount(2);
    // Unlike the object grid, the first column is fixed here: the step number stays in view as a
    // row heading.
    fKovGeneralGridSequenceSteps->SetFixedCols(1);
    fKovGeneralGridSequenceSteps->SetFixedRows(1);
    // Widths follow the grid's font instead of fixed pixels. At an average of 7 pixels a
    // character, Seq gets 35, Predelay 70, and Action and Parameter 168 each.
    const int character = fKovGeneralGridSequenceSteps->fontMetrics().averageCharWidth();
    fEditorSeq = NewEditor(this, "KovGridEditorSeq", fKovGeneralGridSequenceSteps, 0, esNone,
                           {QStringLiteral("Seq")}, 5 * character);
    fEditorPredelay = NewEditor(this, "KovGridEditorPredelay", fKovGeneralGridSequenceSteps, 1, esSpinEdit,
                                {QStringLiteral("Predelay")}, 10 * character);
    fEditorAction = NewEditor(this, "KovGridEditorAction", fKovGeneralGridSequenceSteps, 2, esDropDownList,
                              {QStringLiteral("Action")}, 24 * character);
    fEditorParameter = NewEditor(this, "KovGridEditorParameter", fKovGeneralGridSequenceSteps, 3, esButton,
                                 {QStringLiteral("Parameter")}, 24 * character);
    // The two rows of a sequence stay whole above its steps.
    KovVariableEditorListProperties()->SetHeightFollowsRows(true);
    // Extends the layout the base made for the Properties page, which already holds the variable
    // editors. The cast gives nullptr for any other kind of layout, so the base must keep using a
    // QVBoxLayout there.
    auto *page = qobject_cast<QVBoxLayout *>(TabSheetProperties()->layout());
    page->addWidget(fLabelSequenceSteps);
    // The stretch gives the steps the height left below the variable editors and the label.
    page->addWidget(fKovGeneralGridSequenceSteps, 1);
}
