#include "Lib/Controls/ScreenFit.h"

#include <QLayout>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ScreenFit {

namespace {

// Below this width a screen's width is given to the window whole.
constexpr int cSmallScreenWidth = 1280;

} // namespace

QSize Room(const QWidget *pWindow)
{
    const QScreen *screen = pWindow->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - (pWindow->frameGeometry().size() - pWindow->size());
}

bool OnSmallScreen(const QWidget *pWidget)
{
    const QScreen *screen = pWidget->screen();
    return screen && screen->availableGeometry().width() < cSmallScreenWidth;
}

void Fit(QWidget *pWindow)
{
    const QScreen *screen = pWindow->screen();
    if (!screen)
        return;
    // The window's least size is the one its layout sets as it stands now, not at its last
    // pass.
    if (QLayout *layout = pWindow->layout())
        layout->activate();
    const QSize fitted = pWindow->size().boundedTo(Room(pWindow)).expandedTo(pWindow->minimumSizeHint());
    if (fitted != pWindow->size())
        pWindow->resize(fitted);
    const QRect room = screen->availableGeometry();
    QRect placed = pWindow->frameGeometry();
    placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() - placed.height() + 1)));
    placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() - placed.width() + 1)));
    if (placed.topLeft() != pWindow->frameGeometry().topLeft())
        pWindow->move(placed.topLeft());
}

void CoverMost(QWidget *pWindow, const QScreen *pScreen)
{
    if (!pScreen)
        return;
    // A small screen's (a netbook's, a panel PC's) width is taken whole: a tenth of it is
    // what a sheet's columns miss there.
    const QSize room = pScreen->availableGeometry().size();
    const int frame = pWindow->frameGeometry().width() - pWindow->width();
    pWindow->resize(room.width() < cSmallScreenWidth ? room.width() - frame : room.width() * 9 / 10,
                    room.height() * 9 / 10);
}

} // namespace ScreenFit
