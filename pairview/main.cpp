// pairwin, the pair-chart viewer: shows the two charts of the exchange file
// that kelm wrote into the working directory (which it shares with kelm) as
// two wheels in a three-dimensional view. Its command line is not read.
//
// Start-up, in this order; every failure shows its message (caption
// "Ошибка") and ends the viewer with status 1 before its window opens: the
// screen size, settings.ini, the exchange file, the pictures of the program
// directory, the two text panels (each passes through its picture file
// "vnesh.bmp" or "vnut.bmp" in the working directory). A level outside 1..4
// in settings.ini ends it with status -2.
//
// Two environment variables serve the tests and a look without a screen:
// PAIRWIN_SCREENSHOT names a PNG file into which the view is saved once the
// window is drawn, after which the viewer ends (status 0, or 1 when the file
// cannot be written) without writing its settings; PAIRWIN_VIEW (1..4) picks a
// preset view first. Such a run has no user: messages go to standard error.

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "exchange/exchange_file.h"
#include "exchange/viewer_settings.h"
#include "pairview/pair_images.h"
#include "pairview/pair_view.h"
#include "pairview/viewer_window.h"
#include "platform/shipped_data.h"

namespace {

bool unattended() { return std::getenv("PAIRWIN_SCREENSHOT") != nullptr; }

void showError(const QString& text)
{
    std::fprintf(stderr, "pairwin: %s\n", text.toUtf8().constData());
    if (!unattended()) {
        QMessageBox::critical(nullptr, QStringLiteral("Ошибка"), text);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || screen->size().width() < 800 || screen->size().height() < 600) {
        showError(QStringLiteral("Для работы программы небходимо разрешение монитора не менее чем 800 на 600 пикселей."));
        return 1;
    }
    const kelm::ViewerSettingsReading settingsReading = kelm::readViewerSettingsFile(kelm::kViewerSettingsFile);
    if (!settingsReading.settings) {
        showError(QString::fromStdString(settingsReading.message));
        return 1;
    }
    kelm::ViewerSettings settings = *settingsReading.settings;
    const kelm::ExchangeReading exchange = kelm::readExchangeFile(kelm::kExchangeFileName);
    if (!exchange.contents) {
        for (const std::string& message : exchange.messages) {
            showError(QString::fromStdString(message));
        }
        return 1;
    }
    kelm::PairImagesLoading images = kelm::loadPairImages(QString::fromStdString(
        kelm::shippedDataDirectory(QCoreApplication::applicationDirPath().toStdString()).string()));
    if (!images.images) {
        showError(kelm::pictureFileMessage(images.failedPath));
        return 1;
    }
    if (settings.level < 1 || settings.level > kelm::kAspectLevelCount) {
        return -2;
    }
    kelm::CCard card = kelm::pairCardFrom(*exchange.contents, settings.level);

    auto* view = new kelm::PairView(std::move(card), *exchange.contents, settings, std::move(*images.images));
    if (!view->panelFailure().isEmpty()) {
        showError(kelm::pictureFileMessage(view->panelFailure()));
        delete view;
        return 1;
    }
    kelm::ViewerWindow window(view);
    view->setMinimumSize(settings.windowWidth, settings.windowHeight);
    window.show();
    view->setMinimumSize(200, 200);

    if (const char* screenshot = std::getenv("PAIRWIN_SCREENSHOT")) {
        if (const char* preset = std::getenv("PAIRWIN_VIEW")) {
            view->presetView(std::atoi(preset));
        }
        const QString fileName = QString::fromLocal8Bit(screenshot);
        int status = 0;
        QTimer::singleShot(500, &window, [&window, &status, fileName] {
            status = window.savePicture(fileName) ? 0 : 1;
            QApplication::exit(status);
        });
        QApplication::exec();
        return status;
    }
    const int status = QApplication::exec();
    kelm::writeViewerSettingsFile(kelm::kViewerSettingsFile, settings);
    return status;
}
