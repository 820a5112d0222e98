/*
 * Builds the viewer's main window around a PairView. Its menu bar opens modal dialogs that edit
 * the view's ViewerSettings in place, and other dialogs that list chart data and aspects from the
 * view's card. Each control writes its change straight into the settings. It then asks the view to
 * repaint with update, or with refresh when radii or scale move the body symbols. Closing a dialog
 * repaints once more, and no dialog rolls its changes back. The window also enables the undo
 * command through the view's undoChanged hook, saves the framebuffer as a picture, and keeps one
 * separate aspect-report window.
 */
#include "pairview/viewer_window.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QThread>
#include <QVBoxLayout>

#include "pairview/pair_view.h"
#include "platform/product.h"

namespace kelm {
namespace {

// Zero-pads to at least two digits, so 7 becomes "07" and 123 stays "123".
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// Colours are packed with red in the low byte, green in the next and blue in bits 16 to 23, so
// 0x0000FF is pure red and 0xFF0000 pure blue; any top byte is ignored.
QColor toColour(std::uint32_t value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
// Inverse of toColour: packs the channels back into the same red-low layout and drops alpha, so a
// colour survives the dialog round trip.
std::uint32_t fromColour(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

// Shows a zodiac longitude as degrees within its sign; the sign itself is shown separately from
// degrees / 30. For example, 125° 7' gives "05° 07'", and the sign picture is index 4.
QString positionText(const CAngle& angle)
{
    return QStringLiteral("%1° %2'").arg(twoDigits(angle.degrees % 30), twoDigits(angle.minutes));
}

}  // namespace

// openUrl defaults to the desktop handler but is a member, so whatever opens the about box's links
// can be replaced.
ViewerWindow::ViewerWindow(PairView* view)
    : openUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }), view_(view)
{
    setWindowTitle(QStringLiteral("Tandemar"));
    setCentralWidget(view_);
    // The menu must be built before the undo hook below, because the hook dereferences
    // undoAction_, which buildMenu creates.
    buildMenu();
    // The view calls this whenever its single undo record is stored or used, so the menu item is
    // enabled exactly while canUndo() holds.
    view_->undoChanged = [this] { undoAction_->setEnabled(view_->canUndo()); };
    move(1, 1);
}

void ViewerWindow::buildMenu()
{
    // Each command's action is named by its command number ("command40012").
    const auto command = [this](QMenu* menu, const QString& text, int id, auto&& slot) {
        QAction* action = menu->addAction(text, this, std::forward<decltype(slot)>(slot));
        action->setObjectName(QStringLiteral("command%1").arg(id));
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    command(file, QStringLiteral("Сохранить изображение"), 40012, [this] {
        const QString name = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                          QStringLiteral("24-разрядный рисунок (*.bmp)"));
        if (!name.isEmpty()) {
            // update only schedules a repaint; savePicture takes its pixels from grabFramebuffer,
            // which renders the widget itself.
            view_->update();
            QThread::msleep(500);
            savePicture(name);
        }
    });
    QMenu* settings = menuBar()->addMenu(QStringLiteral("Настройки"));
    command(settings, QStringLiteral("Цвета"), 40002, [this] { colourDialog(); });
    command(settings, QStringLiteral("Размеры внешней карты"), 40003, [this] { radiusDialog(0); });
    command(settings, QStringLiteral("Размеры внутренней карты"), 40028, [this] { radiusDialog(1); });
    command(settings, QStringLiteral("Внешняя карта"), 40006, [this] { showDialog(0); });
    command(settings, QStringLiteral("Внутренняя карта"), 40009, [this] { showDialog(1); });
    command(settings, QStringLiteral("Навигация цилиндра"), 40010, [this] { navigationDialog(); });
    command(settings, QStringLiteral("Изображение аспектов"), 40014, [this] { aspectDrawingDialog(); });
    command(settings, QStringLiteral("Данные карт"), 40015, [this] { panelsDialog(); });
    // The four level actions are ids 40023 to 40026. They sit in one QActionGroup, which is
    // exclusive by default, so checking one unchecks the rest.
    QMenu* levels = settings->addMenu(QStringLiteral("Уровень карты"));
    auto* group = new QActionGroup(this);
    for (int level = 1; level <= 4; ++level) {
        QAction* action = command(levels, QStringLiteral("%1 уровень").arg(level), 40022 + level,
                                  [this, level] { view_->setLevel(level); });
        action->setCheckable(true);
        // The initial check comes from the stored level. A level outside 1..4 leaves all four
        // unchecked.
        action->setChecked(view_->settings().level == level);
        group->addAction(action);
    }
    undoAction_ = command(settings, QStringLiteral("Отменить действие"), 40027, [this] { view_->undo(); });
    undoAction_->setEnabled(false);
    // The trigger slot is empty on purpose. The toggled connection below writes the setting, since
    // a checkable action flips its state before triggering.
    QAction* hotKeys = command(settings, QStringLiteral("Горячие клавиши"), 40017, [] {});
    hotKeys->setCheckable(true);
    hotKeys->setChecked(view_->settings().allowHotKeys);
    connect(hotKeys, &QAction::toggled, this, [this](bool on) { view_->settings().allowHotKeys = on; });

    QMenu* dataMenu = menuBar()->addMenu(QStringLiteral("Данные"));
    command(dataMenu, QStringLiteral("Список аспектов"), 40007, [this] { showAspectText(); });
    command(dataMenu, QStringLiteral("Внешняя карта"), 40008, [this] { chartDataDialog(0); });
    command(dataMenu, QStringLiteral("Внутренняя карта"), 40013, [this] { chartDataDialog(1); });
    command(dataMenu, QStringLiteral("Аспекты внешней карты"), 40020, [this] { aspectListDialog(0); });
    command(dataMenu, QStringLiteral("Аспекты внутренней карты"), 40021, [this] { aspectListDialog(1); });
    command(dataMenu, QStringLiteral("Синастрические аспекты"), 40019, [this] { aspectListDialog(2); });
    // Exit sits directly on the menu bar rather than in a menu, so the command helper, which takes
    // a QMenu, cannot be used, and its object name is set by hand.
    QAction* quit = menuBar()->addAction(QStringLiteral("Выход"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("command40011"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("Справка"));
    command(help, QStringLiteral("О программе"), 40018, [this] { aboutDialog(); });
}

void ViewerWindow::aboutDialog()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ABOUTDIALOG"));
    dialog.setWindowTitle(QStringLiteral("О программе..."));
    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(QStringLiteral("Tandemar"), &dialog);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* version = new QLabel(QStringLiteral("Версия %1").arg(QString::fromUtf8(kProductVersion)), &dialog);
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    // Both links write to the author: a new message in the user's mail program.
    const QUrl mail(QStringLiteral("mailto:%1?subject=Tandemar").arg(QString::fromUtf8(kViewerAuthorAddress)));
    // Two buttons with different captions, one a prompt and one the address itself; both open the
    // same mail URL.
    for (const QString& caption : {QStringLiteral("Написать автору"), QString::fromUtf8(kViewerAuthorAddress)}) {
        auto* link = new QCommandLinkButton(caption, &dialog);
        // The click goes through the openUrl member rather than QDesktopServices directly, so a
        // replaced opener also serves this dialog.
        connect(link, &QCommandLinkButton::clicked, &dialog, [this, mail] { openUrl(mail); });
        layout->addWidget(link);
    }
    auto* close = new QPushButton(QStringLiteral("Закрыть"), &dialog);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignCenter);
    dialog.exec();
}

// Returns false after showing its own error box, either when the framebuffer grab gives a null
// image or when the file cannot be written.
bool ViewerWindow::savePicture(const QString& fileName)
{
    // grabFramebuffer renders the GL widget and reads it back, so the picture shows the current
    // settings even if no paint has happened since they changed.
    const QImage picture = view_->grabFramebuffer();
    if (picture.isNull()) {
        QMessageBox::critical(this, QStringLiteral("Ошибка"),
                              QStringLiteral("Ошибка №134 при создании изображения. Программа прекращает свою работу."));
        return false;
    }
    // Only a ".png" suffix, in any case, selects PNG. Every other name, with or without ".bmp", is
    // written as BMP.
    const bool png = fileName.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
    // Conversion to RGB888 drops any alpha channel, giving the 24-bit picture that the save
    // dialog's filter promises.
    if (!picture.convertToFormat(QImage::Format_RGB888).save(fileName, png ? "PNG" : "BMP")) {
        QMessageBox::critical(this, QStringLiteral("Ошибка"),
                              QStringLiteral("Ошибка №135 при сохранении изображения создании изображения в файл %1. "
                                             "Программа прекращает свою работу.").arg(fileName));
        return false;
    }
    return true;
}

void ViewerWindow::closeEvent(QCloseEvent* event)
{
    // The aspect window has no parent, so it is a separate top-level window and would stay open
    // after the main window closes unless closed here.
    if (aspectText_) {
        aspectText_->close();
    }
    event->accept();
}

void ViewerWindow::showAspectText()
{
    // Only one report window is kept. If one is open it is brought forward instead of building a
    // second one with the report text regenerated.
    if (aspectText_) {
        aspectText_->showMaximized();
        aspectText_->raise();
        aspectText_->activateWindow();
        return;
    }
    aspectText_ = new QPlainTextEdit();
    // The window deletes itself when the user closes it.
    aspectText_->setAttribute(Qt::WA_DeleteOnClose);
    aspectText_->setWindowTitle(QStringLiteral("Аспекты"));
    // The report's CRLF line ends are turned into plain newlines before display.
    aspectText_->setPlainText(QString::fromStdString(view_->card().WriteAspectReport()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    aspectText_->showMaximized();
}

void ViewerWindow::colourDialog()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("COLORDIALOG"));
    dialog.setWindowTitle(QStringLiteral("Настройки цвета"));
    auto* layout = new QVBoxLayout(&dialog);
    // The buttons edit these colour fields by reference, so each pick is live in the view while
    // the dialog is still open.
    ViewerColours& colours = view_->settings().colours;
    const auto add = [&](const QString& caption, std::uint32_t& value) {
        auto* button = new QPushButton(caption, &dialog);
        // value refers to a field inside the settings, not to a copy, so the capture stays valid
        // for the dialog's whole modal life.
        connect(button, &QPushButton::clicked, &dialog, [&dialog, &value, this] {
            const QColor chosen = QColorDialog::getColor(toColour(value), &dialog);
            // A cancelled colour picker returns an invalid colour, which leaves the stored value
            // unchanged.
            if (chosen.isValid()) {
                value = fromColour(chosen);
                view_->update();
            }
        });
        layout->addWidget(button);
    };
    for (int i = 0; i < 4; ++i) {
        add(QStringLiteral("Окружность %1").arg(i + 1), colours.circles[i]);
    }
    add(QStringLiteral("Разделители домов"), colours.cuspLines);
    add(QStringLiteral("Разделители знаков Зодиака"), colours.signLines);
    add(QStringLiteral("Фон"), colours.background);
    add(QStringLiteral("Связка планеты"), colours.pointerLines);
    auto* defaults = new QPushButton(QStringLiteral("Восстановить умолчания"), &dialog);
    // Restoring defaults replaces the whole colour block. The buttons stay bound to the same
    // fields, so later picks start from the defaults.
    connect(defaults, &QPushButton::clicked, &dialog, [this, &colours] {
        colours = ViewerColours{};
        view_->update();
    });
    layout->addWidget(defaults);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
    view_->update();
}

void ViewerWindow::radiusDialog(int chart)
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SIZED_CYLYNDRE"));
    dialog.setWindowTitle(chart == 0 ? QStringLiteral("Размеры внешней карты") : QStringLiteral("Размеры внутренней карты"));
    auto* layout = new QFormLayout(&dialog);
    // radii[chart] holds seven ring radii, in the order of the names below; index 5 is the body
    // ring.
    auto& radii = view_->settings().radii[chart];
    // The body ring's slider starts where 15 symbols of the present size still fit.
    const double bodyRingMin = bodyRingMinimum(view_->symbolSize());
    const QStringList names = {QStringLiteral("Первый круг"), QStringLiteral("Круг домов"), QStringLiteral("Второй круг"),
                               QStringLiteral("Круг знаков Зодиака"), QStringLiteral("Третий круг"),
                               QStringLiteral("Круг планет"), QStringLiteral("Четвертый круг")};
    std::vector<QSlider*> sliders;
    for (int ring = 0; ring < 7; ++ring) {
        // Every ring's slider runs from its low value to kViewerRadiusMax. Only the body ring has
        // a raised floor, and min keeps that floor from passing the maximum.
        const double low = ring == 5 ? std::min(bodyRingMin, kViewerRadiusMax) : kViewerRadiusMin;
        auto* slider = new QSlider(Qt::Horizontal, &dialog);
        slider->setObjectName(QStringLiteral("ring%1").arg(ring + 1));
        slider->setRange(0, 100);
        // Maps a radius linearly onto 0..100, rounded. A radius halfway between low and the
        // maximum shows as 50, and a radius below low gives a negative value that QSlider clamps
        // to 0.
        slider->setValue(static_cast<int>(std::lround((radii[ring] - low) / (kViewerRadiusMax - low) * 100)));
        connect(slider, &QSlider::valueChanged, &dialog, [this, &radii, ring, low](int value) {
            // The inverse map: value 50 gives low + (max - low) / 2. Every move rewrites the
            // radius and calls refresh, because radii change where the body symbols are placed.
            radii[ring] = low + (kViewerRadiusMax - low) * value / 100.0;
            view_->refresh();
        });
        layout->addRow(names[ring], slider);
        sliders.push_back(slider);
    }
    auto* defaults = new QPushButton(QStringLiteral("Восстановить умолчания"), &dialog);
    connect(defaults, &QPushButton::clicked, &dialog, [this, &radii, bodyRingMin, sliders] {
        // The defaults depend on the body-ring floor, so the symbol size measured at dialog start
        // feeds them.
        radii = ViewerSettings::defaultRadii(bodyRingMin);
        for (int ring = 0; ring < 7; ++ring) {
            const double low = ring == 5 ? std::min(bodyRingMin, kViewerRadiusMax) : kViewerRadiusMin;
            // Blocking each slider's signal stops setValue from writing a rounded slider position
            // back over the exact default radius. The single refresh after the loop then replaces
            // seven.
            const QSignalBlocker quiet(sliders[static_cast<std::size_t>(ring)]);
            sliders[static_cast<std::size_t>(ring)]->setValue(
                static_cast<int>(std::lround((radii[ring] - low) / (kViewerRadiusMax - low) * 100)));
        }
        view_->refresh();
    });
    layout->addRow(defaults);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addRow(buttons);
    dialog.exec();
    // refresh rather than update, so the placement matches the final radii even if no slider
    // moved.
    view_->refresh();
}

