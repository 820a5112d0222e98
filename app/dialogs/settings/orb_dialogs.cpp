/*
 * Implements three dialogs around orb files and the command that runs the editor. The editor lists
 * the orb files of the working directory and opens one into editor_, first asking for the decimals
 * when the file and the settings disagree. It shows the file's aspect entries and passes each
 * field edit to the editing functions, setting modified_. Switching files, creating a file or
 * closing asks first whether to save. The flag filling_ keeps the signal handlers quiet while the
 * dialog rewrites its own widgets. The assignment dialog maps chart kinds to orb files and writes
 * only the rows that changed; each save of the editor makes runOrbEditor recompute the aspects
 * that use the saved file.
 */
#include "app/dialogs/settings/orb_dialogs.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "app/dialogs/common/dialog_fields.h"
#include "app/dialogs/common/line_input_dialog.h"
#include "app/dialogs/settings/settings_dialogs.h"
#include "app/frame/qt_text.h"
#include "app/frame/shell_state.h"
#include "app/frame/window_host.h"
#include "app/wheel/wheel_geometry.h"
#include "app/wheel/wheel_painter.h"
#include "config/ui_texts.h"
#include "db/card_database.h"
#include "db/card_text.h"
#include "db/chart_cards.h"
#include "db/orb_assignments.h"
#include "db/towns.h"
#include "platform/messages.h"
#include "platform/number_text.h"

namespace kelm {
namespace {

// The colour the wheel draws an aspect line of the angle in when its entry
// keeps the standard colour: the colour of the aspect's class.
QColor standardAspectColour(double angleDeg)
{
    // The role follows the aspect's class, and the colour of that role is then taken in the
    // screen's paint style.
    wheel::ItemColour item;
    switch (wheel::aspectClassOf(angleDeg)) {
    case wheel::AspectClass::Harmonious:
        item.role = wheel::ColourRole::HarmoniousAspects;
        break;
    case wheel::AspectClass::Tense:
        item.role = wheel::ColourRole::TenseAspects;
        break;
    case wheel::AspectClass::Creative:
        item.role = wheel::ColourRole::CreativeAspects;
        break;
    case wheel::AspectClass::Other:
        item.role = wheel::ColourRole::OtherAspects;
        break;
    }
    return wheel::itemColour(item, wheel::screenPaintStyle());
}

constexpr const char* kOrbEditorCaption = "Блоки орбисов";
constexpr const char* kDecimalsCaption = "Число знаков после запятой";
constexpr const char* kOrbAssignmentCaption = "Файлы орбисов по видам карт";
constexpr const char* kNewAspectCaption = "Новый Аспект";
constexpr const char* kNewAspectPrompt = "Аспект (Орбис)";
constexpr const char* kNewAspectExample = "45(1.5)";
constexpr const char* kNewOrbFileCaption = "Файл орбисов";
constexpr const char* kNewOrbFilePrompt = "Введи имя нового файла орбисов";
// Appended to the list text of a disabled entry, so a disabled 45° at one decimal reads "45.0 v".
constexpr const char* kDisabledMark = " v";
// These are keys looked up in the UI lists and texts, not texts shown as they are.
constexpr const char* kLineTypeList = "TL";
constexpr const char* kChartKindList = "MetChet";
constexpr const char* kDuplicateAngleWarning = "IsAs";
constexpr const char* kNotANumberWarning = "NoNum";
constexpr const char* kOutOfRangeWarning = "OutRng";
constexpr const char* kKeepChangesQuestion = "SvOrb";
constexpr int kSwatchPixels = 16;

constexpr double kFullCircleDeg = 360.0;
// Angles from 0 to 360 degrees; orbs from 0 up to kMaxEditedOrbDeg.
const NumberFieldRule kAngleRule{"Угол", 0.0, kFullCircleDeg};
const NumberFieldRule kOrbRule{"Орбис", 0.0, kMaxEditedOrbDeg};

// For example fixed(45, 2) gives "45.00"; the shown texts are compared with it to notice real
// edits.
QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

// The number typed into a field under the rule, or none after a warning; an
// empty field is no number here (it would silently mean 0).
std::optional<double> typedNumber(const QString& text, const NumberFieldRule& rule)
{
    // The NoNum warning is filled with the field's caption and an empty second value.
    if (text.trimmed().isEmpty()) {
        showWarning(fillUiText(uiText(kNotANumberWarning), {std::string(rule.caption), std::string()}));
        return std::nullopt;
    }
    return checkNumberField(utf8(text), rule);
}

void warnOutOfRange(const NumberFieldRule& rule, const std::string& typed)
{
    // The OutRng text gets the caption, the bounds rounded to whole numbers and the typed text;
    // for angles that is "Угол", "0", "360".
    showWarning(fillUiText(uiText(kOutOfRangeWarning),
                           {std::string(rule.caption), fixedText(rule.minimum, 0),
                            fixedText(rule.maximum, 0), typed}));
}

// The assignment a text stands for: "" for the standard file, else the orb
// file name, so "x" and "x.ao" count as the same choice.
std::string assignmentOf(const std::string& text) { return text.empty() ? text : orbFileName(text); }

}  // namespace

std::vector<std::string> orbFilesOfWorkingDirectory()
{
    std::vector<std::string> files;
    std::error_code error;
    // The error_code overloads mean an unreadable working directory gives an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path(error), error)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as no regular file and is skipped.
        if (entry.is_regular_file(typeError) && entry.path().extension() == kOrbFileExtension) {
            files.push_back(entry.path().filename().string());
        }
    }
    // Sorted by name, which is the order the editor's file box and the assignment boxes show.
    std::sort(files.begin(), files.end());
    return files;
}

