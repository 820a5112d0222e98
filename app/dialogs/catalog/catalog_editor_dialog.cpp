/*
 * A dialog for building a key of a text catalog entry and opening that entry for editing. Choosing
 * a catalog loads its key templates. Choosing a template sets up each argument row as either a
 * list of names or a typed number. Any change rebuilds the key with `key` and shows it, enabling
 * "Редактировать" only when a key can be built. Signal blockers keep each refill from running
 * `showKey` once per cleared widget.
 */
#include "app/dialogs/catalog/catalog_editor_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/frame/qt_text.h"
#include "platform/blanks.h"
#include "platform/number_text.h"

namespace kelm {
namespace {

constexpr const char* kCaption = "Редактирование каталогов текстов";
constexpr const char* kEditCaption = "Редактировать";
constexpr const char* kNoKey = "—";
// Aspect angles and the other typed numbers of the templates.
constexpr int kLargestTypedNumber = 360;

}  // namespace

CatalogEditorDialog::CatalogEditorDialog(QWidget* parent)
    : KeyedDialog(kCatalogEditorKey, parent),
      catalogList_(editableCatalogs()),
      catalogs_(new QComboBox(this)),
      templates_(new QComboBox(this)),
      keyText_(new QLabel(this))
{
    setWindowTitle(qt(kCaption));
    // Wide enough for the whole caption and the longest labels of the lists.
    setMinimumWidth(fontMetrics().horizontalAdvance(qt(kCaption)) * 2);
    auto* form = new QFormLayout;
    form->addRow(qt("Каталог"), catalogs_);
    form->addRow(qt("Ключ"), templates_);
    for (auto& argument : arguments_) {
        argument.caption = new QLabel(this);
        argument.list = new QComboBox(this);
        argument.number = new QLineEdit(this);
        // The validator limits typed numbers to 0..360.
        argument.number->setValidator(new QIntValidator(0, kLargestTypedNumber, argument.number));
        auto* row = new QVBoxLayout;
        row->addWidget(argument.list);
        row->addWidget(argument.number);
        form->addRow(argument.caption, row);
        connect(argument.list, &QComboBox::currentIndexChanged, this, &CatalogEditorDialog::showKey);
        connect(argument.number, &QLineEdit::textChanged, this, &CatalogEditorDialog::showKey);
    }
    form->addRow(qt("Запись"), keyText_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* edit = buttons->addButton(qt(kEditCaption), QDialogButtonBox::ActionRole);
    addHelpButton(buttons);
    connect(edit, &QPushButton::clicked, this, &CatalogEditorDialog::editEntry);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    for (const EditableCatalog& catalog : catalogList_) {
        catalogs_->addItem(qt(catalog.displayText));
    }
    connect(catalogs_, &QComboBox::currentIndexChanged, this, &CatalogEditorDialog::catalogChosen);
    connect(templates_, &QComboBox::currentIndexChanged, this, &CatalogEditorDialog::templateChosen);
    // Called directly to fill the template list for the first catalog, since adding items above
    // came before the signal was connected.
    catalogChosen();
}

std::string CatalogEditorDialog::sourceCatalog() const
{
    const int index = catalogs_->currentIndex();
    // An empty string stands for no chosen catalog, which the callers check before reading or
    // editing.
    return index >= 0 && index < static_cast<int>(catalogList_.size())
               ? catalogList_[static_cast<std::size_t>(index)].sourceFile
               : std::string();
}

void CatalogEditorDialog::catalogChosen()
{
    // With the signal blocked, clearing and refilling does not call templateChosen per item; it
    // runs once at the end.
    const QSignalBlocker blocker(templates_);
    templates_->clear();
    templateList_.clear();
    if (const std::string source = sourceCatalog(); !source.empty()) {
        // A catalog whose templates cannot be read leaves the key list empty.
        templateList_ = readKeyTemplates(source).value_or(std::vector<KeyTemplate>{});
    }
    for (const KeyTemplate& keyTemplate : templateList_) {
        templates_->addItem(qt(keyTemplate.label));
    }
    templateChosen();
}

void CatalogEditorDialog::templateChosen()
{
    const int index = templates_->currentIndex();
    // Null when no template is chosen, which hides every argument row.
    const KeyTemplate* chosen =
        index >= 0 && index < static_cast<int>(templateList_.size()) ? &templateList_[static_cast<std::size_t>(index)]
                                                                      : nullptr;
    for (std::size_t i = 0; i < arguments_.size(); ++i) {
        Argument& argument = arguments_[i];
        const QSignalBlocker listBlocker(argument.list);
        const QSignalBlocker numberBlocker(argument.number);
        argument.list->clear();
        argument.number->clear();
        // Rows past the template's source count are hidden and left empty.
        const bool used = chosen != nullptr && i < chosen->sources.size();
        const TemplateSourceList source = used ? templateSourceList(chosen->sources[i]) : TemplateSourceList{};
        argument.caption->setText(used ? qt(source.typedNumber ? "Число" : source.caption) : QString());
        argument.caption->setVisible(used);
        argument.list->setVisible(used && !source.typedNumber);
        argument.number->setVisible(used && source.typedNumber);
        for (const std::string& item : source.items) {
            argument.list->addItem(qt(item));
        }
    }
    showKey();
}

std::optional<std::string> CatalogEditorDialog::key() const
{
    const int index = templates_->currentIndex();
    if (index < 0 || index >= static_cast<int>(templateList_.size())) {
        return std::nullopt;
    }
    const KeyTemplate& chosen = templateList_[static_cast<std::size_t>(index)];
    std::vector<int> values;
    for (std::size_t i = 0; i < chosen.sources.size() && i < arguments_.size(); ++i) {
        const Argument& argument = arguments_[i];
        // The template is checked as well because isVisible is false while the dialog itself is
        // not shown, as during construction.
        if (argument.number->isVisible() || templateSourceList(chosen.sources[i]).typedNumber) {
            const std::string typed(trimmed(utf8(argument.number->text())));
            if (typed.empty()) {
                return std::nullopt;
            }
            // An empty field gives no key rather than a zero.
            values.push_back(static_cast<int>(readInteger(typed)));
        } else {
            if (argument.list->currentIndex() < 0) {
                return std::nullopt;
            }
            // With no item chosen there is no key.
            values.push_back(argument.list->currentIndex() + 1);  // positions count from 1
        }
    }
    // The values are in row order, which is the order of the template's sources.
    return buildCatalogKey(chosen.keyFormat, values);
}

void CatalogEditorDialog::showKey()
{
    const auto built = key();
    keyText_->setText(qt(built.value_or(kNoKey)));
    // The button is looked up by its caption; if it is not found, only the key text is updated.
    if (QPushButton* edit = button(qt(kEditCaption))) {
        edit->setEnabled(built.has_value());
    }
}

void CatalogEditorDialog::editEntry()
{
    const auto built = key();
    const std::string source = sourceCatalog();
    // Nothing happens without both a complete key and a catalog file.
    if (built && !source.empty()) {
        editCatalogEntry(source, *built);
    }
}

void runCatalogEditor(QWidget* parent)
{
    // The dialog is modal and lives only for this call.
    CatalogEditorDialog dialog(parent);
    dialog.exec();
}

}  // namespace kelm
