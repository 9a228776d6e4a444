#pragma once
// The process-wide word of expert option bits. The main window fills it from the registry
// and its Configuration page; the parts of the program whose behaviour an option changes
// read it where they act.
#include <QtGlobal>

enum tExpertMode : quint16 {
    em_Allow_Cfg_from_remote_panels = 1 << 0, // a panel other than the chosen node may answer
    em_Show_Advanced_Send_Rcv = 1 << 1,       // the transfer window's expert layout
    em_Use_Threading = 1 << 2,                // a reader thread for the transport
    em_Check_USB_Status = 1 << 3,             // an outstanding read reports the wait code
    em_Use_Full_Dictionaries = 1 << 4,
    em_View_Log_as_Table = 1 << 5,
    em_Unlock_System_Devices = 1 << 6,
    em_Allow_File_Transfer = 1 << 7,
    em_Show_Import_Export = 1 << 9,
};

quint16 ExpertModes();
void SetExpertModes(quint16 pModes);
inline bool ExpertModeSet(tExpertMode pMode)
{
    return (ExpertModes() & pMode) != 0;
}
