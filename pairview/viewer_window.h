#pragma once
// The main window of the viewer, "Tandemar": the view, the menu MainName and
// its dialogs.

#include <QMainWindow>
#include <QPointer>

class QAction;
class QPlainTextEdit;

namespace kelm {

class PairView;

class ViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ViewerWindow(PairView* view);
    PairView* view() const { return view_; }
    // Saves the view's picture: PNG by the extension ".png", else a 24-bit BMP.
    bool savePicture(const QString& fileName);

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

    PairView* view_;
    QAction* undoAction_ = nullptr;
    QPointer<QPlainTextEdit> aspectText_;
};

}  // namespace kelm
