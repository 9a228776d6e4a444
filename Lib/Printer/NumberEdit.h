#pragma once
// An edit box for a decimal number, shown in the user's locale. Its stored form (form
// settings) is locale-independent, so a stored value reads back under any locale.
#include <QLineEdit>

class TNumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumberEdit(QWidget *pParent = nullptr, int pDecimals = 3);

    // The text read as a number in the user's locale (or in the C locale); *pOk tells
    // whether it is one.
    double Value(bool *pOk) const;
    void SetValue(double pValue);

    // The locale-independent form of the current text ("" when it is not a number).
    QString StoredText() const;
    // Takes a stored number; false (and the text unchanged) when it is not one.
    bool SetStoredText(const QString &pText);

private:
    int fDecimals;
};
