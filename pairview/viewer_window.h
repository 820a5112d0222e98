#pragma once
// The main window of the viewer, "Tandemar": the view, the menu MainName and
// its dialogs.

#include <QMainWindow>
#include <QPointer>
#include <QUrl>

#include <functional>

class QAction;
class QPlainTextEdit;

namespace kelm {

class PairView;

// Where the about dialog's links write to.
inline constexpr const char* kViewerAuthorAddress = "tandemar@example.org";

class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ViewerWindow(PairView* view);
    PairView* view() const { return view_; }
    // Saves the view's picture: PNG by the extension ".png", else a 24-bit BMP.
    bool savePicture(const QString& fileName);
    // Opens a link of the about dialog (the desktop's mail program); tests replace it.
    std::function<bool(const QUrl&)> openUrl;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void showAspectText();
    void colourDialog();
    void radiusDialog(int chart);
    void showDialog(int chart);
    void navigationDialog();
    void aspectDrawingDialog();
    void panelsDialog();
    void chartDataDialog(int chart);
    void aspectListDialog(int list);  // 0 outer, 1 inner, 2 synastric
    void aboutDialog();

    PairView* view_;
    QAction* undoAction_ = nullptr;
    QPointer<QPlainTextEdit> aspectText_;
};

}  // namespace kelm
