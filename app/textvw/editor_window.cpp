/*
 * Implements the small editor window. load reads the named file through the platform byte reader
 * and turns it into UTF-8 text for the plain-text editor. save writes the editor's text back as
 * UTF-8 through QSaveFile, and both clear the document's modified flag on success. That flag
 * drives the title's [*] marker through the modificationChanged connection, and closeEvent uses it
 * to decide whether to ask the save question. A Save answer goes through save, so a failed write
 * keeps the window open.
 */
#include "app/textvw/editor_window.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>

#include "platform/codepage.h"
#include "platform/file_io.h"

namespace kelm::textvw {
namespace {

constexpr const char* kProgramName = "textvw";

void showProblem(QWidget* parent, const QString& text)
{
    // Plain-text format shows the file name in the message literally, never interpreted as rich
    // text.
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramName), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

QString saveChangesQuestion(const QString& fileName)
{
    // Only the last path component is shown: for example, a path ending in /p.tmp gives "Сохранить
    // изменения в файле p.tmp?".
    return QStringLiteral("Сохранить изменения в файле %1?").arg(QFileInfo(fileName).fileName());
}

EditorWindow::EditorWindow(const QString& fileName, QWidget* parent)
    : QMainWindow(parent), fileName_(fileName), editor_(new QPlainTextEdit(this))
{
    editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    setCentralWidget(editor_);
    buildMenus();
    // Each change of the document's modified state shows or hides the [*] marker of the title.
    connect(editor_->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    updateTitle();
    resize(800, 600);
}

void EditorWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    QAction* saveAction = file->addAction(QStringLiteral("&Сохранить"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    file->addSeparator();
    QAction* quitAction = file->addAction(QStringLiteral("&Выход"), this, &QWidget::close);
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void EditorWindow::updateTitle()
{
    // The [*] placeholder is what setWindowModified shows or hides: for p.tmp the title is "p.tmp
    // - textvw" while unchanged and shows the marker once modified.
    setWindowTitle(QFileInfo(fileName_).fileName() + QStringLiteral("[*] - ") + QString::fromUtf8(kProgramName));
}

bool EditorWindow::load()
{
    const std::string name = fileName_.toStdString();
    std::string text;
    // A missing file is not an error: the text stays empty, and a later save creates the file.
    if (QFileInfo::exists(fileName_)) {
        const auto bytes = readFileBytes(name);
        if (!bytes) {
            showProblem(this, QStringLiteral("Не открывается файл %1").arg(fileName_));
            return false;
        }
        text = ansiFileTextToUtf8(*bytes);
    }
    editor_->setPlainText(QString::fromStdString(text));
    // Clearing the flag makes the loaded text count as unchanged, so closing right after load asks
    // nothing.
    editor_->document()->setModified(false);
    return true;
}

bool EditorWindow::save()
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(fileName_);
    const QByteArray bytes = editor_->toPlainText().toUtf8();
    // A short write counts as a failure, as do open and commit errors.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        showProblem(this, QStringLiteral("Не записывается файл %1").arg(fileName_));
        return false;
    }
    editor_->document()->setModified(false);
    return true;
}

bool EditorWindow::hasUnsavedChanges() const { return editor_->document()->isModified(); }

void EditorWindow::closeEvent(QCloseEvent* event)
{
    if (!hasUnsavedChanges()) {
        event->accept();
        return;
    }
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kProgramName), saveChangesQuestion(fileName_),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setTextFormat(Qt::PlainText);
    // The standard buttons get Russian captions; these texts are what a caller must match to press
    // them.
    box.button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    // Any result other than Save or Discard, including closing the box, takes the default branch
    // and cancels the close.
    switch (box.exec()) {
    case QMessageBox::Save:
        // A failed save has already shown its warning; ignoring the event keeps the window and the
        // unsaved text.
        if (save()) {
            event->accept();
        } else {
            event->ignore();
        }
        return;
    case QMessageBox::Discard:
        event->accept();
        return;
    default:
        event->ignore();
        return;
    }
}

}  // namespace kelm::textvw