void ViewerWindow::showDialog(int chart)
{
    QDialog dialog(this);
    dialog.setObjectName(chart == 0 ? QStringLiteral("SHOWEDDIALOG1") : QStringLiteral("SHOWEDDIALOG2"));
    dialog.setWindowTitle(chart == 0 ? QStringLiteral("Внешняя Карта") : QStringLiteral("Внутренняя Карта"));
    auto* layout = new QVBoxLayout(&dialog);
    // show[chart] is an array of kShowFlagsPerChart flags, indexed in the order of the names
    // below.
    auto& show = view_->settings().show[chart];
    const QStringList names = {QStringLiteral("Окружность 1"), QStringLiteral("Круг домов"), QStringLiteral("Окружность 2"),
                               QStringLiteral("Круг Зодиака"), QStringLiteral("Окружность 3"), QStringLiteral("Круг планет"),
                               QStringLiteral("Окружность 4"), QStringLiteral("Разделители домов"),
                               QStringLiteral("Разделители Зодиака"), QStringLiteral("Личные аспекты"),
                               QStringLiteral("Связка планеты с кругом")};
    std::vector<QCheckBox*> boxes;
    for (int flag = 0; flag < kShowFlagsPerChart; ++flag) {
        auto* box = new QCheckBox(names[flag], &dialog);
        box->setChecked(show[flag]);
        // Each box writes its own flag and repaints, so the "all" and "none" buttons below need
        // only set the boxes; a box whose state does not change emits nothing.
        connect(box, &QCheckBox::toggled, &dialog, [this, &show, flag](bool on) {
            show[flag] = on;
            view_->update();
        });
        layout->addWidget(box);
        boxes.push_back(box);
    }
    auto* all = new QPushButton(QStringLiteral("Включить все"), &dialog);
    auto* none = new QPushButton(QStringLiteral("Выключить все"), &dialog);
    connect(all, &QPushButton::clicked, &dialog, [boxes] { for (QCheckBox* box : boxes) box->setChecked(true); });
    connect(none, &QPushButton::clicked, &dialog, [boxes] { for (QCheckBox* box : boxes) box->setChecked(false); });
    layout->addWidget(all);
    layout->addWidget(none);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
    view_->update();
}

