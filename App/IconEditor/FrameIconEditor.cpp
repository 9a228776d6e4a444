/*
 * Turns a library folder into tabs and grid cells: fGroups holds the groups with their icons, and
 * a group's tab carries the group's index as tab data. A new folder, icon height or all-groups
 * setting goes through RebuildTabs, which lists the disk again, refills the tabs and selects the
 * first. Choosing a tab, by mouse or by code, ends in TabControlClassesChange, which sizes the
 * grid; painting then asks CellIcon what lies in a cell. The pictures of all groups share
 * fImageListMain, and icons refer to them by index.
 */
#include "App/IconEditor/FrameIconEditor.h"

#include "App/IconEditor/NewIconGroupName.h"
#include "App/IconEditor/NumberedFiles.h"
#include "Lib/Controls/FileDialog.h"
#include "Lib/Controls/KovNETStringGrid.h"
#include "Lib/Property/Finally.h"
#include "Platform/ExceptionBoundary.h"
#include "Platform/ImageList.h"
#include "Platform/KovError.h"
#include "Platform/Panel.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
constexpr int DefaultIconSize = 32;
} // namespace

// The buttons take fPanelEdit as parent and fGroups takes fImageListMain, so the header must keep
// declaring those two members first.
TFrameIconEditor::TFrameIconEditor(QWidget *pParent)
    : QWidget(pParent), fTabControlClasses(new QTabBar(this)), fKovNETStringGridMain(new TKovNETStringGrid(this)),
      fImageListMain(new TImageList(DefaultIconSize, DefaultIconSize, this)), fPanelEdit(new TPanel(this)),
      fBitBtnLoadNew(new QPushButton(QStringLiteral("Add New Icon..."), fPanelEdit)),
      fBitBtn1(new QPushButton(QStringLiteral("Add New Group..."), fPanelEdit)),
      fOpenPictureDialog(std::make_unique<TKovFileDialog>(false, this)),
      fGroups(std::make_unique<tTabObjectList>(fImageListMain))
{
    setObjectName(QStringLiteral("FrameIconEditor"));
    fTabControlClasses->setObjectName(QStringLiteral("TabControlClasses"));
    fTabControlClasses->setExpanding(false);
    fKovNETStringGridMain->setObjectName(QStringLiteral("KovNETStringGridMain"));
    // Without fixed rows and columns cell (0, 0) is the first icon, as the arithmetic in CellIcon
    // expects.
    fKovNETStringGridMain->SetFixedRows(0);
    fKovNETStringGridMain->SetFixedCols(0);
    fKovNETStringGridMain->SetDefaultColWidth(IconWidth());
    fKovNETStringGridMain->SetDefaultRowHeight(IconHeight());
    fKovNETStringGridMain->SetOnDrawCell(
        [this](TObject *, int ACol, int ARow, const QRect &ARect, TGridDrawState) { DrawCell(ACol, ARow, ARect); });
    fKovNETStringGridMain->viewport()->installEventFilter(this);
    fImageListMain->setObjectName(QStringLiteral("ImageListMain"));
    fPanelEdit->setObjectName(QStringLiteral("PanelEdit"));
    fBitBtnLoadNew->setObjectName(QStringLiteral("BitBtnLoadNew"));
    fBitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    fOpenPictureDialog->SetFilter(QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
    fOpenPictureDialog->SetDefaultExt(QStringLiteral("bmp"));

    // The handlers can throw EKovError, and an exception must not travel through Qt's signal
    // delivery, so each one runs inside Guarded.
    connect(fTabControlClasses, &QTabBar::currentChanged, this,
            [this] { ExceptionBoundary::Guarded([this] { TabControlClassesChange(); }); });
    connect(fBitBtnLoadNew, &QPushButton::clicked, this, [this] { ExceptionBoundary::Guarded([this] { AddNewIcon(); }); });
    connect(fBitBtn1, &QPushButton::clicked, this, [this] { ExceptionBoundary::Guarded([this] { AddNewGroup(); }); });

    auto *buttons = new QHBoxLayout(fPanelEdit);
    buttons->addWidget(fBitBtnLoadNew);
    buttons->addWidget(fBitBtn1);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fTabControlClasses);
    layout->addWidget(fKovNETStringGridMain, 1);
    layout->addWidget(fPanelEdit);
    // fRootDir is still empty here, so this leaves just the all-groups tab over empty cells.
    RebuildTabs();
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
TFrameIconEditor::~TFrameIconEditor() = default;

void TFrameIconEditor::SetRootDir(const QString &pRootDir)
{
    fRootDir = pRootDir;
    RebuildTabs();
}

void TFrameIconEditor::SetShowAll(bool pShowAll)
{
    fShowAll = pShowAll;
    RebuildTabs();
}

void TFrameIconEditor::SetAllText(const QString &pAllText)
{
    fAllText = pAllText;
    // Without an all-groups tab the text is just kept, and FillTabs uses it when it next makes
    // one.
    if (fAllTabIndex >= 0)
        fTabControlClasses->setTabText(fAllTabIndex, fAllText);
}

int TFrameIconEditor::IconWidth() const
{
    return fImageListMain->Width();
}

int TFrameIconEditor::IconHeight() const
{
    return fImageListMain->Height();
}

void TFrameIconEditor::SetIconHeight(int pHeight)
{
    if (pHeight == IconHeight())
        return;
    // The indexes held by the icons mean nothing from here until RebuildTabs has loaded the files
    // again.
    fImageListMain->SetSize(IconWidth(), pHeight); // empties it
    fKovNETStringGridMain->SetDefaultRowHeight(pHeight);
    RebuildTabs();
}

bool TFrameIconEditor::AllowEdit() const
{
    // isHidden, unlike !isVisible, stays false while merely the parent is not shown yet, so the
    // answer is right before the frame appears.
    return !fPanelEdit->isHidden();
}

TFormNewIconGroupName *TFrameIconEditor::FormNewIconGroupName()
{
    // The QPointer becomes null when the dialog is deleted elsewhere, and the next call then makes
    // a new one.
    if (!fFormNewIconGroupName)
        fFormNewIconGroupName = new TFormNewIconGroupName(this);
    return fFormNewIconGroupName;
}

void TFrameIconEditor::SetFormNewIconGroupName(TFormNewIconGroupName *pForm)
{
    fFormNewIconGroupName = pForm;
}

void TFrameIconEditor::RebuildTabs()
{
    // SetRootDir does nothing for an unchanged folder, so that case needs Rescan to pick up
    // changes on disk.
    if (fGroups->RootDir() == fRootDir)
        fGroups->Rescan();
    else
        fGroups->SetRootDir(fRootDir);
    FillTabs();
    SelectTab(0);
}

void TFrameIconEditor::FillTabs()
{
    // QTabBar emits currentChanged while tabs come and go; unblocked, the grid would be sized from
    // half-built tabs and an old fAllTabIndex.
    const QSignalBlocker blocker(fTabControlClasses);
    while (fTabControlClasses->count() > 0)
        fTabControlClasses->removeTab(0);
    fAllTabIndex = -1;
    if (fShowAll) {
        fAllTabIndex = fTabControlClasses->addTab(fAllText);
        fTabControlClasses->setTabData(fAllTabIndex, -1);
    }
    for (int i = 0; i < fGroups->Count(); ++i) {
        const int tab = fTabControlClasses->addTab(fGroups->GetGroup(i)->FileName());
        fTabControlClasses->setTabData(tab, i);
    }
}

void TFrameIconEditor::SelectTab(int pIndex)
{
    {
        // currentChanged comes only when the index really changes. Blocking it and calling the
        // handler directly gives exactly one refresh, also when tab pIndex is already current.
        const QSignalBlocker blocker(fTabControlClasses);
        fTabControlClasses->setCurrentIndex(pIndex);
    }
    TabControlClassesChange();
}

tTabObject *TFrameIconEditor::SelectedGroup() const
{
    const int tab = fTabControlClasses->currentIndex();
    // The tab index is not the group index: with the all-groups tab in front, tab 1 is group 0,
    // hence the detour through the tab data.
    if (tab < 0 || tab == fAllTabIndex)
        return nullptr;
    return fGroups->GetGroup(fTabControlClasses->tabData(tab).toInt());
}

tIconObject *TFrameIconEditor::CellIcon(int pCol, int pRow) const
{
    const int tab = fTabControlClasses->currentIndex();
    if (tab < 0)
        return nullptr;
    // Cells count row by row: with 5 columns, cell (2, 1) is number 7. A number past the last icon
    // yields nullptr, which leaves the cell empty.
    const int number = pRow * fKovNETStringGridMain->ColCount() + pCol;
    if (tab == fAllTabIndex)
        return fGroups->GetIconObject(number);
    const tTabObject *group = SelectedGroup();
    return group ? group->GetIconObject(number) : nullptr;
}

void TFrameIconEditor::TabControlClassesChange()
{
    const int tab = fTabControlClasses->currentIndex();
    // A new icon is copied into one group's folder, and the all-groups tab stands for no single
    // folder.
    fBitBtnLoadNew->setEnabled(tab >= 0 && tab != fAllTabIndex);
    SizeGrid();
    fKovNETStringGridMain->InvalidateGrid();
}

void TFrameIconEditor::SizeGrid()
{
    TKovNETStringGrid *grid = fKovNETStringGridMain;
    const QSize client = grid->viewport()->size();
    const int cellWidth = IconWidth() + grid->GridLineWidth();
    const int cellHeight = IconHeight() + grid->GridLineWidth();
    // With 32 pixel icons, a grid line of 1 and a viewport 200 wide, this gives 200 / 33 = 6
    // columns. At least one column is kept, since the row count below divides by it.
    const int columns = std::max(1, cellWidth > 0 ? client.width() / cellWidth : 1);
    const int tab = fTabControlClasses->currentIndex();
    int icons = 0;
    if (tab >= 0 && tab == fAllTabIndex)
        icons = fGroups->IconCount();
    else if (const tTabObject *group = SelectedGroup())
        icons = group->Count();
    // The extra row covers the strip left at the bottom when the height is no multiple of the cell
    // height.
    const int fillingRows = (cellHeight > 0 ? client.height() / cellHeight : 0) + 1;
    grid->SetColCount(columns);
    // The division rounds up: 20 icons in 6 columns need (20 + 5) / 6 = 4 rows.
    grid->SetRowCount(std::max(fillingRows, (icons + columns - 1) / columns));
}

bool TFrameIconEditor::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // The viewport is watched rather than the frame, as its size is what SizeGrid measures. The
    // event is still passed on, so the grid handles its own resize.
    if (pWatched == fKovNETStringGridMain->viewport() && pEvent->type() == QEvent::Resize)
        SizeGrid();
    return QWidget::eventFilter(pWatched, pEvent);
}

