#pragma once
// "Программа для отчётов" (command 316, key DNamRed): the program a report
// is passed to by "Передать в текстовый редактор" of the text windows, the
// setting NamRed. The path is typed or chosen in the file dialog; "Стандартная"
// puts back the default of a fresh installation (the desktop's opener, else
// textvw). OK refuses a path that is no program that can be started.

#include "app/dialogs/common/keyed_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kelm {

inline constexpr const char* kExportProgramDialogKey = "DNamRed";
inline constexpr const char* kExportProgramCaption = "Программа для отчётов";

class ExportProgramDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit ExportProgramDialog(QWidget* parent = nullptr);

    QLineEdit* programField() const { return program_; }
    QPushButton* browseButton() const { return browse_; }
    QPushButton* standardButton() const { return standard_; }
    // Option byte 23: the report files (*.tmp) and orb caches (*.aoj) are
    // deleted when the program ends.
    QCheckBox* deleteTemporariesBox() const { return deleteTemporaries_; }

public slots:
    // "Обзор...": the open-file dialog, starting in the directory of the program shown.
    void browse();
    void useStandardProgram();
    void accept() override;

private:
    QLineEdit* program_;
    QPushButton* browse_;
    QPushButton* standard_;
    QCheckBox* deleteTemporaries_;
};

}  // namespace kelm
