#pragma once
// Answers the program's modal dialogs in tests: a hook that lets the test set the dialog
// up and then presses one of its buttons (found by object name), or closes the window.
#include "Platform/ModalExec.h"

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace DialogAnswers {

// pButton nullptr closes the window. pSetUp runs first, with the dialog.
inline ModalExec::tHook Press(const char *pButton, std::function<void(QDialog *)> pSetUp = {})
{
    return [pButton, pSetUp](QDialog *pDialog) {
        if (pSetUp)
            pSetUp(pDialog);
        if (!pButton) {
            pDialog->reject();
            return pDialog->result();
        }
        auto *button = pDialog->findChild<QPushButton *>(QLatin1String(pButton));
        EXPECT_NE(button, nullptr) << pButton;
        if (button)
            button->click();
        return pDialog->result();
    };
}

} // namespace DialogAnswers
