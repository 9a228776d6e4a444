#include "Frames/FrameLogFiles.h"

#include "Lib/Controls/KovNETStringGrid.h"
#include "Lib/Controls/KovPanel.h"

#include <QPlainTextEdit>
#include <QTabBar>
#include <QVBoxLayout>

TFrameLogFiles::TFrameLogFiles(QWidget *pParent)
    : QFrame(pParent),
      fTabs(new QTabBar(this)),
      fPanel(new TKovPanel(this)),
      fMemo(new QPlainTextEdit(fPanel)),
      fGrid(new TKovNETStringGrid(fPanel))
{
    setObjectName(QStringLiteral("FrameLogFiles"));
    fTabs->setObjectName(QStringLiteral("TabControlLogs"));
    fPanel->setObjectName(QStringLiteral("PanelLog"));
    fMemo->setObjectName(QStringLiteral("MemoLog"));
    fGrid->setObjectName(QStringLiteral("KovNETStringGridLog"));

    // A log is what the panel sent: it is read here, not edited.
    fMemo->setReadOnly(true);
    fMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // An empty page says why it is empty rather than leaving a blank box.
    fMemo->setPlaceholderText(QStringLiteral("No event log retrieved from this panel"));
    fGrid->SetFixedCols(0);
    // The report shows and hides the table; an empty one still shows its column titles.
    fGrid->SetHideWhenEmpty(false);
    fPanel->SetBevelOuter(bvNone);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fTabs);
    layout->addWidget(fPanel, 1);
    // Whichever view the report shows takes the whole panel; the other one is hidden.
    auto *views = new QVBoxLayout(fPanel);
    views->setContentsMargins(0, 0, 0, 0);
    views->setSpacing(0);
    views->addWidget(fMemo);
    views->addWidget(fGrid);
    fGrid->hide();
}
