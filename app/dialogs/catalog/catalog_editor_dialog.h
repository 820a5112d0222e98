#pragma once
// The catalog editor (dialog "RedCsr", command 314): the user picks one of
// the editable catalogs, one of its key templates and the template's values;
// the key built from them is shown as it changes, and "Редактировать" opens
// that entry of the catalog's source in the text editor (texts/catalog_editor.h).

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/common/keyed_dialog.h"
#include "texts/catalog_editor.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace kelm {

inline constexpr const char* kCatalogEditorKey = "RedCsr";
inline constexpr int kCatalogEditorCommand = 314;

class CatalogEditorDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit CatalogEditorDialog(QWidget* parent = nullptr);

    QComboBox* catalogs() const { return catalogs_; }
    QComboBox* templates() const { return templates_; }
    // The list or the number field of argument i (0..2), or nullptr.
    QComboBox* argumentList(int i) const { return arguments_[static_cast<std::size_t>(i)].list; }
    QLineEdit* argumentNumber(int i) const { return arguments_[static_cast<std::size_t>(i)].number; }

    // The source catalog chosen; empty when none.
    std::string sourceCatalog() const;
    // The key of the chosen template with the chosen values; none while a
    // value is missing or the template's format cannot make a key.
    std::optional<std::string> key() const;

    // Edits the entry of the key (the button "Редактировать").
    void editEntry();

private:
    struct Argument {
        QLabel* caption = nullptr;
        QComboBox* list = nullptr;
        QLineEdit* number = nullptr;
    };

    void catalogChosen();
    void templateChosen();
    void showKey();

    std::vector<EditableCatalog> catalogList_;
    std::vector<KeyTemplate> templateList_;
    QComboBox* catalogs_;
    QComboBox* templates_;
    std::array<Argument, kMaxTemplateSources> arguments_{};
    QLabel* keyText_;
};

// Command 314: the dialog, modal, until the user closes it.
void runCatalogEditor(QWidget* parent);

}  // namespace kelm
