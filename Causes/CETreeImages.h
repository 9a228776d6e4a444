#pragma once
// The pictures of the cause-and-effect image list, which the tree's view nodes show.

class TImageList;

// The pictures of the cause-and-effect image list by index; the selected form of each is
// ci_Count places on. ci_Unused belongs to no node.
enum tCETreeImage {
    ci_Block,
    ci_InputGroup,
    ci_State,
    ci_Mode,
    ci_Unused,
    ci_Action,
    ci_OutputGroup,
    ci_OutputSupergroup,
    ci_Zone,
    ci_AccessLevel,
    ci_InputSupergroup,
    ci_ANDGroup,
    ci_SwitchGroup,
    ci_Count
};
// Draws the pictures at the list's size into pImages (emptied first): every node picture,
// then every selected form.
void FillCETreeImages(TImageList &pImages);
