#pragma once
// The keypad on which the engineer enters a panel's access-level-3 code for a transfer, and
// the notice shown when a panel does not answer the log-in. The code lives only in the
// keypad until the transfer engine takes it; it is never shown, stored or written.
#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QPushButton;

class TFormLogIn : public QDialog {
    Q_OBJECT
public:
    static constexpr int cCodeLength = 4;

    explicit TFormLogIn(QWidget *pParent = nullptr);

    // Empties the code, shows "Wrong PIN. Please Retry" only after a refused code, and runs
    // the keypad modally; True when it closed with OK.
    bool Execute(bool pLastLoginFailed);

    // The code typed. TakePassword hands it over and forgets it.
    const QString &Password() const { return fPassword; }
    QString TakePassword();

    // A digit is appended while the code is shorter than four digits; a fifth is refused
    // with a beep.
    void AddDigit(int pDigit);
    void EraseOne();
    void EraseAll();

    QLabel *LabelWrongPIN() const { return fLabelWrongPIN; }
    QPushButton *DigitButton(int pDigit) const { return fDigits[size_t(pDigit)]; }
    QPushButton *ButtonOK() const { return fButtonOK; }
    QPushButton *ButtonCancel() const { return fButtonCancel; }
    QPushButton *ButtonEraseOne() const { return fButtonEraseOne; }
    QPushButton *ButtonEraseAll() const { return fButtonEraseAll; }
    // Place n (from 0) shows the entered mark.
    bool PlaceEntered(int pPlace) const;

protected:
    void keyPressEvent(QKeyEvent *pEvent) override;

private:
    void ShowPlaces();

    QString fPassword;
    std::array<QLabel *, cCodeLength> fPlaces{};
    std::array<QPushButton *, 10> fDigits{};
    QLabel *fLabelWrongPIN;
    QPushButton *fButtonOK;
    QPushButton *fButtonCancel;
    QPushButton *fButtonEraseOne;
    QPushButton *fButtonEraseAll;
};

class TFormRemoteLoginNotSupported : public QDialog {
    Q_OBJECT
public:
    explicit TFormRemoteLoginNotSupported(QWidget *pParent = nullptr);

    // True when closed with OK (go on waiting for the panel).
    bool Execute();

    QPushButton *ButtonOK() const { return fButtonOK; }
    QPushButton *ButtonCancel() const { return fButtonCancel; }

protected:
    void keyPressEvent(QKeyEvent *pEvent) override;

private:
    QPushButton *fButtonOK;
    QPushButton *fButtonCancel;
};

// The process's keypad and notice.
TFormLogIn &FormLogIn();
TFormRemoteLoginNotSupported &FormRemoteLoginNotSupported();
