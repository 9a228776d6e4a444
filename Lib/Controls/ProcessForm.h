#pragma once
// The dialogs that the model opens are made once for the whole run and reached through one
// accessor each. A form is made on first use and freed just before the application object
// goes, while widgets may still be freed.
#include <QCoreApplication>
#include <QPointer>

template <class T>
T &ProcessForm()
{
    static QPointer<T> form;
    if (!form) {
        form = new T;
        qAddPostRoutine([] { delete form.data(); });
    }
    return *form;
}