// ---- "ZNOrb" ---------------------------------------------------------------------

namespace {

QGroupBox* decimalsGroup(const char* caption, int ofSettings, std::optional<int> ofFile, bool differ,
                         QRadioButton*& settingsButton, QRadioButton*& fileButton, QWidget* parent)
{
    auto* group = new QGroupBox(QString::fromUtf8(caption), parent);
    settingsButton = new QRadioButton(qt(decimalsOfSettingsCaption(ofSettings)), group);
    // When the file has no value of its own, its button shows the settings' value.
    fileButton = new QRadioButton(qt(decimalsOfFileCaption(ofFile.value_or(ofSettings))), group);
    // The settings' value is the preselected choice of each group.
    settingsButton->setChecked(true);
    // A group whose two values agree is greyed out, so only a real disagreement can be decided.
    group->setEnabled(differ);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(settingsButton);
    layout->addWidget(fileButton);
    return group;
}

}  // namespace

DecimalsChoiceDialog::DecimalsChoiceDialog(const OrbDecimalsCheck& check, QWidget* parent)
    : KeyedDialog(kDecimalsDialogKey, parent)
{
    setWindowTitle(QString::fromUtf8(kDecimalsCaption));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(decimalsGroup("Углы аспектов", check.angleDecimalsOfSettings, check.angleDecimalsOfFile,
                                    check.anglesDiffer(), anglesOfSettings_, anglesOfFile_, this));
    layout->addWidget(decimalsGroup("Орбисы", check.orbDecimalsOfSettings, check.orbDecimalsOfFile,
                                    check.orbsDiffer(), orbsOfSettings_, orbsOfFile_, this));
    layout->addWidget(addStandardButtons());
}

// True only when the user picked the file's value for the angles; the orbs are decided separately
// by the next method.
bool DecimalsChoiceDialog::anglesFromFile() const { return anglesOfFile_->isChecked(); }

bool DecimalsChoiceDialog::orbsFromFile() const { return orbsOfFile_->isChecked(); }

// ---- "Orbis" ---------------------------------------------------------------------

