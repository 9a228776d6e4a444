/*
 * Stores a window's position and the values of its named controls in QSettings and puts them back.
 * LoadSettings and SaveSettings open the group given by SettingsGroup, then work in two subgroups,
 * "Position" for the window and "Values" for the controls, each behind its own switch. ReadValues
 * and WriteValues walk the same widgets and use the object name as the key, so the two must agree
 * on types and key names. Renaming a control loses its stored value.
 */
#include "Lib/Printer/FormSettings.h"

#include "Lib/Controls/Registry.h"
#include "Lib/Printer/NumberEdit.h"
#include "Lib/Printer/PrintAssert.h"
#include "Platform/FontDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSettings>
#include <QTextEdit>
#include <QWidget>

namespace {

const char *const cModule = "Lib\\Printer\\FormSettings";

// Stored values come from a file the user may have edited: whatever does not read as the
// expected kind leaves the current value.
int ReadInt(const QSettings &pSettings, const QString &pName, int pDefault)
{
    bool ok = false;
    // A missing key gives an empty text, which fails to convert and so yields the default, as
    // "12px" does; " 12 " reads as 12.
    const int value = pSettings.value(pName).toString().trimmed().toInt(&ok);
    return ok ? value : pDefault;
}

bool ReadBool(const QSettings &pSettings, const QString &pName, bool pDefault)
{
    // Case and outer blanks do not matter; any other word, or a missing key, gives the default.
    const QString text = pSettings.value(pName).toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return pDefault;
}

// Colours are kept as the Windows colour value 0x00BBGGRR.
int ColorValue(const QColor &pColor)
{
    // Red sits in the lowest byte: red 255, green 128, blue 0 gives 0x000080FF. Alpha is not kept.
    return pColor.red() | (pColor.green() << 8) | (pColor.blue() << 16);
}

QColor ValueColor(int pValue)
{
    // The reverse of ColorValue; bits above the lowest 24 are ignored.
    return QColor(pValue & 0xFF, (pValue >> 8) & 0xFF, (pValue >> 16) & 0xFF);
}

// The widgets whose values are stored: those the form names (Qt's inner parts are named
// "qt_..." or not at all).
QList<QWidget *> StoredWidgets(QWidget *pRoot)
{
    QList<QWidget *> result;
    // Searches all levels below pRoot but not pRoot itself. Widgets of kinds that are not stored
    // are returned too; the callers pass over them. Two widgets with one name share one key.
    for (QWidget *widget : pRoot->findChildren<QWidget *>()) {
        const QString name = widget->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")))
            result.append(widget);
    }
    return result;
}

} // namespace

TFormSettings::TFormSettings(QWidget *pOwner) : QObject(pOwner)
{
    setObjectName(QStringLiteral("FormSettings1"));
}

QString TFormSettings::Key() const
{
    // A key name that has been set wins over the one built from the application's display name and
    // the form's object name. Changing either of those two moves the default key, and settings
    // stored under the old one are no longer found.
    if (!fKeyName.isEmpty())
        return fKeyName;
    const QWidget *form = Form();
    return QStringLiteral("Software\\") + QApplication::applicationDisplayName() + QLatin1Char('\\') +
           (form ? form->objectName() : QString());
}

QString TFormSettings::SettingsGroup() const
{
    return TKovRegistry::SettingsGroup(Key());
}

QWidget *TFormSettings::Form() const
{
    auto *owner = qobject_cast<QWidget *>(parent());
    // Null when the owner is not a window of its own; LoadSettings and SaveSettings then do
    // nothing.
    return owner && owner->isWindow() ? owner : nullptr;
}

QWidget *TFormSettings::Root() const
{
    // The root control narrows only which values are stored; the position is still that of the
    // form.
    QWidget *root = fRootControl ? fRootControl.data() : Form();
    PrintAssert(root != nullptr, QStringLiteral("The window whose values are stored was not found"), cModule);
    return root;
}

