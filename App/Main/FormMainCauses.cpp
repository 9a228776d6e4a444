// The main window's "Cause and Effects" page: the tree view, the "Selected Item" editor
// list, the "Adding" and "Editing" speed buttons and the tree's error frame, bound to the
// site's cause-and-effect block.
#include "Frames/FrameErrorList.h"
#include "App/Main/FormMain.h"
#include "Causes/CauseAndEffects.h"
#include "Lib/Controls/KovVariableEditor.h"
#include "Platform/ImageList.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The page's buttons by slot: object name and the caption the page gives them (the adding
// buttons take the captions of the node they act for).
struct tCEButtonInfo {
    tCETreeButtonSlot Slot;
    const char *Name;
    const char *Caption;
};
const tCEButtonInfo cAddingButtons[] = {
    {bs_AddChild1, "SpeedButtonAddChild1", "Add"},
    {bs_AddChild2, "SpeedButtonAddChild2", "Add"},
    {bs_AddChild3, "SpeedButtonAddChild3", "Add"},
    {bs_Sibling1Before, "SpeedButtonAddSibling1Before", "Insert Before"},
    {bs_Sibling1After, "SpeedButtonAddSibling1After", "Insert After"},
    {bs_Sibling2Before, "SpeedButtonAddSibling2Before", "Insert Before"},
    {bs_Sibling2After, "SpeedButtonAddSibling2After", "Insert After"},
};
const tCEButtonInfo cEditingButtons[] = {
    {bs_Cut, "SpeedButtonCut", "Cut"},
    {bs_Copy, "SpeedButtonCopy", "Copy"},
    {bs_Paste, "SpeedButtonPaste", "Paste"},
    {bs_PasteSpecial, "SpeedButtonPasteSpecial", "Paste Special..."},
    {bs_Delete, "SpeedButtonDelete", "Delete!"},
};

} // namespace

QWidget *TFormMain::BuildCauseAndEffectsPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheetCauseAndEffects"));
    auto *layout = new QVBoxLayout(page);
    auto *splitter = new QSplitter(page);
    layout->addWidget(splitter, 1);

    fTreeViewCE = new QTreeWidget(splitter);
    fTreeViewCE->setObjectName(QStringLiteral("TreeView1"));
    fTreeViewCE->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int icon = fontMetrics().height() * 3 / 2;
    fTreeViewCE->setIconSize(QSize(icon, icon));
    fTreeViewCE->setIndentation(icon + fontMetrics().averageCharWidth());
    fImageListCE = new TImageList(icon, icon, this);
    FillCETreeImages(*fImageListCE);

    auto *side = new QWidget(splitter);
    auto *sideLayout = new QVBoxLayout(side);
    auto *selected = new QGroupBox(QStringLiteral("Selected Item"), side);
    auto *selectedLayout = new QVBoxLayout(selected);
    fCEVariableEditor = new TKovVariableEditorList(selected);
    fCEVariableEditor->setObjectName(QStringLiteral("CEVariableEditor"));
    fCEVariableEditor->SetLeastHeightFollowsRows(true);
    selectedLayout->addWidget(fCEVariableEditor);
    sideLayout->addWidget(selected, 1);

    auto addButtons = [&](const char *pTitle, const auto &pButtons) {
        auto *box = new QGroupBox(QLatin1String(pTitle), side);
        auto *boxLayout = new QVBoxLayout(box);
        for (const tCEButtonInfo &info : pButtons) {
            auto *button = new QPushButton(QLatin1String(info.Caption), box);
            button->setObjectName(QLatin1String(info.Name));
            button->setAutoDefault(false);
            boxLayout->addWidget(button);
            fCEButtons[info.Slot] = button;
        }
        sideLayout->addWidget(box);
    };
    addButtons("Adding", cAddingButtons);
    addButtons("Editing", cEditingButtons);
    // Half the page for the selected entry's rows, so that their captions and the names on
    // their buttons are read whole beside each other.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    // Equal shares at the start (the splitter scales them to its width).
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int share = screen ? screen->availableSize().width() : fontMetrics().averageCharWidth() * 80;
    splitter->setSizes({share, share});

    fFrameCETreeErrors = new TFrameErrorList(page);
    layout->addWidget(fFrameCETreeErrors);
    // An error that names a tree entry selects it in the view; an entry deleted since is
    // shown nowhere.
    SetOnShowCETreeEntry([](TObject *pObject) {
        auto *node = dynamic_cast<tCETreeProperty *>(pObject);
        if (node && node->InTree())
            node->Select();
        return node != nullptr;
    });
    return page;
}

void TFormMain::BindCauseAndEffects(bool pBind)
{
    tCauseAndEffects *causes = fKovFile ? fKovFile->CauseAndEffects() : nullptr;
    if (!causes)
        return;
    causes->SetCEImageList(pBind ? fImageListCE : nullptr);
    causes->SetTreeView1(pBind ? fTreeViewCE : nullptr);
    causes->SetCEVariableEditor(pBind ? fCEVariableEditor : nullptr);
    for (int slot = 0; slot < bs_Count; ++slot)
        causes->SetCEButton(tCETreeButtonSlot(slot), pBind ? fCEButtons[size_t(slot)] : nullptr);
}