std::vector<ChartKindCaption> chartKindCaptions()
{
    std::vector<ChartKindCaption> kinds;
    for (const std::string& item : uiList(kChartKindList)) {
        const NumberedItem numbered = splitNumberedItem(item);
        // Only items with a bracketed positive number become chart kinds; all other items of the
        // list are dropped.
        if (numbered.hasBracket && numbered.number > 0) {
            kinds.push_back({numbered.number, std::string(numbered.caption)});
        }
    }
    return kinds;
}

OrbAssignmentDialog::OrbAssignmentDialog(const std::vector<ChartKindCaption>& kinds,
                                         const std::map<int, std::string>& assigned,
                                         const std::vector<std::string>& orbFiles, QWidget* parent)
    : KeyedDialog(kOrbAssignmentDialogKey, parent)
{
    setWindowTitle(QString::fromUtf8(kOrbAssignmentCaption));
    auto* rowsWidget = new QWidget;
    auto* form = new QFormLayout(rowsWidget);
    for (const ChartKindCaption& kind : kinds) {
        auto* box = new QComboBox(rowsWidget);
        // Editable so that a file name not in the list can be typed.
        box->setEditable(true);
        box->setObjectName(QStringLiteral("kind%1").arg(kind.kind));
        // The empty first item stands for the standard orb file.
        box->addItem(QString());
        for (const std::string& file : orbFiles) {
            box->addItem(qt(file));
        }
        const auto found = assigned.find(kind.kind);
        const std::string current = found != assigned.end() ? found->second : std::string();
        // The assigned name is shown even if no file of that name is listed.
        box->setCurrentText(qt(current));
        form->addRow(qt(kind.caption), box);
        // The row keeps the assignment it opened with, and accept compares the box against it.
        rows_.push_back({kind.kind, current, box});
    }
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(rowsWidget);
    scroll->setWidgetResizable(true);
    QDialogButtonBox* buttons = addStandardButtons();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Пустое поле - основной файл орбисов"), this));
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
}

QComboBox* OrbAssignmentDialog::fileBox(int chartKind) const
{
    // A linear search over the rows; a kind without a row gives nullptr.
    for (const Row& row : rows_) {
        if (row.kind == chartKind) {
            return row.box;
        }
    }
    return nullptr;
}

void OrbAssignmentDialog::accept()
{
    for (Row& row : rows_) {
        const std::string chosen = utf8(row.box->currentText().trimmed());
        // Comparing through assignmentOf keeps a box changed only in the extension from being
        // written again.
        if (assignmentOf(chosen) == assignmentOf(row.assigned)) {
            continue;
        }
        if (assignOrbFile(row.kind, chosen) != 0) {
            // The dialog stays open; rows already written keep their new value in row.assigned, so
            // a second OK does not write them again.
            return;  // the warning is shown; what was written so far stays
        }
        row.assigned = chosen;
    }
    KeyedDialog::accept();
}

void editOrbAssignments(QWidget* parent)
{
    const std::vector<ChartKindCaption> kinds = chartKindCaptions();
    std::vector<int> kindNumbers;
    for (const ChartKindCaption& kind : kinds) {
        kindNumbers.push_back(kind.kind);
    }
    const auto assigned = readOrbAssignments(kindNumbers);
    // If the assignments cannot be read, no dialog opens.
    if (!assigned) {
        return;
    }
    OrbAssignmentDialog dialog(kinds, *assigned, orbFilesOfWorkingDirectory(), parent);
    // The result is not needed: accept has already written every change.
    dialog.exec();
}

// ---- "CorrOrb" -------------------------------------------------------------------