void TFormSettings::LoadSettings()
{
    QWidget *form = Form();
    if (!form)
        return;
    QSettings settings(TKovRegistry::SettingsOrganisation(), TKovRegistry::SettingsApplication());
    settings.beginGroup(SettingsGroup());
    if (fSavePosition) {
        settings.beginGroup(QStringLiteral("Position"));
        // The current geometry is the fallback, so a missing or unreadable number leaves that side
        // as it is. x and y include the window frame, as move expects, while width and height
        // leave it out, as resize expects.
        const int left = ReadInt(settings, QStringLiteral("Left"), form->x());
        const int top = ReadInt(settings, QStringLiteral("Top"), form->y());
        const int width = ReadInt(settings, QStringLiteral("Width"), form->width());
        const int height = ReadInt(settings, QStringLiteral("Height"), form->height());
        // Position and size are set before the window state, so that they describe the normal
        // window and not the maximized one.
        form->move(left, top);
        // A stored size of zero or less is passed over, which would leave nothing to see or grab.
        if (width > 0 && height > 0)
            form->resize(width, height);
        const QString state =
            settings.value(QStringLiteral("WindowState"), QStringLiteral("Normal")).toString().toUpper();
        // Only these two flags are replaced; others, such as full screen, stay. A word that is
        // neither of the two below means a normal window.
        Qt::WindowStates states = form->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
        if (state == QLatin1String("MAXIMIZED"))
            states |= Qt::WindowMaximized;
        else if (state == QLatin1String("MINIMIZED"))
            states |= Qt::WindowMinimized;
        form->setWindowState(states);
        settings.endGroup();
    }
    // Loading and saving of values have separate switches, so a form can do one without the other.
    if (fLoadValues) {
        settings.beginGroup(QStringLiteral("Values"));
        ReadValues(settings);
        settings.endGroup();
    }
}

void TFormSettings::SaveSettings()
{
    QWidget *form = Form();
    if (!form)
        return;
    QSettings settings(TKovRegistry::SettingsOrganisation(), TKovRegistry::SettingsApplication());
    settings.beginGroup(SettingsGroup());
    if (fSavePosition) {
        settings.beginGroup(QStringLiteral("Position"));
        const Qt::WindowStates state = form->windowState();
        // A maximized or minimized window does not show its normal geometry, so the numbers of the
        // last save in the normal state are kept.
        if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized))) {
            settings.setValue(QStringLiteral("Left"), form->x());
            settings.setValue(QStringLiteral("Top"), form->y());
            settings.setValue(QStringLiteral("Width"), form->width());
            settings.setValue(QStringLiteral("Height"), form->height());
        }
        QString word = QStringLiteral("NORMAL");
        // Both flags can be set at once, for a maximized window that was then minimized; it is
        // stored as MINIMIZED.
        if (state & Qt::WindowMinimized)
            word = QStringLiteral("MINIMIZED");
        else if (state & Qt::WindowMaximized)
            word = QStringLiteral("MAXIMIZED");
        settings.setValue(QStringLiteral("WindowState"), word);
        settings.endGroup();
    }
    if (fSaveValues) {
        settings.beginGroup(QStringLiteral("Values"));
        WriteValues(settings);
        settings.endGroup();
    }
}

