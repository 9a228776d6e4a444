#pragma once
// What a single-line value of a document can hold. The indented text format starts a
// comment at "//", so a value holding it is cut there when the document is read again;
// documents are written in Windows-1252, so a character that code page lacks is saved as
// "?". The edits the user types such values into refuse "//" and warn of such characters.
#include <QString>
#include <QStringView>
#include <QValidator>
#include <QPointer>

class QLineEdit;
class QWidget;

namespace ValueLine {

// True when pText would be cut on reading: it holds "//".
bool Cuts(QStringView pText);
// The distinct characters of pText that Windows-1252 cannot hold, in order of first use.
QString OutsideCodePage(QStringView pText);
// The warning shown for such characters, naming them.
QString OutsideCodePageWarning(const QString &pCharacters);
// Shows the warning beside pWidget when pText holds such characters (a tool tip: the
// typing goes on).
void WarnOutsideCodePage(QWidget *pWidget, QStringView pText);

// pEdit refuses any edit that would make its text hold "//" and warns of characters outside
// the code page as they are typed. Installing it again keeps one guard; a validator the
// edit had keeps its say, the guard refusing first.
void Guard(QLineEdit *pEdit);
// The validator that has its say after the guard's (nullptr: none); code that gives a
// guarded edit a validator of its own sets it here, so that neither drops the other.
void SetInner(QLineEdit *pEdit, const QValidator *pInner);
const QValidator *Inner(const QLineEdit *pEdit);

} // namespace ValueLine

// The validator behind ValueLine::Guard: refuses "//", then asks the validator it wraps.
class TValueLineValidator : public QValidator {
    Q_OBJECT
public:
    explicit TValueLineValidator(QObject *pParent) : QValidator(pParent) {}
    void SetInner(const QValidator *pInner) { fInner = pInner; }
    const QValidator *Inner() const { return fInner; }
    State validate(QString &pInput, int &pPos) const override;
    void fixup(QString &pInput) const override;

private:
    QPointer<const QValidator> fInner;
};