OrbEditorDialog::OrbEditorDialog(QWidget* parent)
    : KeyedDialog(kOrbEditorDialogKey, parent), files_(new QComboBox(this)),
      entries_(new QListWidget(this)), angle_(new QLineEdit(this)),
      orbs_(new QTableWidget(kVisibleOrbCount, 1, this)),
      disabled_(new QCheckBox(QStringLiteral("Отключить"), this)), lineType_(new QComboBox(this)),
      colour_(new QPushButton(QStringLiteral("Цвет..."), this)),
      standardColour_(new QPushButton(QStringLiteral("Стандартный"), this)),
      newAspect_(new QPushButton(QStringLiteral("Новый"), this)),
      delete_(new QPushButton(QStringLiteral("Удалить"), this)),
      save_(new QPushButton(QStringLiteral("Записать"), this)),
      newFile_(new QPushButton(QStringLiteral("Новый файл"), this)),
      assign_(new QPushButton(QStringLiteral("Файлы по видам карт"), this))
{
    setWindowTitle(QString::fromUtf8(kOrbEditorCaption));
    orbs_->setHorizontalHeaderLabels({QStringLiteral("Орбис")});
    QStringList objects;
    for (int object = 1; object <= kVisibleOrbCount; ++object) {
        objects << qt(orbTableObjectName(object));
    }
    orbs_->setVerticalHeaderLabels(objects);
    orbs_->horizontalHeader()->setStretchLastSection(true);
    for (const std::string& item : uiListItems(kLineTypeList)) {
        lineType_->addItem(qt(item));
    }

    connect(files_, &QComboBox::currentIndexChanged, this, &OrbEditorDialog::fileChosen);
    // Row changes caused by refilling the list are ignored, since showEntries shows the entry
    // itself afterwards.
    connect(entries_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_) {
            showEntry(row);
        }
    });
    connect(angle_, &QLineEdit::editingFinished, this, &OrbEditorDialog::applyAngle);
    connect(orbs_, &QTableWidget::itemChanged, this, &OrbEditorDialog::applyOrb);
    connect(disabled_, &QCheckBox::toggled, this, &OrbEditorDialog::applyDisabled);
    connect(lineType_, &QComboBox::currentIndexChanged, this, &OrbEditorDialog::applyLineType);
    connect(colour_, &QPushButton::clicked, this, &OrbEditorDialog::chooseColour);
    // "Стандартный" gives the entry the standard colour, which the wheel draws in the colour of
    // the aspect's class.
    connect(standardColour_, &QPushButton::clicked, this, [this] { setEntryColour(kStandardColour); });
    connect(newAspect_, &QPushButton::clicked, this, &OrbEditorDialog::addAspect);
    connect(delete_, &QPushButton::clicked, this, &OrbEditorDialog::deleteAspect);
    connect(save_, &QPushButton::clicked, this, &OrbEditorDialog::save);
    connect(newFile_, &QPushButton::clicked, this, &OrbEditorDialog::newOrbFile);
    connect(assign_, &QPushButton::clicked, this, &OrbEditorDialog::assignOrbFiles);

    auto* left = new QVBoxLayout;
    left->addWidget(files_);
    left->addWidget(entries_, 1);
    auto* middle = new QFormLayout;
    middle->addRow(QString::fromUtf8(kAngleRule.caption.data(), static_cast<qsizetype>(kAngleRule.caption.size())),
                   angle_);
    middle->addRow(orbs_);
    auto* right = new QVBoxLayout;
    right->addWidget(disabled_);
    right->addWidget(new QLabel(QStringLiteral("Тип линии"), this));
    right->addWidget(lineType_);
    right->addWidget(colour_);
    right->addWidget(standardColour_);
    right->addSpacing(12);
    for (QPushButton* button : {newAspect_, delete_, save_, newFile_, assign_}) {
        right->addWidget(button);
    }
    right->addStretch(1);
    auto* content = new QHBoxLayout;
    content->addLayout(left, 1);
    content->addLayout(middle, 1);
    content->addLayout(right);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    addHelpButton(buttons);
    // The Close button and Escape both go through the reject override, which asks about unsaved
    // changes.
    connect(buttons, &QDialogButtonBox::rejected, this, &OrbEditorDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(content, 1);
    layout->addWidget(buttons);
    // Return finishes the typing of an angle or an orb; it must not also
    // press a button of the dialog.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    // The standard orb file is preselected; if it is not listed, fillFileBox falls back to the
    // first file.
    fillFileBox(orbFileName(""));
    if (files_->count() > 0) {
        openFile(utf8(files_->currentText()));
    } else {
        // With no orb file at all the editor shows an empty list with everything disabled.
        showEntries(-1);
    }
}

