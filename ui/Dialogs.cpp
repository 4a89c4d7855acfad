/*
 * Shows message boxes and file dialogs or, once interceptForTests has been called, records each
 * request and answers it from queues without opening a window. The queues and records sit in one
 * Interceptor shared by the whole process, so what one test leaves there meets the next. Answers
 * and file names are used up in the order they were queued.
 */
#include "ui/Dialogs.h"

#include "core/SettingsFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QQueue>

namespace Dialogs {

namespace {

struct Interceptor {
    bool active = false;
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<QString> fileNames;
    QList<Shown> shown;
    QStringList startPaths;
    std::function<void()> whileOpen;
};

Interceptor& interceptor() {
    static Interceptor i;
    return i;
}

QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons) {
    // Goes from the lowest bit up; shifting past the top bit gives 0 and ends the loop. For Yes
    // (0x4000) with No (0x10000) the result is Yes.
    for (unsigned bit = 1; bit; bit <<= 1)
        if (buttons & bit) return static_cast<QMessageBox::StandardButton>(bit);
    return QMessageBox::Ok;
}

} // namespace

QString applicationTitle() {
    return QCoreApplication::translate("Dialogs", "KT9100多通道温度采集模块工具软件");
}

QMessageBox::StandardButton message(QWidget* parent, const QString& text, const QString& title,
                                    QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) {
    const QString shownTitle = title.isEmpty() ? applicationTitle() : title;
    Interceptor& i = interceptor();
    if (i.active) {
        i.shown.append({text, shownTitle, buttons, icon});
        // The message is recorded before this call and the answer is read after it, so the
        // callback can already take the record and still queue the answer.
        if (i.whileOpen) i.whileOpen();
        return i.answers.isEmpty() ? firstButton(buttons) : i.answers.dequeue();
    }
    QMessageBox box(icon, shownTitle, text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString saveSuggestion(const QString& lastFolder, const QString& namePattern) {
    const QString folder = lastFolder.isEmpty() ? settings::programFolder() : lastFolder;
    return folder + QLatin1Char('/') + QDateTime::currentDateTime().toString(namePattern);
}

QString openFileName(QWidget* parent, const QString& folder, const QString& filter,
                     const QString& title) {
    Interceptor& i = interceptor();
    if (i.active) {
        i.startPaths.append(folder);
        // With nothing queued, the caller gets the empty name that a cancelled dialog gives.
        return i.fileNames.isEmpty() ? QString() : i.fileNames.dequeue();
    }
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString saveFileName(QWidget* parent, const QString& folder, const QString& filter) {
    Interceptor& i = interceptor();
    if (i.active) {
        i.startPaths.append(folder);
        return i.fileNames.isEmpty() ? QString() : i.fileNames.dequeue();
    }
    // The dialog asks before an existing file is overwritten.
    return QFileDialog::getSaveFileName(parent, QString(), folder, filter);
}

void interceptForTests() {
    interceptor().active = true;
}
void setWhileOpenForTests(std::function<void()> whileOpen) {
    interceptor().whileOpen = std::move(whileOpen);
}
void setNextAnswer(QMessageBox::StandardButton answer) {
    interceptor().answers.enqueue(answer);
}
void setNextFileName(const QString& fileName) {
    interceptor().fileNames.enqueue(fileName);
}

QList<Shown> takeShown() {
    QList<Shown> shown;
    // Swapping with an empty list also clears the record, so the next call returns only newer
    // messages.
    shown.swap(interceptor().shown);
    return shown;
}

QStringList takeStartPaths() {
    QStringList paths;
    paths.swap(interceptor().startPaths);
    return paths;
}

} // namespace Dialogs
