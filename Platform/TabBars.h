#pragma once
// Qt lays a tab bar out again when its tabs change only while it is on the screen: tabs
// added to a bar on a page not yet shown leave its place in the layout as high as a bar
// without tabs, which is none. Code that adds or removes tabs tells the layout so.
#include <QTabBar>

namespace TabBars {

inline void TabsChanged(QTabBar *pTabs)
{
    if (pTabs)
        pTabs->updateGeometry();
}

} // namespace TabBars
