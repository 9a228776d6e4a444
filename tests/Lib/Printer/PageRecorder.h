#pragma once
// Replays a recorded page on a paint device that keeps what was drawn: the texts with
// their top-left corners and fonts, and the lines (all in page pixels).
#include <QFont>
#include <QLineF>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <vector>

class QPicture;

struct TDrawnText {
    QString fText;
    QPointF fTopLeft; // the top of the text cell, as the canvas's TextOut takes it
    QFont fFont;
    double fWidth;
};

struct TDrawnPage {
    std::vector<TDrawnText> fTexts;
    std::vector<QLineF> fLines;

    // The first text equal to pText; fails the test when there is none.
    const TDrawnText &Text(const QString &pText) const;
    bool Has(const QString &pText) const;
    QStringList Texts() const;
};

TDrawnPage PlayPage(const QPicture &pPicture);
