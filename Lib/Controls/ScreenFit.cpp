#include "Lib/Controls/ScreenFit.h"

#include <QLayout>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ScreenFit {

QSize Room(const QWidget *pWindow)
{
    const QScreen *screen = pWindow->screen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - (pWindow->frameGeometry().size() - pWindow->size());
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
    if (pScreen)
        pWindow->resize(pScreen->availableGeometry().size() * 9 / 10);
}

} // namespace ScreenFit