void TFormSettings::ReadValues(QSettings &pSettings)
{
    QWidget *root = Root();
    for (QWidget *widget : StoredWidgets(root)) {
        const QString name = widget->objectName();
        // A control with no stored value, such as one added to the form since the last save, keeps
        // what it shows.
        if (!pSettings.contains(name))
            continue;
        // The first type that matches wins, so a derived class must be tested before its base.
        // Signals are not blocked, so the form's handlers run as the values arrive. List and combo
        // boxes are stored by index: their items must be filled in before loading, and in the same
        // order as when saved. In an exclusive group the radio button stored as true switches the
        // others off.
        if (auto *number = qobject_cast<TNumberEdit *>(widget))
            number->SetStoredText(pSettings.value(name).toString());
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            edit->setText(pSettings.value(name).toString());
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            plain->setPlainText(pSettings.value(name).toString());
        else if (auto *memo = qobject_cast<QTextEdit *>(widget))
            memo->setPlainText(pSettings.value(name).toString());
        else if (auto *check = qobject_cast<QCheckBox *>(widget))
            check->setChecked(ReadBool(pSettings, name, check->isChecked()));
        else if (auto *radio = qobject_cast<QRadioButton *>(widget))
            radio->setChecked(ReadBool(pSettings, name, radio->isChecked()));
        else if (auto *list = qobject_cast<QListWidget *>(widget))
            list->setCurrentRow(ReadInt(pSettings, name, list->currentRow()));
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            combo->setCurrentIndex(ReadInt(pSettings, name, combo->currentIndex()));
    }
    for (TFontDialog *dialog : root->findChildren<TFontDialog *>()) {
        const QString name = dialog->objectName();
        // Works on a copy, so each part without a stored value keeps the dialog's current setting,
        // and the font is handed back once, complete.
        QFont font = dialog->Font();
        const QString family = pSettings.value(name + QStringLiteral("_Name")).toString();
        if (!family.isEmpty())
            font.setFamily(family);
        // pointSize is -1 for a font sized in pixels. That number may also have been stored, and
        // the check below then leaves the pixel size alone.
        const int size = ReadInt(pSettings, name + QStringLiteral("_Size"), font.pointSize());
        if (size > 0)
            font.setPointSize(size);
        font.setBold(ReadBool(pSettings, name + QStringLiteral("_Bold"), font.bold()));
        font.setItalic(ReadBool(pSettings, name + QStringLiteral("_Italic"), font.italic()));
        font.setUnderline(ReadBool(pSettings, name + QStringLiteral("_Underline"), font.underline()));
        font.setStrikeOut(ReadBool(pSettings, name + QStringLiteral("_StrikeOut"), font.strikeOut()));
        dialog->SetFont(font);
        // With no stored colour the current one goes through ColorValue and back, which keeps red,
        // green and blue.
        dialog->SetColor(ValueColor(ReadInt(pSettings, name + QStringLiteral("_Color"), ColorValue(dialog->Color()))));
    }
}

void TFormSettings::WriteValues(QSettings &pSettings)
{
    QWidget *root = Root();
    for (QWidget *widget : StoredWidgets(root)) {
        const QString name = widget->objectName();
        // The order of types must match ReadValues, or a value would be written in one form and
        // read in another. A new kind of control needs a branch in both. Widgets that match none,
        // such as labels, write nothing.
        if (auto *number = qobject_cast<TNumberEdit *>(widget))
            pSettings.setValue(name, number->StoredText());
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            pSettings.setValue(name, edit->text());
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            pSettings.setValue(name, plain->toPlainText());
        else if (auto *memo = qobject_cast<QTextEdit *>(widget))
            pSettings.setValue(name, memo->toPlainText());
        else if (auto *check = qobject_cast<QCheckBox *>(widget))
            pSettings.setValue(name, check->isChecked());
        else if (auto *radio = qobject_cast<QRadioButton *>(widget))
            pSettings.setValue(name, radio->isChecked());
        else if (auto *list = qobject_cast<QListWidget *>(widget))
            pSettings.setValue(name, list->currentRow());
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            pSettings.setValue(name, combo->currentIndex());
    }
    for (TFontDialog *dialog : root->findChildren<TFontDialog *>()) {
        const QString name = dialog->objectName();
        const QFont &font = dialog->Font();
        // These suffixes are the ones ReadValues looks up; a changed suffix would make it fall
        // back to the dialog's current setting without any error.
        pSettings.setValue(name + QStringLiteral("_Name"), font.family());
        pSettings.setValue(name + QStringLiteral("_Size"), font.pointSize());
        pSettings.setValue(name + QStringLiteral("_Color"), ColorValue(dialog->Color()));
        pSettings.setValue(name + QStringLiteral("_Bold"), font.bold());
        pSettings.setValue(name + QStringLiteral("_Italic"), font.italic());
        pSettings.setValue(name + QStringLiteral("_Underline"), font.underline());
        pSettings.setValue(name + QStringLiteral("_StrikeOut"), font.strikeOut());
    }
}