void OrbEditorDialog::fillFileBox(const std::string& selected)
{
    // Blocked so that clearing and refilling the box does not reach fileChosen.
    const QSignalBlocker blocker(files_);
    files_->clear();
    for (const std::string& file : orbFilesOfWorkingDirectory()) {
        files_->addItem(qt(file));
    }
    // findText gives -1 for a name that is not listed, and std::max turns that into the first
    // item.
    files_->setCurrentIndex(std::max(0, files_->findText(qt(selected))));
}

void OrbEditorDialog::fileChosen(int index)
{
    const std::string name = utf8(files_->itemText(index));
    // Index -1 comes from an empty box, and choosing the open file again changes nothing.
    if (index < 0 || name == openedName_) {
        return;
    }
    // Only a failed save returns false here; the box is then set back to the open file, with
    // signals blocked so this handler does not run again.
    if (!keepOrDiscardChanges()) {
        const QSignalBlocker blocker(files_);
        files_->setCurrentIndex(files_->findText(qt(openedName_)));
        return;
    }
    openFile(name);
}

bool OrbEditorDialog::openFile(const std::string& name)
{
    std::optional<OpenedOrbFile> opened = openOrbFileForEditing(name);
    // The name and the cleared flag are set before the outcome is known; on failure editor_ is
    // also dropped, so no unsaved state refers to the old file.
    modified_ = false;
    openedName_ = orbFileName(name);
    {
        const QSignalBlocker blocker(files_);
        files_->setCurrentIndex(files_->findText(qt(openedName_)));
    }
    if (!opened) {
        showWarningF(kCannotOpenFile, openedName_.c_str());
        editor_.reset();
        showEntries(-1);
        return false;
    }
    if (opened->decimals.needsChoice()) {
        DecimalsChoiceDialog choice(opened->decimals, this);
        // When the decimals dialog is cancelled, the editor keeps the decimals it was opened with.
        if (choice.exec() == QDialog::Accepted) {
            chooseDecimals(opened->editor, opened->decimals, choice.anglesFromFile(), choice.orbsFromFile());
        }
    }
    editor_ = std::move(opened->editor);
    // The first entry is selected, or none when the file has no entries.
    showEntries(editor_->entries.empty() ? -1 : 0);
    return true;
}

QString OrbEditorDialog::entryText(const OrbEntry& entry) const
{
    QString text = fixed(entry.angle, editor_->angleDecimals);
    if (entry.disabled != 0) {
        text += QString::fromUtf8(kDisabledMark);
    }
    return text;
}

void OrbEditorDialog::showEntries(int selectedRow)
{
    // filling_ covers the clear and the new selection, because showEntry is called explicitly at
    // the end.
    filling_ = true;
    entries_->clear();
    if (editor_) {
        for (const OrbEntry& entry : editor_->entries) {
            entries_->addItem(entryText(entry));
        }
    }
    entries_->setCurrentRow(selectedRow);
    filling_ = false;
    // New and Save need an open file, whether or not it has entries.
    newAspect_->setEnabled(editor_.has_value());
    save_->setEnabled(editor_.has_value());
    showEntry(selectedRow);
}

int OrbEditorDialog::currentEntry() const
{
    const int row = entries_->currentRow();
    // Every handler uses this, and -1, for no file or no valid selection, makes each of them do
    // nothing.
    return editor_ && row >= 0 && row < static_cast<int>(editor_->entries.size()) ? row : -1;
}

