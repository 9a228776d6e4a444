// The program: one main window for the run; the one optional argument names the site
// document to open.
#include "App/Main/FormMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(TKovRegistry::SettingsOrganisation());
    QCoreApplication::setApplicationName(TKovRegistry::SettingsApplication());
    tMainWindowStart start;
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1)
        start.SiteFile = arguments.at(1);
    int result = 0;
    {
        TFormMain formMain(start);
        formMain.show();
        result = QApplication::exec();
    }
    return result;
}
