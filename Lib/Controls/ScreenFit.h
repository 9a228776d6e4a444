#pragma once
// A window's size against the screen it is shown on, in one place: a window is never larger
// than the screen's available area and lies wholly on it, so that its buttons stay in reach.
// The window's frame counts: it is known only once the window has shown, so a window whose
// parts size themselves to the room does so again when it shows.
class QScreen;
class QSize;
class QWidget;

namespace ScreenFit {

// The room the window's own area (within its frame) has on its screen.
QSize Room(const QWidget *pWindow);

// Whether pWidget is on a small screen (a netbook's, a panel PC's: narrower than a laptop's),
// where what a page is for takes the room before what shows it whole elsewhere.
bool OnSmallScreen(const QWidget *pWidget);

// Makes the window no larger than its room (as far as its layout's least size lets it) and
// moves it wholly onto its screen.
void Fit(QWidget *pWindow);

// The size of a window that covers most of the screen (the whole width of a small one), for a
// window that no window manager maximises and that would otherwise open at its layout's least
// size.
void CoverMost(QWidget *pWindow, const QScreen *pScreen);

} // namespace ScreenFit