void OrbEditorDialog::showEntry(int row)
{
    const bool hasEntry = editor_ && row >= 0 && row < static_cast<int>(editor_->entries.size());
    for (QWidget* widget : std::initializer_list<QWidget*>{angle_, orbs_, disabled_, lineType_, colour_, delete_}) {
        widget->setEnabled(hasEntry);
    }
    // filling_ stops the writes below from coming back as edits through applyOrb, applyDisabled
    // and applyLineType.
    filling_ = true;
    if (!hasEntry) {
        shownAngle_.clear();
        angle_->clear();
        for (int object = 1; object <= kVisibleOrbCount; ++object) {
            orbs_->setItem(object - 1, 0, new QTableWidgetItem);
        }
        disabled_->setChecked(false);
        lineType_->setCurrentIndex(-1);
    } else {
        const OrbEntry& entry = editor_->entries[static_cast<std::size_t>(row)];
        // The angle is kept exactly as shown, so applyAngle can tell a real edit from focus merely
        // leaving the field.
        shownAngle_ = fixed(entry.angle, editor_->angleDecimals);
        angle_->setText(shownAngle_);
        for (int object = 1; object <= kVisibleOrbCount; ++object) {
            orbs_->setItem(object - 1, 0, new QTableWidgetItem(fixed(entry.orbOf(object), editor_->orbDecimals)));
        }
        disabled_->setChecked(entry.disabled != 0);
        // A line type beyond the list's items leaves the box with no selection.
        lineType_->setCurrentIndex(entry.lineType < lineType_->count() ? entry.lineType : -1);
    }
    filling_ = false;
    updateColourButton();
}

void OrbEditorDialog::updateEntryText(int row)
{
    if (QListWidgetItem* item = entries_->item(row)) {
        item->setText(entryText(editor_->entries[static_cast<std::size_t>(row)]));
    }
}

void OrbEditorDialog::updateColourButton()
{
    const int row = currentEntry();
    // Without an entry the button is treated as showing the standard colour, so its icon is
    // cleared.
    const std::int32_t colour = row >= 0 ? editor_->entries[static_cast<std::size_t>(row)].colour : kStandardColour;
    if (colour == kStandardColour) {
        colour_->setIcon(QIcon());
    } else {
        QPixmap swatch(kSwatchPixels, kSwatchPixels);
        swatch.fill(colourOfColorRef(colour));
        colour_->setIcon(QIcon(swatch));
    }
    // "Стандартный" is enabled only while the entry has a colour of its own.
    standardColour_->setEnabled(row >= 0 && colour != kStandardColour);
}

void OrbEditorDialog::markModified() { modified_ = true; }

void OrbEditorDialog::applyAngle()
{
    const int row = currentEntry();
    // editingFinished also fires when focus leaves an unchanged field; the comparison with
    // shownAngle_ skips those cases.
    if (filling_ || row < 0 || angle_->text() == shownAngle_) {
        return;
    }
    const auto revert = [this] { angle_->setText(shownAngle_); };
    const std::optional<double> angleDeg = typedNumber(angle_->text(), kAngleRule);
    if (!angleDeg) {
        revert();
        return;
    }
    // Two entries of one angle would leave the second without effect.
    const auto angle = static_cast<float>(*angleDeg);
    // The typed value is narrowed to float before the comparison, so 45 and 45.0 count as the same
    // angle.
    for (std::size_t i = 0; i < editor_->entries.size(); ++i) {
        if (static_cast<int>(i) != row && editor_->entries[i].angle == angle) {
            revert();
            uiWarning(kDuplicateAngleWarning);
            return;
        }
    }
    // When setEntryAngle refuses the value, the field goes back to the stored angle.
    if (setEntryAngle(*editor_, static_cast<std::size_t>(row), *angleDeg) != OrbEditResult::Done) {
        revert();
        return;
    }
    // The field is rewritten from the stored value, so it shows the angle rounded to
    // angleDecimals.
    shownAngle_ = fixed(editor_->entries[static_cast<std::size_t>(row)].angle, editor_->angleDecimals);
    angle_->setText(shownAngle_);
    updateEntryText(row);
    markModified();
}

