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
    ne_LogFileFrame,       // TFrameLogFiles: the event-log page
    ne_Count,
};
