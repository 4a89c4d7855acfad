// Every message box and file dialog of the program goes through here, so
// tests can answer them without a person.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace Dialogs {

// The application title, used by message boxes that have none of their own.
QString applicationTitle();

// A modal message box; returns the button pressed.
QMessageBox::StandardButton message(QWidget* parent, const QString& text,
                                    const QString& title = QString(),
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::Icon icon = QMessageBox::NoIcon);

// Where a save dialog starts: the folder of the last save there, or the
// program folder in use (never the executable's, which an installed program
// may not write), with a dated name from `namePattern` (a QDateTime format,
// e.g. "'traffic-'yyyyMMdd-HHmmss'.csv'").
QString saveSuggestion(const QString& lastFolder, const QString& namePattern);

QString openFileName(QWidget* parent, const QString& folder, const QString& filter,
                     const QString& title = QString());
QString saveFileName(QWidget* parent, const QString& folder, const QString& filter);

// --- test seam ---------------------------------------------------------------

struct Shown {
    QString text;
    QString title;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// From now on no dialog is shown: messages are recorded and answered with
// the queued answers (OK, or the first button, when none is queued).
void interceptForTests();
// Intercepted messages run `whileOpen` before they are answered, as events
// run while a modal box is open; a test on a clock of its own moves it on
// there. Empty: nothing runs.
void setWhileOpenForTests(std::function<void()> whileOpen);
void setNextAnswer(QMessageBox::StandardButton answer);
void setNextFileName(const QString& fileName); // empty = cancelled
QList<Shown> takeShown();
// Where the file dialogs asked for since the last call would have started
// (their folder or suggested name), oldest first.
QStringList takeStartPaths();

} // namespace Dialogs