void OrbEditorDialog::applyOrb(QTableWidgetItem* item)
{
    const int row = currentEntry();
    if (filling_ || row < 0 || item == nullptr) {
        return;
    }
    // Table row 0 holds object 1.
    const int object = item->row() + 1;
    const OrbEntry& entry = editor_->entries[static_cast<std::size_t>(row)];
    const QString shown = fixed(entry.orbOf(object), editor_->orbDecimals);
    // Text unchanged from what was shown is no edit.
    if (item->text() == shown) {
        return;
    }
    const std::optional<double> orbDeg = typedNumber(item->text(), kOrbRule);
    const bool done = orbDeg && setEntryOrb(*editor_, static_cast<std::size_t>(row), object, *orbDeg) ==
                                    OrbEditResult::Done;
    filling_ = true;
    // The cell is always rewritten from the stored orb: invalid text goes back to the old value,
    // and valid text shows rounded to orbDecimals. filling_ keeps this write from re-entering
    // applyOrb.
    item->setText(fixed(entry.orbOf(object), editor_->orbDecimals));
    filling_ = false;
    if (done) {
        markModified();
    }
}

void OrbEditorDialog::applyDisabled(bool disabled)
{
    const int row = currentEntry();
    // When the box already matches the entry there is nothing to toggle; this also keeps a toggle
    // from being applied twice.
    if (filling_ || row < 0 || (editor_->entries[static_cast<std::size_t>(row)].disabled != 0) == disabled) {
        return;
    }
    if (toggleEntryDisabled(*editor_, static_cast<std::size_t>(row)) == OrbEditResult::Done) {
        updateEntryText(row);
        markModified();
    }
}

void OrbEditorDialog::applyLineType(int lineType)
{
    const int row = currentEntry();
    // Index -1, the cleared selection, is no line type.
    if (filling_ || row < 0 || lineType < 0) {
        return;
    }
    if (setEntryLineType(*editor_, static_cast<std::size_t>(row), lineType) == OrbEditResult::Done) {
        markModified();
    }
}

void OrbEditorDialog::setEntryColour(std::int32_t colorRef)
{
    const int row = currentEntry();
    if (row < 0) {
        return;
    }
    std::int32_t& colour = editor_->entries[static_cast<std::size_t>(row)].colour;
    // The entry is marked modified only on a real change, but the button is updated in both cases.
    if (colour != colorRef) {
        colour = colorRef;
        markModified();
    }
    updateColourButton();
}

void OrbEditorDialog::chooseColour()
{
    const int row = currentEntry();
    if (row < 0) {
        return;
    }
    const OrbEntry& entry = editor_->entries[static_cast<std::size_t>(row)];
    // An entry with the standard colour starts the picker at the colour of its aspect class, which
    // is the colour the wheel draws it in.
    QColorDialog dialog(entry.colour == kStandardColour ? standardAspectColour(entry.angle)
                                                        : colourOfColorRef(entry.colour),
                        this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Cancel, or an invalid colour, leaves the entry as it is.
    if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid()) {
        setEntryColour(colorRefOf(dialog.selectedColor()));
    }
}

