#pragma once
// The one-line input dialog: wherever the program asks for one text (a file
// name, a search text, an angle) it shows a title, a prompt of up to 198
// characters and one field of up to 39 characters that starts with the
// caller's text and, on OK, gives the edited text back into it.

#include <string>

#include "app/dialogs/common/keyed_dialog.h"

class QLineEdit;

namespace kelm {

inline constexpr int kLineInputPromptChars = 198;
inline constexpr int kLineInputFieldChars = 39;

class LineInputDialog : public KeyedDialog {
    Q_OBJECT
public:
    LineInputDialog(const std::string& key, const std::string& title, const std::string& prompt,
                    const std::string& text, QWidget* parent = nullptr);

    std::string text() const;
    QLineEdit* field() const { return field_; }

private:
    QLineEdit* field_;
};

// Shows the dialog modally; on OK the text becomes the field's text and the
// result is true, otherwise the text stays as it was.
bool askLine(const std::string& key, const std::string& title, const std::string& prompt,
             std::string& text, QWidget* parent = nullptr);

}  // namespace kelm
