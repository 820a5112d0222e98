#pragma once
// textvw: the small plain-text editor that the system starts with one file
// and waits for (catalog entries, card notes). It reads the file as UTF-8, or
// as cp1251 when its bytes are not valid UTF-8, and saves it as UTF-8.
// Closing with unsaved changes asks whether to save them.

#include <QMainWindow>
#include <QString>

class QPlainTextEdit;

namespace kelm::textvw {

class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(const QString& fileName, QWidget* parent = nullptr);

    // Reads the file; a missing file starts an empty text that saving creates.
    // False with a message box when the file exists but cannot be read.
    bool load();
    // Writes the text (UTF-8) in place of the file; false with a message box
    // when it cannot be written.
    bool save();

    QPlainTextEdit& editor() const { return *editor_; }
    const QString& fileName() const { return fileName_; }
    bool hasUnsavedChanges() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void updateTitle();

    QString fileName_;
    QPlainTextEdit* editor_ = nullptr;
};

// The question asked when the window is closed with unsaved changes.
QString saveChangesQuestion(const QString& fileName);

}  // namespace kelm::textvw
