#pragma once
// The editor controls of the node pages. The main window hands each control to the node
// list once; the list passes it on to whichever node is active, and the node binds it to
// the child that the control edits. A control of a new child is one more value here and
// one more line in the node's hand-over table (BrelmNode.cpp).
enum tNodeEditor {
    ne_NodeNameEditor,     // QLineEdit: the node's name on the node page
    ne_AddressEditor,      // TKovSpinEdit: the panel address
    ne_SegmentEditor,      // TKovSpinEdit: the network segment
    ne_SegmentEditorLabel, // QLabel: the segment's label, which warns of segment 0
    ne_PanelImageEditor,   // TKovImage: the image of the node's type
    ne_PanelNotesEditor,   // QPlainTextEdit: the panel notes
    // the panel settings
    ne_PanelRecalTimeEditor,              // QComboBox: the recalibration hour
    ne_MaintenanceDateEditor,             // QCalendarWidget
    ne_VerificationDetEditor,             // TKovSpinEdit: the verification times ...
    ne_VerificationMCPEditor,             // TKovSpinEdit
    ne_VerificationIOEditor,              // TKovSpinEdit
    ne_VerificationFaultsEditor,          // TKovSpinEdit
    ne_LoopsFittedEditor,                 // TKovSpinEdit: the normal loop count
    ne_LoopsFittedTabSheet,               // QWidget: the sheet of the loop count, shown for types with loops
    ne_LCDDimmingEditor,                  // TKovSpinEdit
    ne_MaintenanceStringEditor,           // QLineEdit
    ne_AL2CodeEditor,                     // QLineEdit: the access codes
    ne_AL3CodeEditor,                     // QLineEdit
    ne_MainBoardVersionEditor,            // QLineEdit: the board versions
    ne_LoopDriver1VersionEditor,          // QLineEdit: the display board's
    ne_LoopDriver2VersionEditor,          // QLineEdit: the loop driver's
    ne_UseGlobalDefaultLanguageEditor,    // QCheckBox
    ne_KeyswitchEntryEditor,              // QCheckBox
    ne_UseGlobalDefaultPrintOptionsEditor, // QCheckBox
    ne_SynchroniseToPCDateTimeEditor,     // QCheckBox
    ne_LanguageEditor,                    // QComboBox or TRadioGroup
    ne_LoopProtocolEditor,                // QComboBox or TRadioGroup
    ne_PrintOptionsEditor,                // QListWidget of check items
    // the loops
    ne_LoopListEditor,    // QTabBar: one tab per shown loop; choosing one makes it active
    ne_LoopDetailsEditor, // TKovGeneralGrid: every loop's name and address
    // the zones of the node
    ne_PanelZoneEditor,                   // TKovGeneralGrid
    // the network data filters of the node
    ne_FilterEditorFrame,                 // TFrameGlobalObjectEditor
    // the event-log reports
    ne_LogFileFrame,                      // TFrameLogFiles: the event-log page
    ne_Count,
};