void ViewerWindow::navigationDialog()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CYRCLEDDIALOG"));
    dialog.setWindowTitle(QStringLiteral("Навигация цилиндра"));
    auto* layout = new QVBoxLayout(&dialog);
    // The rotation step is read once. A change to rotateStep takes effect the next time the dialog
    // is opened.
    const double step = view_->settings().rotateStep;
    const auto button = [&](QGroupBox* box, const QString& caption, std::function<void()> action) {
        auto* b = new QPushButton(caption, box);
        connect(b, &QPushButton::clicked, &dialog, action);
        box->layout()->addWidget(b);
    };
    auto* rotation = new QGroupBox(QStringLiteral("ВРАЩЕНИЕ"), &dialog);
    rotation->setLayout(new QVBoxLayout);
    // All dialog buttons pass undoable = false, so only key and rubber-band changes store an undo
    // record.
    button(rotation, QStringLiteral("Назад"), [this, step] { view_->rotate(-step, 0, 0, false); });
    button(rotation, QStringLiteral("Вперед"), [this, step] { view_->rotate(step, 0, 0, false); });
    button(rotation, QStringLiteral("Влево"), [this, step] { view_->rotate(0, -step, 0, false); });
    button(rotation, QStringLiteral("Вправо"), [this, step] { view_->rotate(0, step, 0, false); });
    button(rotation, QStringLiteral("Против часовой стрелки"), [this, step] { view_->rotate(0, 0, step, false); });
    button(rotation, QStringLiteral("По часовой стрелке"), [this, step] { view_->rotate(0, 0, -step, false); });
    auto* navigation = new QGroupBox(QStringLiteral("НАВИГАЦИЯ"), &dialog);
    navigation->setLayout(new QVBoxLayout);
    // A fixed pan of 0.1 world units per click.
    button(navigation, QStringLiteral("Влево"), [this] { view_->pan(-0.1, 0, false); });
    button(navigation, QStringLiteral("Вправо"), [this] { view_->pan(0.1, 0, false); });
    button(navigation, QStringLiteral("Вверх"), [this] { view_->pan(0, 0.1, false); });
    button(navigation, QStringLiteral("Вниз"), [this] { view_->pan(0, -0.1, false); });
    // Resetting the pan changes no placement, so a repaint is enough.
    button(navigation, QStringLiteral("По умолчанию"), [this] {
        view_->settings().panX = view_->settings().panY = 0;
        view_->update();
    });
    auto* scale = new QGroupBox(QStringLiteral("МАСШТАБ"), &dialog);
    scale->setLayout(new QVBoxLayout);
    // The enlarge button passes a negative step and the shrink button a positive one.
    button(scale, QStringLiteral("Увеличить цилиндр"), [this] { view_->zoomBy(-kViewerScaleStep, false); });
    button(scale, QStringLiteral("Уменьшить цилиндр"), [this] { view_->zoomBy(kViewerScaleStep, false); });
    button(scale, QStringLiteral("По умолчанию"), [this] {
        view_->settings().scale = 1.0;
        // Scale changes the symbol size in world units, which drives body placement, so the reset
        // needs refresh, not just update.
        view_->refresh();
    });
    auto* height = new QSlider(Qt::Horizontal, &dialog);
    height->setRange(0, 100);
    // The slider shows z as a percentage of kCylinderHalfHeightMax: z at half the maximum shows as
    // 50, and dragging writes back z = max * value / 100.
    height->setValue(static_cast<int>(std::lround(view_->settings().z / kCylinderHalfHeightMax * 100)));
    connect(height, &QSlider::valueChanged, &dialog, [this](int value) {
        view_->settings().z = kCylinderHalfHeightMax * value / 100.0;
        view_->update();
    });
    scale->layout()->addWidget(new QLabel(QStringLiteral("Высота цилиндра"), scale));
    scale->layout()->addWidget(height);
    button(scale, QStringLiteral("Установить высоту по умолчанию"), [this, height] {
        // The default height exactly, not the nearest step of the slider.
        view_->settings().z = ViewerSettings{}.z;
        // Without the blocker, setValue would fire valueChanged and overwrite the exact default
        // with the slider's rounded step.
        const QSignalBlocker quiet(height);
        height->setValue(static_cast<int>(std::lround(view_->settings().z / kCylinderHalfHeightMax * 100)));
        view_->update();
    });
    auto* presets = new QGroupBox(QStringLiteral("СТАНДАРТНЫЕ ПОЛОЖЕНИЯ ЦИЛИНДРА"), &dialog);
    presets->setLayout(new QVBoxLayout);
    const QStringList presetNames = {QStringLiteral("Наложение карт"), QStringLiteral("Вертикальное"),
                                     QStringLiteral("Наклонное"), QStringLiteral("Карты рядом")};
    // Preset numbers 1 to 4 match presetView's range, and presetNames[view - 1] names each one.
    for (int view = 1; view <= 4; ++view) {
        button(presets, presetNames[view - 1], [this, view] { view_->presetView(view); });
    }
    for (QGroupBox* box : {rotation, navigation, scale, presets}) {
        layout->addWidget(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
    view_->update();
}

void ViewerWindow::aspectDrawingDialog()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ASPECTSDIALOG"));
    dialog.setWindowTitle(QStringLiteral("Изображение Аспектов"));
    auto* layout = new QFormLayout(&dialog);
    ViewerSettings& settings = view_->settings();
    const auto add = [&](const QString& caption, int& mode) {
        auto* box = new QComboBox(&dialog);
        box->addItems({QStringLiteral("Не изображать"), QStringLiteral("Линия"), QStringLiteral("Линия и символ")});
        // The combo's row index is the stored mode itself: 0 draws nothing, 1 draws a line, and 2
        // draws a line and a symbol.
        box->setCurrentIndex(mode);
        // mode refers to a field in the settings, so a change shows in the view at once.
        connect(box, &QComboBox::currentIndexChanged, &dialog, [this, &mode](int index) {
            mode = index;
            view_->update();
        });
        layout->addRow(caption, box);
    };
    add(QStringLiteral("Аспекты внешней карты"), settings.privateAspects[0]);
    add(QStringLiteral("Аспекты внутренней карты"), settings.privateAspects[1]);
    add(QStringLiteral("Синастрические аспекты"), settings.synastricAspects);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addRow(buttons);
    dialog.exec();
    view_->update();
}