void OrbEditorDialog::addAspect()
{
    if (!editor_) {
        return;
    }
    // The prompt starts filled with the example "45(1.5)", an angle with its orb in brackets.
    std::string text = kNewAspectExample;
    if (!askLine(kNewAspectDialogKey, kNewAspectCaption, kNewAspectPrompt, text, this)) {
        return;
    }
    switch (addEntryFromText(*editor_, text)) {
    case NewAspectResult::Added:
        break;
    case NewAspectResult::DuplicateAngle:  // IsAs is shown
        return;
    case NewAspectResult::NotANumber:
        showWarning(fillUiText(uiText(kNotANumberWarning), {kNewAspectPrompt, text}));
        return;
    case NewAspectResult::AngleOutOfRange:
        warnOutOfRange(kAngleRule, text);
        return;
    case NewAspectResult::BadOrb:
        warnOutOfRange(kOrbRule, text);
        return;
    case NewAspectResult::SetFull:
        // A full set is only written to the journal, with no message to the user.
        journal("orb file %s: full, no aspect added", editor_->fileName.c_str());
        return;
    }
    // The new entry is the last one; if its orb for object 1 is above kMaxEditedOrbDeg it is
    // removed again and the orb range is reported.
    const auto last = editor_->entries.size() - 1;
    if (static_cast<double>(editor_->entries[last].orbOf(1)) > kMaxEditedOrbDeg) {
        deleteEntry(*editor_, last);
        warnOutOfRange(kOrbRule, text);
        return;
    }
    markModified();
    showEntries(static_cast<int>(last));
}

void OrbEditorDialog::deleteAspect()
{
    const int row = currentEntry();
    if (row < 0 || deleteEntry(*editor_, static_cast<std::size_t>(row)) != OrbEditResult::Done) {
        return;
    }
    markModified();
    // The selection stays on the same row, or moves to the new last one: deleting row 3 of 4
    // entries leaves 3 and selects min(3, 2) = 2; an emptied list selects -1.
    showEntries(std::min(row, static_cast<int>(editor_->entries.size()) - 1));
}

bool OrbEditorDialog::save()
{
    // With no file open, or a failed save, modified_ stays set and the caller learns the changes
    // were not kept.
    if (!editor_ || saveOrbEditor(*editor_) != 0) {
        return false;
    }
    modified_ = false;
    // runOrbEditor connects this signal to the recomputing of aspects.
    emit orbFileSaved(qt(editor_->fileName));
    return true;
}

void OrbEditorDialog::newOrbFile()
{
    std::string name;
    if (!askLine(kNewOrbFileDialogKey, kNewOrbFileCaption, kNewOrbFilePrompt, name, this)) {
        return;
    }
    // The file is created before the open file's changes are asked about, and a refused name has
    // already shown its warning.
    const NewOrbFile created = createOrbFile(name);
    if (created.result != NewOrbFileResult::Created) {
        return;  // refused, with its warning
    }
    if (!keepOrDiscardChanges()) {
        // The list is refilled, so the new file appears in it, but the file that is open stays
        // selected.
        fillFileBox(openedName_);
        return;
    }
    fillFileBox(created.fileName);
    openFile(created.fileName);
}

void OrbEditorDialog::assignOrbFiles() { editOrbAssignments(this); }

bool OrbEditorDialog::keepOrDiscardChanges()
{
    if (!modified_ || !editor_) {
        return true;
    }
    const std::string question = fillUiText(uiText(kKeepChangesQuestion), {editor_->fileName});
    // Answering no discards the changes and lets the caller go on; answering yes goes on only if
    // the save succeeds.
    if (!askYesNo(kProductName, question)) {
        return true;
    }
    return save();
}

void OrbEditorDialog::reject()
{
    // If the user chose to save and saving fails, the dialog stays open.
    if (keepOrDiscardChanges()) {
        KeyedDialog::reject();
    }
}

// ---- The command -----------------------------------------------------------------

void runOrbEditor(WindowHost& frame)
{
    OrbEditorDialog dialog(frame.dialogParent());
    // Each save recomputes the aspects of the saved file through the frame; the connection belongs
    // to the dialog and ends with it.
    QObject::connect(&dialog, &OrbEditorDialog::orbFileSaved, &dialog, [&frame](const QString& fileName) {
        recomputeAspectsOfOrbFile(frame, utf8(fileName));
    });
    // The result is not used: saving happens inside the dialog.
    dialog.exec();
}

}  // namespace kelm
