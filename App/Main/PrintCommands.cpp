// The tool bar's print commands. The reports they print are laid out elsewhere; until
// they are wired here the buttons do nothing.
#include "App/Main/FormMain.h"

void TFormMain::PrintClick()
{
}

void TFormMain::PrintPreviewClick()
{
}

void TFormMain::PrintSetupClick()
{
}
