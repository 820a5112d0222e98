/*
 * Edits the path of the program reports are passed to, together with the option byte that deletes
 * temporary files on exit. The fields start from the current settings and are written back only by
 * accept, after it has checked that the path is an existing executable file. "Обзор..." starts the
 * file dialog in the directory of the path shown, or in /usr/bin when the field is empty.
 * "Стандартная" fills in the default program for the program directory.
 */
#include "app/dialogs/settings/export_program_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/dialogs/database/database_dialogs.h"
#include "app/frame/qt_text.h"
#include "app/launch/export_program.h"
#include "config/options.h"
#include "config/settings.h"
#include "platform/external_programs.h"
#include "platform/messages.h"

namespace kelm {
namespace {

constexpr const char* kPrompt = "Программа, которой передаются отчёты (\"Передать в текстовый редактор\"):";
// NamRed holds up to 998 characters.
constexpr int kProgramPathMaxChars = 998;

}  // namespace

ExportProgramDialog::ExportProgramDialog(QWidget* parent)
    : KeyedDialog(kExportProgramDialogKey, parent),
      program_(new QLineEdit(qt(programSettings().editorProgram), this)),
      browse_(new QPushButton(QStringLiteral("Обзор..."), this)),
      standard_(new QPushButton(QStringLiteral("Стандартная"), this)),
      deleteTemporaries_(new QCheckBox(QStringLiteral("Удалять файлы отчетов (*.tmp) при выходе из программы"), this))
{
    deleteTemporaries_->setChecked(optionByte(kOptDeleteTemporaries) != 0);
    setWindowTitle(QString::fromUtf8(kExportProgramCaption));
    program_->setMaxLength(kProgramPathMaxChars);
    // The field is made at least as wide as fifty zero digits in its font.
    program_->setMinimumWidth(program_->fontMetrics().horizontalAdvance(QString(50, QLatin1Char('0'))));
    for (QPushButton* button : {browse_, standard_}) {
        // Neither button becomes the default when focused, so Return in the path field does not
        // press them.
        button->setAutoDefault(false);
    }
    connect(browse_, &QPushButton::clicked, this, &ExportProgramDialog::browse);
    connect(standard_, &QPushButton::clicked, this, &ExportProgramDialog::useStandardProgram);

    auto* row = new QHBoxLayout;
    row->addWidget(program_, 1);
    row->addWidget(browse_);
    row->addWidget(standard_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(kPrompt), this));
    layout->addLayout(row);
    layout->addWidget(deleteTemporaries_);
    layout->addWidget(addStandardButtons());
}

void ExportProgramDialog::browse()
{
    FileChoiceRequest request;
    request.parent = this;
    const QString shown = program_->text().trimmed();
    // Only the directory is taken from the typed path, whether or not the file exists; a relative
    // path resolves against the working directory.
    request.directory = shown.isEmpty() ? std::string("/usr/bin") : utf8(QFileInfo(shown).absolutePath());
    const std::string chosen = chooseFile(request);
    // An empty result means the file dialog was cancelled, and the field keeps its text.
    if (!chosen.empty()) {
        program_->setText(qt(chosen));
    }
}

void ExportProgramDialog::useStandardProgram()
{
    program_->setText(qt(defaultExportProgram(programDirectory())));
}

void ExportProgramDialog::accept()
{
    const QString program = program_->text().trimmed();
    const QFileInfo file(program);
    // A refused path shows a warning and returns without accepting, so the dialog stays open with
    // the text as typed.
    if (program.isEmpty() || !file.isFile() || !file.isExecutable()) {
        showWarningF(kCannotOpenFile, utf8(program).c_str());
        return;
    }
    // Both settings are written only after the check passes, so a refused OK leaves both
    // unchanged.
    programSettings().editorProgram = utf8(program);
    programOptions().optionBytes[kOptDeleteTemporaries] = deleteTemporaries_->isChecked() ? 1 : 0;
    KeyedDialog::accept();
}

}  // namespace kelm
