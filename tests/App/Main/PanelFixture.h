#pragma once
// The main window with the simulated panel on the process's transfer window: node 3, code
// "1234", version 9A28, on a connection paced like a line. A test starts the window itself.
#include "Transfer/TransferDriver.h"

#include "MainWindowFixture.h"

class MainWindowWithPanel : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        connection.fPaced = true;
        FormASCIITransfer().ASCIIExtraInfo().AttachConnection(&connection);
        panel.SetAccessCode(QStringLiteral("1234"));
        panel.SetIdentity(3, QStringLiteral("9A28"), QString());
    }
    void TearDown() override
    {
        FormASCIITransfer().ASCIIExtraInfo().DetachConnection(&connection);
        MainWindow::TearDown();
    }

    tSimulatedPanel panel;
    tSimulatedConnection connection{&panel};
};
