/*
 * Implements the platform services with Qt widgets and processes. Each message, question and the
 * ephemeris dialog first checks presence_. When the user is absent it writes one line to standard
 * error and returns the answer of a box closed without a choice; otherwise it runs an
 * application-modal box or dialog and waits. The editor runs as a child process waited on by a
 * local event loop, other programs start detached, and reports go to the viewer callback.
 */
#include "app/frame/qt_platform.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

#include "app/frame/help_window.h"
#include "app/frame/qt_text.h"
#include "platform/external_programs.h"
#include "platform/messages.h"

namespace kelm {
namespace {

constexpr const char* kMissingEphemerisFile = "Не открывается файл эфемерид";

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Warning:
        return QMessageBox::Warning;
    case MessageKind::Information:
        return QMessageBox::Information;
    case MessageKind::Fatal:
        return QMessageBox::Critical;
    }
    // Reached only for a value outside the enumerators, which gets a box without an icon.
    return QMessageBox::NoIcon;
}

void writeToStandardError(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

// A box that belongs to no window and blocks the whole program, as the
// system's boxes are task-modal.
void prepareBox(QMessageBox& box, const std::string& caption, const std::string& text)
{
    box.setWindowTitle(qt(caption));
    // Plain text makes a '<' or '&' in a file name show as written instead of being read as
    // markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(qt(text));
    box.setWindowModality(Qt::ApplicationModal);
}

bool runEphemerisDialog(const std::string& fileName)
{
    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8(kEphemerisDialogCaption));
    dialog.setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(&dialog);
    // The fixed message, a newline and the file name, e.g. the test's "sepl_24.se1" on its own
    // second line.
    auto* text = new QLabel(QString::fromUtf8(kMissingEphemerisFile) + QLatin1Char('\n') + qt(fileName));
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QStringLiteral("Продолжить"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Завершить"), QDialogButtonBox::RejectRole);
    // The help role emits helpRequested instead of accepting or rejecting, so the dialog stays
    // open while the help window, parented to it, is shown.
    buttons->addButton(QStringLiteral("Помощь"), QDialogButtonBox::HelpRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog,
                     [&dialog] { openHelpWindow(kEphemerisHelpKey, &dialog); });
    // Only "Продолжить" returns true; "Завершить" or closing the dialog is a rejection and returns
    // false.
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

UserPresence userPresenceOfThisDisplay()
{
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal")
               ? UserPresence::Absent
               : UserPresence::Present;
}

QtPlatform::QtPlatform(UserPresence presence)
    : presence_(presence), editorProgram_(programDirectory() + "/" + kTextEditorProgram)
{
}

void QtPlatform::showMessage(MessageKind kind, const std::string& caption, const std::string& text)
{
    if (presence_ == UserPresence::Absent) {
        writeToStandardError(caption, text);
        return;
    }
    // Caption and text are left empty here and set by prepareBox.
    QMessageBox box(iconOf(kind), QString(), QString(), QMessageBox::Ok);
    prepareBox(box, caption, text);
    box.exec();
}

bool QtPlatform::askYesNo(const std::string& caption, const std::string& question)
{
    if (presence_ == UserPresence::Absent) {
        writeToStandardError(caption, question + " (нет)");
        return false;
    }
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No);
    prepareBox(box, caption, question);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    return box.exec() == QMessageBox::Yes;
}

bool QtPlatform::continueWithoutEphemerisFile(const std::string& fileName)
{
    if (presence_ == UserPresence::Absent) {
        writeToStandardError(kEphemerisDialogCaption,
                             std::string(kMissingEphemerisFile) + " " + fileName + " (Завершить)");
        return false;
    }
    return runEphemerisDialog(fileName);
}

void QtPlatform::endProcess(int exitCode)
{
    // std::_Exit flushes nothing and runs no destructors or atexit handlers, so all C output
    // streams are flushed first to keep what was already written.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

int QtPlatform::runTextEditor(const std::string& fileName)
{
    // A missing or non-executable editor gives the warning with the editor's path and -1, without
    // starting anything.
    if (!QFileInfo(qt(editorProgram_)).isExecutable()) {
        showWarningF(kCannotOpenFile, editorProgram_.c_str());
        return -1;
    }
    QProcess editor;
    editor.setProgram(qt(editorProgram_));
    editor.setArguments({qt(fileName)});
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop waiting;
    // Connected before start so that a finish arriving while waitForStarted runs is not missed.
    QObject::connect(&editor, &QProcess::finished, &waiting, &QEventLoop::quit);
    editor.start();
    if (!editor.waitForStarted()) {
        showWarningF(kCannotOpenFile, editorProgram_.c_str());
        return -1;
    }
    // A quit that came before the loop started does not stop it, so the loop runs only while the
    // process is still running.
    if (editor.state() != QProcess::NotRunning) {
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // A crash gives -1; otherwise the editor's own exit code comes back, e.g. 3 for the test's
    // scripted editor.
    if (editor.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return editor.exitCode();
}

bool QtPlatform::startExternalProgram(const std::string& program, const std::string& fileName)
{
    // False when the program cannot be started; the child is not waited for.
    return QProcess::startDetached(qt(program), {qt(fileName)});
}

void QtPlatform::showReport(const ShownReport& report)
{
    if (!reportViewer_) {
        // Without a viewer the report is only journalled, by file name.
        journal("report %s not shown: no text window", report.fileName.c_str());
        return;
    }
    reportViewer_(report);
}

}  // namespace kelm