void ViewerWindow::panelsDialog()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PLANETCOORDDIALOG"));
    dialog.setWindowTitle(QStringLiteral("Данные карт"));
    auto* layout = new QVBoxLayout(&dialog);
    // One box per chart, index 0 for the outer chart and 1 for the inner; each toggle repaints to
    // show or hide that chart's text panel.
    for (int chart = 0; chart < 2; ++chart) {
        auto* box = new QCheckBox(chart == 0 ? QStringLiteral("Данные внешней карты") : QStringLiteral("Данные внутренней карты"), &dialog);
        box->setChecked(view_->settings().panels[chart]);
        connect(box, &QCheckBox::toggled, &dialog, [this, chart](bool on) {
            view_->settings().panels[chart] = on;
            view_->update();
        });
        layout->addWidget(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
    view_->update();
}

void ViewerWindow::chartDataDialog(int chart)
{
    // Chart 0 is the outer chart and 1 the inner. The dialog shows values copied from the card
    // when it opens and changes nothing.
    const CBirthChart& c = view_->card().charts[chart];
    const PairImages& images = view_->images();
    QDialog dialog(this);
    dialog.setObjectName(chart == 0 ? QStringLiteral("CHARTDATADIALOG1") : QStringLiteral("CHARTDATADIALOG2"));
    dialog.setWindowTitle(chart == 0 ? QStringLiteral("Внешняя карта") : QStringLiteral("Внутренняя карта"));
    auto* layout = new QGridLayout(&dialog);
    int row = 0;
    // Text lines span all three grid columns and advance the shared row counter. Picture rows
    // below fill one cell each and advance row themselves.
    const auto line = [&](const QString& text) { layout->addWidget(new QLabel(text, &dialog), row++, 0, 1, 3); };
    line(chart == 0 ? QStringLiteral("Внешняя Карта") : QStringLiteral("Внутренняя Карта"));
    line(QString::fromStdString(c.name));
    line(QStringLiteral("Местное время рождения %1:%2").arg(twoDigits(c.hour), twoDigits(c.minute)));
    line(QStringLiteral("%1.%2.%3").arg(twoDigits(c.day), twoDigits(c.month)).arg(c.year));
    // The offset's sign is chosen here and its absolute value printed after it.
    line(QStringLiteral("GMT%1%2").arg(c.gmt > 0 ? QStringLiteral("+") : QStringLiteral("-")).arg(std::abs(c.gmt)));
    line(QStringLiteral("%1  %2°%3' %4  %5°%6' %7").arg(QString::fromStdString(c.location)).arg(c.latitude.degrees)
             .arg(twoDigits(c.latitude.minutes)).arg(c.north ? "N" : "S").arg(c.longitude.degrees)
             .arg(twoDigits(c.longitude.minutes)).arg(c.east ? "E" : "W"));
    const auto pictureLabel = [&](const QImage& image) {
        auto* label = new QLabel(&dialog);
        label->setPixmap(QPixmap::fromImage(image));
        return label;
    };
    line(QStringLiteral("Положения планет в Зодиаке"));
    // Bodies that the card marks as not visible get no row at all, so the list closes up rather
    // than leaving gaps.
    for (int body = 0; body < kPairBodyCount; ++body) {
        if (view_->card().visible[body]) {
            layout->addWidget(pictureLabel(images.smallBodies[body]), row, 0);
            layout->addWidget(new QLabel(positionText(c.bodies[body].longitude), &dialog), row, 1);
            // degrees / 30 picks the sign picture, so a body at 245° uses smallSigns[8].
            layout->addWidget(pictureLabel(images.smallSigns[c.bodies[body].longitude.degrees / 30]), row++, 2);
        }
    }
    line(QStringLiteral("Положения домов в Зодиаке: %1").arg(QString::fromUtf8(pairHouseSystemName(view_->exchange().houseSystemIndex))));
    // Houses are numbered 1 to 12 in cusps, while the marker pictures are indexed from 0, hence
    // house - 1.
    for (int house = 1; house <= 12; ++house) {
        layout->addWidget(pictureLabel(images.houseMarkers[house - 1]), row, 0);
        layout->addWidget(new QLabel(positionText(c.cusps[house]), &dialog), row, 1);
        layout->addWidget(pictureLabel(images.smallSigns[c.cusps[house].degrees / 30]), row++, 2);
    }
    dialog.exec();
}

void ViewerWindow::aspectListDialog(int list)
{
    const CCard& card = view_->card();
    // list 0 and 1 select a chart's own aspects, and 2 selects the aspects between the two charts.
    const std::vector<CAspectLink>& links = list == 2 ? card.synastric : card.privates[list];
    const PairImages& images = view_->images();
    QDialog dialog(this);
    const QStringList titles = {QStringLiteral("Аспекты внешней карты"), QStringLiteral("Аспекты внутренней карты"),
                                QStringLiteral("Синастрические аспекты")};
    const QStringList keys = {QStringLiteral("ASPECTS1DIALOG"), QStringLiteral("ASPECTS2DIALOG"), QStringLiteral("SINASPECTSDIALOG")};
    dialog.setObjectName(keys[list]);
    dialog.setWindowTitle(titles[list]);
    auto* layout = new QGridLayout(&dialog);
    const auto pictureLabel = [&](const QImage& image) {
        auto* label = new QLabel(&dialog);
        label->setPixmap(QPixmap::fromImage(image));
        return label;
    };
    // 18 rows per column, filled column by column.
    for (std::size_t i = 0; i < links.size(); ++i) {
        // Each group of 18 links takes four grid columns: first body, aspect symbol, second body
        // and an empty spacer. Link 20, for example, lands at row 2, column 4.
        const int row = static_cast<int>(i % 18);
        const int column = static_cast<int>(i / 18) * 4;
        layout->addWidget(pictureLabel(images.smallBodies[links[i].first]), row, column);
        layout->addWidget(pictureLabel(images.aspects[links[i].type->symbol]), row, column + 1);
        layout->addWidget(pictureLabel(images.smallBodies[links[i].second]), row, column + 2);
        // Sets the spacer column's minimum width to 24 pixels, which separates one group from the
        // next.
        layout->setColumnMinimumWidth(column + 3, 24);
    }
    dialog.exec();
}

}  // namespace kelm
