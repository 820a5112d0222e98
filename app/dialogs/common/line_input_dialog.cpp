/*
 * Shows a modal dialog asking for one line of text. The constructor lays out the title, a
 * word-wrapped prompt, the field prefilled with the caller's text, and OK, Cancel and help
 * buttons. askLine runs it and copies the field back only on OK.
 */
#include "app/dialogs/common/line_input_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/frame/qt_text.h"
#include "platform/codepage.h"

namespace kelm {

LineInputDialog::LineInputDialog(const std::string& key, const std::string& title,
                                 const std::string& prompt, const std::string& text,
                                 QWidget* parent)
    : KeyedDialog(key, parent), field_(new QLineEdit(this))
{
    setWindowTitle(qt(title));
    // The prompt and the starting text are both cut to their limits by utf8Truncate before they
    // reach Qt; the field's own maximum length also applies.
    auto* label = new QLabel(qt(utf8Truncate(prompt, kLineInputPromptChars)), this);
    label->setWordWrap(true);
    field_->setMaxLength(kLineInputFieldChars);
    field_->setText(qt(utf8Truncate(text, kLineInputFieldChars)));
    // All of the starting text is selected, so the first keystroke replaces it.
    field_->selectAll();

    QDialogButtonBox* buttons = addStandardButtons();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(field_);
    layout->addWidget(buttons);
}

std::string LineInputDialog::text() const { return utf8(field_->text()); }

bool askLine(const std::string& key, const std::string& title, const std::string& prompt,
             std::string& text, QWidget* parent)
{
    LineInputDialog dialog(key, title, prompt, text, parent);
    // Cancel, Escape or closing the window all end here, leaving the caller's text untouched.
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    text = dialog.text();
    return true;
}

}  // namespace kelm
