#pragma once
// The orb-set editor (command 309, dialog "CorrOrb") and its dialogs: the
// choice of decimals when an orb file was written with others than the
// settings' ("ZNOrb"), a new aspect ("NewAsp"), a new orb file, and the orb
// files of the chart kinds ("Orbis"). The editing itself is the core's
// (chart/orb_editor.h); these dialogs show an orb file and pass on what the
// user types, refusing with a warning what cannot be meant.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/common/keyed_dialog.h"
#include "chart/orb_editor.h"
#include "db/orb_assignments.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

namespace kelm {

class WindowHost;

enum OrbCommand : int {
    kOrbBlocksCommand = 309,
};

// Dialog keys: each is the key of the dialog's help section.
inline constexpr const char* kOrbEditorDialogKey = "CorrOrb";
inline constexpr const char* kNewAspectDialogKey = "NewAsp";
inline constexpr const char* kDecimalsDialogKey = "ZNOrb";
inline constexpr const char* kOrbAssignmentDialogKey = "Orbis";
inline constexpr const char* kNewOrbFileDialogKey = "NewOrb";

// The largest orb the editor takes, degrees: no separation is larger.
inline constexpr double kMaxEditedOrbDeg = 180.0;

// The orb files ("*.ao") of the working directory, sorted by name.
std::vector<std::string> orbFilesOfWorkingDirectory();

// ---- "ZNOrb" ---------------------------------------------------------------------

// For the angles and for the orbs, " Из общих установок(%d)" or " Из
// файла(%d)"; a count whose two sources agree cannot be chosen. The
// settings' counts are chosen when the dialog opens.
class DecimalsChoiceDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit DecimalsChoiceDialog(const OrbDecimalsCheck& check, QWidget* parent = nullptr);

    QRadioButton* anglesOfSettingsButton() const { return anglesOfSettings_; }
    QRadioButton* anglesOfFileButton() const { return anglesOfFile_; }
    QRadioButton* orbsOfSettingsButton() const { return orbsOfSettings_; }
    QRadioButton* orbsOfFileButton() const { return orbsOfFile_; }

    bool anglesFromFile() const;
    bool orbsFromFile() const;

private:
    QRadioButton* anglesOfSettings_;
    QRadioButton* anglesOfFile_;
    QRadioButton* orbsOfSettings_;
    QRadioButton* orbsOfFile_;
};

// ---- "Orbis" ---------------------------------------------------------------------


// The chart kinds of the UI list MetChet with their captions, in list order.
struct ChartKindCaption {
    int kind = 0;
    std::string caption;
};
std::vector<ChartKindCaption> chartKindCaptions();

// Per chart kind an editable combo box of the orb files (empty: the file of
// ORBFILE). OK assigns every kind whose file was changed; a refused
// assignment keeps the dialog open.
class OrbAssignmentDialog : public KeyedDialog {
    Q_OBJECT
public:
    OrbAssignmentDialog(const std::vector<ChartKindCaption>& kinds,
                        const std::map<int, std::string>& assigned,
                        const std::vector<std::string>& orbFiles, QWidget* parent = nullptr);

    QComboBox* fileBox(int chartKind) const;

public slots:
    void accept() override;

private:
    struct Row {
        int kind;
        std::string assigned;
        QComboBox* box;
    };
    std::vector<Row> rows_;
};

// Reads the assignments and shows "Orbis" modally; nothing when abasa cannot
// be opened.
void editOrbAssignments(QWidget* parent);

// ---- "CorrOrb" -------------------------------------------------------------------

class OrbEditorDialog : public KeyedDialog {
    Q_OBJECT
public:
    // Lists the orb files and opens the one of ORBFILE (or the first).
    explicit OrbEditorDialog(QWidget* parent = nullptr);

    // Opens the orb file for editing; when its decimals differ from the
    // settings "ZNOrb" asks which to use. False (warning "Не открывается
    // файл %s") when it cannot be read; the editor is then empty.
    bool openFile(const std::string& name);

    // The file being edited, none when no file could be opened.
    const std::optional<OrbEditor>& editor() const { return editor_; }
    bool isModified() const { return modified_; }

    QComboBox* fileBox() const { return files_; }
    QListWidget* entryList() const { return entries_; }
    QLineEdit* angleField() const { return angle_; }
    // Row k is object k + 1 (bodies 1..16, cusps 1..6).
    QTableWidget* orbTable() const { return orbs_; }
    QCheckBox* disabledBox() const { return disabled_; }
    QComboBox* lineTypeBox() const { return lineType_; }
    QPushButton* colourButton() const { return colour_; }
    QPushButton* standardColourButton() const { return standardColour_; }
    QPushButton* newAspectButton() const { return newAspect_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* newFileButton() const { return newFile_; }
    QPushButton* assignButton() const { return assign_; }

    // The colour of the selected entry (what "Цвет..." does after the colour
    // dialog); -1 the standard colour.
    void setEntryColour(std::int32_t colorRef);

public slots:
    // "Новый": the text of "NewAsp" becomes a new entry at the end.
    void addAspect();
    void deleteAspect();
    // "Записать": rewrites the orb file. False when it cannot be written.
    bool save();
    // "Новый файл": a copy of the ORBFILE orb file under a new name, opened.
    void newOrbFile();
    // "Файлы по видам карт": "Orbis".
    void assignOrbFiles();
    void chooseColour();
    // Closing with changes asks whether to write them (SvOrb).
    void reject() override;

signals:
    // The orb file was rewritten: the windows that use it find their aspects again.
    void orbFileSaved(const QString& fileName);

private:
    void fillFileBox(const std::string& selected);
    void fileChosen(int index);
    void showEntries(int selectedRow);
    void showEntry(int row);
    QString entryText(const OrbEntry& entry) const;
    void updateEntryText(int row);
    void updateColourButton();
    int currentEntry() const;
    void applyAngle();
    void applyOrb(QTableWidgetItem* item);
    void applyDisabled(bool disabled);
    void applyLineType(int lineType);
    void markModified();
    // True when the editor may drop its entries: nothing changed, the user
    // chose not to keep the changes, or they were written.
    bool keepOrDiscardChanges();

    std::optional<OrbEditor> editor_;
    bool modified_ = false;
    bool filling_ = false;  // the widgets are being filled: their signals are no edits
    std::string openedName_;
    QString shownAngle_;

    QComboBox* files_;
    QListWidget* entries_;
    QLineEdit* angle_;
    QTableWidget* orbs_;
    QCheckBox* disabled_;
    QComboBox* lineType_;
    QPushButton* colour_;
    QPushButton* standardColour_;
    QPushButton* newAspect_;
    QPushButton* delete_;
    QPushButton* save_;
    QPushButton* newFile_;
    QPushButton* assign_;
};

// Command 309: the orb-set editor, modally; the open windows that use a file
// it rewrote find their aspects again.
void runOrbEditor(WindowHost& frame);

}  // namespace kelm
