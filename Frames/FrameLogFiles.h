#pragma once
// The frame of a node's event-log page: one tab per log report above a panel that holds
// the report's raw lines (a memo) and its table (a grid). The node's log reports bind
// these controls; the panel shows a waiting text while the grid is being filled.
#include "Platform/KovObject.h"

#include <QFrame>

class QPlainTextEdit;
class QTabBar;
class TKovNETStringGrid;
class TKovPanel;

class TFrameLogFiles : public QFrame, public TObject {
    Q_OBJECT
public:
    explicit TFrameLogFiles(QWidget *pParent = nullptr);

    QTabBar *TabControlLogs() const { return fTabs; }
    TKovPanel *PanelLog() const { return fPanel; }
    QPlainTextEdit *MemoLog() const { return fMemo; }
    TKovNETStringGrid *KovNETStringGridLog() const { return fGrid; }

private:
    QTabBar *fTabs;
    TKovPanel *fPanel;
    QPlainTextEdit *fMemo;
    TKovNETStringGrid *fGrid;
};