void TFrameIconEditor::DrawCell(int ACol, int ARow, const QRect &ARect)
{
    QPainter *canvas = fKovNETStringGridMain->Canvas();
    if (!canvas)
        return;
    // Cells beyond the last icon are painted too, so a picture drawn there earlier does not
    // remain.
    canvas->fillRect(ARect, Qt::white);
    if (const tIconObject *icon = CellIcon(ACol, ARow))
        fImageListMain->Draw(*canvas, ARect.left(), ARect.top(), icon->IconIndex());
}

void TFrameIconEditor::AddNewGroup()
{
    if (fRootDir.isEmpty()) // no library to add to
        return;
    TFormNewIconGroupName *form = FormNewIconGroupName();
    if (!form->Execute(fRootDir))
        return;
    const QString name = form->GroupName();
    const QString folder = QDir(fRootDir).filePath(name);
    // The folder is made before the entry, because building a group entry lists the icons in its
    // folder.
    if (!QDir().mkdir(folder))
        throw EKovError(QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
    std::unique_ptr<tNumberedFile> entry = fGroups->NewEntry(name);
    // Add takes over the entry, so its address is kept to find the new group's tab afterwards; its
    // index depends on where Add puts it.
    const tNumberedFile *group = entry.get();
    // The group gets its number by a rename; when that fails it is still there to show.
    KovWithFinish([&] { fGroups->Add(std::move(entry)); },
                  [&] {
                      // FillTabs works from the list in memory, so the other groups keep their
                      // loaded pictures. It emits no signal, and SelectTab then brings the grid up
                      // to date.
                      FillTabs();
                      for (int tab = 0; tab < fTabControlClasses->count(); ++tab)
                          if (tab != fAllTabIndex && fGroups->GetGroup(fTabControlClasses->tabData(tab).toInt()) == group)
                              SelectTab(tab);
                  });
}

void TFrameIconEditor::AddNewIcon()
{
    tTabObject *group = SelectedGroup();
    if (!group)
        return;
    fOpenPictureDialog->SetInitialDir(fRootDir);
    fOpenPictureDialog->SetFileName(QString());
    if (!fOpenPictureDialog->Execute())
        return;
    const QString source = fOpenPictureDialog->FileName();
    const QString name = QFileInfo(source).fileName();
    // DiskFileName is asked for at this moment because a group's folder can be renamed when groups
    // are renumbered.
    const QString target = QDir(group->DiskFileName()).filePath(name);
    if (QFileInfo::exists(target))
        throw EKovError(QStringLiteral("Duplicate File"));
    if (!QFile::copy(source, target))
        throw EKovError(QStringLiteral("Cannot copy \"%1\" to \"%2\"").arg(source, target));
    // The file is copied under its plain name, and AddNamedChild then gives it a number by
    // renaming it. The grid is refreshed even if that rename throws, since the icon is in the list
    // by then.
    KovWithFinish([&] { group->Icons()->AddNamedChild(name); }, [&] { TabControlClassesChange(); });
}
