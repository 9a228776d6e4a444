#pragma once
// A font dialog as a non-visual component of its form: it keeps the chosen font between
// runs and is found by its object name when a form's settings are stored.
#include <QColor>
#include <QFont>
#include <QObject>

class QWidget;

class TFontDialog : public QObject {
    Q_OBJECT
public:
    explicit TFontDialog(QObject *pOwner, const QString &pName);

    const QFont &Font() const { return fFont; }
    void SetFont(const QFont &pFont) { fFont = pFont; }
    // Kept for the stored settings; Qt's font dialog offers no colour.
    const QColor &Color() const { return fColor; }
    void SetColor(const QColor &pColor) { fColor = pColor; }

    // Runs the dialog on the current font; true when the user confirmed a font.
    bool Execute(QWidget *pParent);

private:
    QFont fFont;
    QColor fColor = Qt::black;
};
