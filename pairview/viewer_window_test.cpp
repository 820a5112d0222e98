// The viewer's window driven in-process: its menu of numbered commands, the
// keys, every dialog with what its controls change, the aspect text window,
// and the settings as the next start reads them. The view is made from an
// exchange file of two charts and the pictures of the build's program set.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

#include "astro/calendar.h"
#include "exchange/exchange_file.h"
#include "pairview/pair_test_chart.h"
#include "exchange/viewer_settings.h"
#include "pairview/pair_images.h"
#include "pairview/pair_view.h"
#include "pairview/viewer_window.h"
#include "platform/file_io.h"
#include "testing/scratch_directory.h"

namespace kelm {
namespace {


// Polls for the modal widget the condition picks and hands it to act; gives
// up after five seconds, so that no test hangs on a box that never comes.
void whenModal(const std::function<bool(QWidget*)>& picks, const std::function<void(QWidget&)>& act)
{
    // The timer has no parent and deletes itself through deleteLater once it acts or gives up,
    // which is why the lambda holds its raw pointer. Callers set it up before the click or trigger
    // that opens the modal, because that call blocks in the modal's own event loop, and the timer
    // then fires inside that loop.
    auto* timer = new QTimer;
    // The counter sits in a shared_ptr because the lambda is not mutable, so its captures are
    // const. At 10 ms a tick, 500 ticks make the five seconds.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, picks, act] {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal of another kind makes picks false, and the timer simply ticks again. For
        // example, the outer dialog stays the active modal until the colour chooser opens over it.
        if (modal != nullptr && picks(modal)) {
            // The timer is stopped before act runs. act may open a nested modal with its own event
            // loop, and a running timer would fire there and hand the same widget over twice.
            timer->stop();
            timer->deleteLater();
            act(*modal);
        } else if (++*tries > 500) {
            // ADD_FAILURE records a non-fatal failure, because an ASSERT inside a timer callback
            // could not return from the test.
            ADD_FAILURE() << "no modal widget came";
            timer->stop();
            timer->deleteLater();
        }
    });
    // With a 10 ms interval the polling starts at once, so it is already running when the caller's
    // blocking trigger enters the dialog's event loop.
    timer->start(10);
}

// The search is by exact visible text over all descendant buttons, and a caption shared by two
// buttons yields whichever findChildren lists first. For that reason the navigation test searches
// inside one group box, since "По умолчанию" appears in two of them.
QAbstractButton* button(QWidget& parent, const QString& text)
{
    for (QAbstractButton* candidate : parent.findChildren<QAbstractButton*>()) {
        if (candidate->text() == text) {
            return candidate;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString() << " in " << parent.windowTitle().toStdString();
    // On a miss it returns a throwaway check box owned by parent, so callers can chain ->click()
    // with no null check. The failure is already recorded.
    return new QCheckBox(&parent);  // clicking it changes nothing
}

std::string labelsOf(QWidget& dialog)
{
    std::string text;
    // Each label's text ends with a newline, so a search for "Tandemar\n" only matches text that
    // ends a label.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        text += label->text().toStdString() + "\n";
    }
    return text;
}

class ViewerWindowTest : public ::testing::Test {
protected:
    ViewerWindowTest()
    {
        // The two charts are written to exchange-file text and parsed back, so the view starts
        // from contents read the way the viewer reads them. The second chart's moment, 15.03.1990
        // at 14:30, reappears in the chart data dialog test.
        const std::string text = exchangeFileText(testing::pairTestChart(julianDayFromCalendar({1, 7, 2000, 12, 0, 0}), 0.0),
                                                  testing::pairTestChart(julianDayFromCalendar({15, 3, 1990, 14, 30, 0}), 11.0),
                                                  ExchangeSettings{});
        // The parsed contents are kept so that each later open() can rebuild the card at whatever
        // level settings_ then holds.
        exchange_ = *readExchangeText(text, kExchangeFileName).contents;
        open();
    }

    // A window as the viewer opens it on the settings.
    void open()
    {
        // The old window is destroyed first, so after a restart only one viewer is alive.
        window_.reset();
        // KELM_DIST_DIR is a build-time macro. On failure, failedPath names the picture that could
        // not be loaded.
        PairImagesLoading images = loadPairImages(QStringLiteral(KELM_DIST_DIR));
        ASSERT_TRUE(images.images) << images.failedPath.toStdString();
        // The tests read settings_ right after each click and see the change, so the view and
        // window are working on this very object. The card is derived at settings_.level, so a
        // level set before open() gives a different card.
        auto* view = new PairView(pairCardFrom(exchange_, settings_.level), exchange_, settings_, std::move(*images.images));
        ASSERT_TRUE(view->panelFailure().isEmpty());
        window_ = std::make_unique<ViewerWindow>(view);
        // The minimum is raised to the stored window size only while the window is first shown, so
        // the layout grows the window to that size. It is then lowered to 200×200 so the window
        // can still be made smaller.
        view->setMinimumSize(settings_.windowWidth, settings_.windowHeight);
        window_->show();
        view->setMinimumSize(200, 200);
        // Processing events lets showing and the first layout finish, so view().width() and
        // height() hold the real size that the size test divides by.
        QApplication::processEvents();
    }

    PairView& view() { return *window_->view(); }

    QAction* command(int id)
    {
        // Menu actions are found by the object name "command" followed by the numeric id, so tests
        // name a menu entry by number rather than by caption.
        auto* action = window_->findChild<QAction*>(QStringLiteral("command%1").arg(id));
        // This is an EXPECT, because an ASSERT cannot be used in a function that returns a value.
        // Callers that need the action go on to check it with ASSERT_NE.
        EXPECT_NE(action, nullptr) << id;
        return action;
    }

    // Gives the command's dialog to act while it is open, then closes it.
    void inDialog(int id, const QString& key, const std::function<void(QDialog&)>& act)
    {
        // seen is set in the modal callback, which runs before trigger() returns because the
        // command runs its dialog modally. That is why checking seen after the trigger tells
        // whether the dialog ever opened.
        bool seen = false;
        whenModal([](QWidget* modal) { return qobject_cast<QDialog*>(modal) != nullptr; },
                  [&](QWidget& modal) {
                      seen = true;
                      auto& dialog = static_cast<QDialog&>(modal);
                      // Each dialog carries a key in objectName. Both size commands share
                      // "SIZED_CYLYNDRE", so the key alone does not tell them apart.
                      EXPECT_EQ(dialog.objectName(), key);
                      act(dialog);
                      // act may already have closed the dialog, as the about test does with its
                      // close button. accept() is sent only otherwise, so that the modal loop ends
                      // and trigger() returns.
                      if (dialog.isVisible()) {
                          dialog.accept();
                      }
                  });
        command(id)->trigger();
        EXPECT_TRUE(seen) << key.toStdString();
    }

    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        // sendEvent delivers the key synchronously to the view, so a test can check the settings
        // on the very next line. Printable keys also pass their typed text, as a real key press
        // carries it.
        QApplication::sendEvent(&view(), &press);
    }

    // Declared first, the scratch directory is set up before any window is opened and torn down
    // only after the other members.
    testing::ScratchDirectory scratch_;
    ExchangeContents exchange_;
    ViewerSettings settings_;
    // window_ is declared after settings_, so it is destroyed first and the view never outlives
    // the settings it writes to.
    std::unique_ptr<ViewerWindow> window_;
};

TEST_F(ViewerWindowTest, TheMenuHoldsEveryCommand)
{
    struct Case {
        int id;
        const char* caption;
    };
    for (const Case& c : {Case{40012, "Сохранить изображение"}, Case{40002, "Цвета"},
                          Case{40003, "Размеры внешней карты"}, Case{40028, "Размеры внутренней карты"},
                          Case{40006, "Внешняя карта"}, Case{40009, "Внутренняя карта"},
                          Case{40010, "Навигация цилиндра"}, Case{40014, "Изображение аспектов"},
                          Case{40015, "Данные карт"}, Case{40023, "1 уровень"}, Case{40024, "2 уровень"},
                          Case{40025, "3 уровень"}, Case{40026, "4 уровень"}, Case{40027, "Отменить действие"},
                          Case{40017, "Горячие клавиши"}, Case{40007, "Список аспектов"},
                          Case{40008, "Внешняя карта"}, Case{40013, "Внутренняя карта"},
                          Case{40020, "Аспекты внешней карты"}, Case{40021, "Аспекты внутренней карты"},
                          Case{40019, "Синастрические аспекты"}, Case{40011, "Выход"}, Case{40018, "О программе"}}) {
        QAction* action = command(c.id);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), c.caption) << c.id;
    }
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Tandemar"));
    EXPECT_TRUE(command(40023)->isChecked());  // the level of the settings
    // Hot keys start on; KeysUndoAndTheHotKeyOption turns them off through this same command.
    EXPECT_TRUE(command(40017)->isChecked());
    EXPECT_FALSE(command(40027)->isEnabled());  // nothing to undo yet
}

TEST_F(ViewerWindowTest, ColourDialogChoosesAndRestoresTheColours)
{
    inDialog(40002, QStringLiteral("COLORDIALOG"), [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Настройки цвета"));
        // A second poller is armed before each colour button is clicked, because the click blocks
        // in the chooser's exec. The outer poller has already stopped, so the two never compete
        // for a dialog.
        whenModal([](QWidget* modal) { return qobject_cast<QColorDialog*>(modal) != nullptr; },
                  [](QWidget& chooser) {
                      static_cast<QColorDialog&>(chooser).setCurrentColor(QColor(10, 20, 30));
                      static_cast<QColorDialog&>(chooser).accept();
                  });
        button(dialog, QStringLiteral("Фон"))->click();
        // Red in the low byte: 10 + 20 * 256 + 30 * 65536.
        EXPECT_EQ(settings_.colours.background, 0x1E140AU);
        whenModal([](QWidget* modal) { return qobject_cast<QColorDialog*>(modal) != nullptr; },
                  [](QWidget& chooser) {
                      static_cast<QColorDialog&>(chooser).setCurrentColor(QColor(1, 2, 3));
                      static_cast<QColorDialog&>(chooser).accept();
                  });
        button(dialog, QStringLiteral("Окружность 3"))->click();
        // The caption counts circles from 1 and the array from 0. Here 1 + 2 * 256 + 3 * 65536
        // gives 0x030201.
        EXPECT_EQ(settings_.colours.circles[2], 0x030201U);
        whenModal([](QWidget* modal) { return qobject_cast<QColorDialog*>(modal) != nullptr; },
                  [](QWidget& chooser) { static_cast<QColorDialog&>(chooser).reject(); });
        button(dialog, QStringLiteral("Связка планеты"))->click();  // cancelled: unchanged
        // Rejecting the chooser leaves the starting value. That value equals the default checked
        // after the restore below, so this line shows only that nothing new was written.
        EXPECT_EQ(settings_.colours.pointerLines, 0xFF0000U);

        button(dialog, QStringLiteral("Восстановить умолчания"))->click();
        // As red, green, blue: circles (0, 0, 255), (0, 255, 0), (0, 255, 255),
        // (255, 0, 0); background white; pointer lines (0, 0, 255); cusp and
        // sign lines (255, 0, 255).
        EXPECT_EQ(settings_.colours.circles, (std::array<std::uint32_t, 4>{0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF}));
        EXPECT_EQ(settings_.colours.background, 0xFFFFFFU);
        EXPECT_EQ(settings_.colours.pointerLines, 0xFF0000U);
        EXPECT_EQ(settings_.colours.cuspLines, 0xFF00FFU);
        EXPECT_EQ(settings_.colours.signLines, 0xFF00FFU);
    });
}

TEST_F(ViewerWindowTest, SizeDialogSlidersAndTheSmallestBodyRing)
{
    // The body symbol size d at the view's size and scale 1, and the ring
    // where the slider of the body ring starts: 1.1 d / (sqrt 2 sin 12 deg).
    const QImage& sun = view().images().planets[0][kPairSun];
    // For example, a 32-pixel symbol in an 800-pixel-wide view gives d = 32 * 4 / 800 = 0.16 from
    // the width. The larger of the two ratios is kept.
    const double d = std::max(sun.width() * 4.0 / view().width(), sun.height() * 4.0 / view().height());
    // acos(-1) is pi, so the sine is taken of 12 degrees in radians. With d = 0.16: 1.1 * 0.16 /
    // (1.4142 * 0.2079) ≈ 0.599.
    const double bodyRingMin = 1.1 * d / (std::sqrt(2.0) * std::sin(12.0 * std::acos(-1.0) / 180.0));
    // The minimum must stay below the default 0.7, so that the slider position after the restore,
    // checked below, lies inside 0..100.
    ASSERT_LT(bodyRingMin, 0.7);
    const auto slider = [](QDialog& dialog, int ring) {
        // Sliders ring1..ring7 drive radii[chart][0..6].
        auto* found = dialog.findChild<QSlider*>(QStringLiteral("ring%1").arg(ring));
        EXPECT_NE(found, nullptr) << ring;
        return found;
    };
    // Command 40028 sizes the inner chart, so every change lands in radii[1].
    inDialog(40028, QStringLiteral("SIZED_CYLYNDRE"), [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Размеры внутренней карты"));
        for (const char* caption : {"Первый круг", "Круг домов", "Второй круг", "Круг знаков Зодиака", "Третий круг",
                                    "Круг планет", "Четвертый круг"}) {
            EXPECT_NE(labelsOf(dialog).find(caption), std::string::npos) << caption;
        }
        // Sliders 0..100 onto 0.4..2.0; the body ring onto its minimum..2.0.
        slider(dialog, 1)->setValue(0);
        EXPECT_NEAR(settings_.radii[1][0], 0.4, 1e-12);
        slider(dialog, 3)->setValue(50);
        // 0.4 + 1.6 * 50 / 100 = 1.2.
        EXPECT_NEAR(settings_.radii[1][2], 1.2, 1e-12);
        slider(dialog, 7)->setValue(100);
        EXPECT_NEAR(settings_.radii[1][6], 2.0, 1e-12);
        slider(dialog, 6)->setValue(0);
        // The tolerance is looser because the minimum is computed through sine and square root.
        EXPECT_NEAR(settings_.radii[1][5], bodyRingMin, 1e-9);
        slider(dialog, 6)->setValue(100);
        EXPECT_NEAR(settings_.radii[1][5], 2.0, 1e-12);
        EXPECT_NEAR(settings_.radii[0][0], 1.4, 1e-12);  // the outer chart is not touched

        button(dialog, QStringLiteral("Восстановить умолчания"))->click();
        const std::array<double, 7> defaults{1.4, 1.26, 1.12, 0.98, 0.84, 0.7, 0.56};
        for (std::size_t ring = 0; ring < 7; ++ring) {
            EXPECT_NEAR(settings_.radii[1][ring], defaults[ring], 1e-12) << ring;
        }
        // The sliders follow: (1.4 - 0.4) / 1.6 of the way, and for the body
        // ring (0.7 - min) / (2 - min).
        EXPECT_NEAR(slider(dialog, 1)->value(), 62.5, 0.51);
        // With a minimum of about 0.599, this is (0.7 - 0.599) / 1.401 * 100 ≈ 7.2.
        EXPECT_NEAR(slider(dialog, 6)->value(), (0.7 - bodyRingMin) / (2.0 - bodyRingMin) * 100, 0.51);
    });
}

TEST_F(ViewerWindowTest, ShowDialogSwitchesTheFlagsOfOneChart)
{
    // Command 40009 edits the inner chart, so only show[1] may change.
    inDialog(40009, QStringLiteral("SHOWEDDIALOG2"), [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Внутренняя Карта"));
        // There is one check box per show flag.
        EXPECT_EQ(dialog.findChildren<QCheckBox*>().size(), kShowFlagsPerChart);
        button(dialog, QStringLiteral("Выключить все"))->click();
        for (int flag = 0; flag < kShowFlagsPerChart; ++flag) {
            EXPECT_FALSE(settings_.show[1][flag]) << flag;
            // The outer chart keeps its flags, which also shows that every flag starts on.
            EXPECT_TRUE(settings_.show[0][flag]) << flag;
        }
        // A check box toggles its own flag, so after "all off" this click turns the body ring back
        // on.
        button(dialog, QStringLiteral("Круг планет"))->click();
        EXPECT_TRUE(settings_.show[1][kShowBodies]);
        button(dialog, QStringLiteral("Включить все"))->click();
        for (int flag = 0; flag < kShowFlagsPerChart; ++flag) {
            EXPECT_TRUE(settings_.show[1][flag]) << flag;
        }
        button(dialog, QStringLiteral("Связка планеты с кругом"))->click();
        EXPECT_FALSE(settings_.show[1][kShowPointerLines]);
    });
}

TEST_F(ViewerWindowTest, NavigationDialogTurnsPansScalesAndSetsTheHeight)
{
    inDialog(40010, QStringLiteral("CYRCLEDDIALOG"), [&](QDialog& dialog) {
        QGroupBox* turn = nullptr;
        QGroupBox* move = nullptr;
        QGroupBox* scale = nullptr;
        QGroupBox* presets = nullptr;
        for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
            // Boxes are sorted by title. Any unrecognised title is taken as the presets box, and
            // that guess is confirmed by the title check below.
            const QString title = box->title();
            (title == QStringLiteral("ВРАЩЕНИЕ")         ? turn
             : title == QStringLiteral("НАВИГАЦИЯ")      ? move
             : title == QStringLiteral("МАСШТАБ")        ? scale
                                                         : presets) = box;
        }
        ASSERT_TRUE(turn && move && scale && presets);
        EXPECT_EQ(presets->title(), QStringLiteral("СТАНДАРТНЫЕ ПОЛОЖЕНИЯ ЦИЛИНДРА"));
        // Each turn button steps its angle by 1 from 0, in either direction, so one click back and
        // two forward end at 1.
        button(*turn, QStringLiteral("Назад"))->click();
        EXPECT_DOUBLE_EQ(settings_.angleX, -1.0);
        button(*turn, QStringLiteral("Вперед"))->click();
        button(*turn, QStringLiteral("Вперед"))->click();
        EXPECT_DOUBLE_EQ(settings_.angleX, 1.0);
        button(*turn, QStringLiteral("Вправо"))->click();
        EXPECT_DOUBLE_EQ(settings_.angleY, 1.0);
        button(*turn, QStringLiteral("Против часовой стрелки"))->click();
        EXPECT_DOUBLE_EQ(settings_.angleZ, 1.0);
        button(*turn, QStringLiteral("По часовой стрелке"))->click();
        button(*turn, QStringLiteral("По часовой стрелке"))->click();
        EXPECT_DOUBLE_EQ(settings_.angleZ, -1.0);

        button(*move, QStringLiteral("Вверх"))->click();
        button(*move, QStringLiteral("Влево"))->click();
        // Pans step by 0.1: "up" raises panY and "left" lowers panX.
        EXPECT_NEAR(settings_.panY, 0.1, 1e-12);
        EXPECT_NEAR(settings_.panX, -0.1, 1e-12);
        button(*move, QStringLiteral("По умолчанию"))->click();
        EXPECT_EQ(settings_.panX, 0.0);
        EXPECT_EQ(settings_.panY, 0.0);

        button(*scale, QStringLiteral("Увеличить цилиндр"))->click();
        // The enlarge button lowers scale by 0.05 and the reduce button raises it, so the clicks
        // give 1.0, 0.95, 1.0 and then 1.05.
        EXPECT_NEAR(settings_.scale, 0.95, 1e-12);
        button(*scale, QStringLiteral("Уменьшить цилиндр"))->click();
        button(*scale, QStringLiteral("Уменьшить цилиндр"))->click();
        EXPECT_NEAR(settings_.scale, 1.05, 1e-12);
        button(*scale, QStringLiteral("По умолчанию"))->click();
        EXPECT_EQ(settings_.scale, 1.0);
        // The height slider starts at Z = 0.8 of 2.6 and maps 0..100 onto 0..2.6.
        auto* height = dialog.findChild<QSlider*>();
        ASSERT_NE(height, nullptr);
        EXPECT_EQ(height->value(), 31);  // 0.8 / 2.6 = 30.8 %
        height->setValue(50);
        // 2.6 * 50 / 100 = 1.3.
        EXPECT_NEAR(settings_.z, 1.3, 1e-12);
        button(*scale, QStringLiteral("Установить высоту по умолчанию"))->click();
        EXPECT_DOUBLE_EQ(settings_.z, 0.8);

        struct Preset {
            const char* caption;
            double x, y, z;
        };
        for (const Preset& p : {Preset{"Вертикальное", 297, 0, 0}, Preset{"Наклонное", 297, 27, 0},
                                Preset{"Карты рядом", 0, 46, 0}, Preset{"Наложение карт", 0, 0, 0}}) {
            // Each preset sets all three angles at once, whatever they were before.
            button(*presets, QString::fromUtf8(p.caption))->click();
            EXPECT_EQ(settings_.angleX, p.x) << p.caption;
            EXPECT_EQ(settings_.angleY, p.y) << p.caption;
            EXPECT_EQ(settings_.angleZ, p.z) << p.caption;
        }
    });
    EXPECT_FALSE(command(40027)->isEnabled());  // the dialog's buttons leave no undo
}

TEST_F(ViewerWindowTest, AspectDrawingAndPanelDialogs)
{
    inDialog(40014, QStringLiteral("ASPECTSDIALOG"), [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Изображение Аспектов"));
        const auto lists = dialog.findChildren<QComboBox*>();
        // The three lists are, in order, the outer chart's aspects, the inner chart's aspects and
        // the synastric ones. Index 0 hides the aspects and index 2 draws a line and a symbol.
        ASSERT_EQ(lists.size(), 3);
        EXPECT_EQ(lists[0]->itemText(2), QStringLiteral("Линия и символ"));
        lists[0]->setCurrentIndex(2);
        lists[1]->setCurrentIndex(0);
        lists[2]->setCurrentIndex(2);
        EXPECT_EQ(settings_.privateAspects[0], kAspectLinesAndSymbols);
        EXPECT_EQ(settings_.privateAspects[1], kAspectsHidden);
        EXPECT_EQ(settings_.synastricAspects, kAspectLinesAndSymbols);
    });
    inDialog(40015, QStringLiteral("PLANETCOORDDIALOG"), [&](QDialog& dialog) {
        // The panels dialog starts with both panels on; this click turns off only the outer one.
        button(dialog, QStringLiteral("Данные внешней карты"))->click();
        EXPECT_FALSE(settings_.panels[0]);
        EXPECT_TRUE(settings_.panels[1]);
    });
}

TEST_F(ViewerWindowTest, ChartDataAndAspectListDialogs)
{
    // The inner chart's data shows the second chart's date, time and house system.
    inDialog(40013, QStringLiteral("CHARTDATADIALOG2"), [&](QDialog& dialog) {
        const std::string text = labelsOf(dialog);
        for (const char* expected : {"Внутренняя Карта", "Пара", "Местное время рождения 14:30", "15.03.1990",
                                     "Положения планет в Зодиаке", "Положения домов в Зодиаке: Плацидус"}) {
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        }
    });
    struct Case {
        int id;
        const char* key;
        const std::vector<CAspectLink>* links;
    };
    // The dialogs are compared with the card's own link lists, so the expected counts follow the
    // card rather than fixed numbers.
    const CCard& card = view().card();
    for (const Case& c : {Case{40020, "ASPECTS1DIALOG", &card.privates[0]}, Case{40021, "ASPECTS2DIALOG", &card.privates[1]},
                          Case{40019, "SINASPECTSDIALOG", &card.synastric}}) {
        // A non-empty list is required because last below is size - 1.
        ASSERT_FALSE(c.links->empty()) << c.key;
        inDialog(c.id, QString::fromUtf8(c.key), [&](QDialog& dialog) {
            auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
            ASSERT_NE(grid, nullptr);
            // Three pictures a link, 18 rows a column, column by column.
            EXPECT_EQ(dialog.findChildren<QLabel*>().size(), static_cast<qsizetype>(3 * c.links->size())) << c.key;
            EXPECT_EQ(grid->rowCount(), static_cast<int>(std::min<std::size_t>(18, c.links->size()))) << c.key;
            // Link i sits in row i % 18 of column group i / 18. Each group spans four grid
            // columns, and the symbol is in the second. For example, 20 links put the last one (i
            // = 19) at row 1, column 5.
            const std::size_t last = c.links->size() - 1;
            auto* symbol = qobject_cast<QLabel*>(
                grid->itemAtPosition(static_cast<int>(last % 18), static_cast<int>(last / 18) * 4 + 1)->widget());
            ASSERT_NE(symbol, nullptr);
            // Both images are converted to RGB32, so that a difference in pixel format alone does
            // not fail the comparison.
            EXPECT_EQ(symbol->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                      view().images().aspects[(*c.links)[last].type->symbol].convertToFormat(QImage::Format_RGB32))
                << c.key;
        });
    }
}

TEST_F(ViewerWindowTest, AboutDialogWritesToTheAuthor)
{
    std::vector<QUrl> opened;
    // Replacing openUrl makes the links record their URLs instead of starting a mail program.
    window_->openUrl = [&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    inDialog(40018, QStringLiteral("ABOUTDIALOG"), [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("О программе..."));
        const std::string text = labelsOf(dialog);
        EXPECT_NE(text.find("Tandemar\n"), std::string::npos) << text;
        EXPECT_NE(text.find("Версия 9.50"), std::string::npos) << text;
        const auto links = dialog.findChildren<QCommandLinkButton*>();
        ASSERT_EQ(links.size(), 2);
        for (QCommandLinkButton* link : links) {
            link->click();
        }
        button(dialog, QStringLiteral("Закрыть"))->click();
        // The close button hides the dialog, so inDialog skips its own accept.
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_EQ(opened.size(), 2U);
    for (const QUrl& url : opened) {
        // Both links give the same mailto URL, with the program's name as the subject.
        EXPECT_EQ(url.toString(), QStringLiteral("mailto:tandemar@example.org?subject=Tandemar"));
    }
}

TEST_F(ViewerWindowTest, TheAspectTextWindowOpensOnce)
{
    // Text windows are found among top-level widgets by title and visibility. qobject_cast gives
    // null for a widget of another type, which ASSERT_NE catches below.
    const auto textWindows = [] {
        std::vector<QPlainTextEdit*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowTitle() == QStringLiteral("Аспекты") && widget->isVisible()) {
                found.push_back(qobject_cast<QPlainTextEdit*>(widget));
            }
        }
        return found;
    };
    command(40007)->trigger();
    // The second trigger must not open a second window; only one visible window is expected.
    command(40007)->trigger();
    QApplication::processEvents();
    const auto windows = textWindows();
    ASSERT_EQ(windows.size(), 1U);
    ASSERT_NE(windows[0], nullptr);
    const QString text = windows[0]->toPlainText();
    // The text opens with the outer chart's aspects at level 1 and later holds the synastric
    // section.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Аспекты внешней карты\n\n1 Уровень\n\n"))) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Аспекты синастрической карты")));
    window_->close();  // closing the viewer closes its text window
    QApplication::processEvents();
    // Closed windows are no longer visible, so none is found.
    EXPECT_TRUE(textWindows().empty());
}

TEST_F(ViewerWindowTest, KeysUndoAndTheHotKeyOption)
{
    // With hot keys on, "+" lowers scale by 0.05, as the enlarge button does, and makes undo
    // available.
    key(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    EXPECT_NEAR(settings_.scale, 0.95, 1e-12);
    EXPECT_TRUE(command(40027)->isEnabled());
    // Backspace takes back that single step, after which undo is disabled again.
    key(Qt::Key_Backspace);
    EXPECT_EQ(settings_.scale, 1.0);
    EXPECT_FALSE(command(40027)->isEnabled());

    key(Qt::Key_Up, Qt::ControlModifier);
    key(Qt::Key_Left, Qt::ControlModifier);
    key(Qt::Key_Comma, Qt::NoModifier, QStringLiteral(","));
    // Ctrl+Up raised angleX, Ctrl+Left lowered angleY and "," raised angleZ, each by 1.
    EXPECT_EQ(settings_.angleX, 1.0);
    EXPECT_EQ(settings_.angleY, -1.0);
    EXPECT_EQ(settings_.angleZ, 1.0);
    key(Qt::Key_Up, Qt::ShiftModifier);  // the cylinder: 2.6 / 100 higher
    // 0.8 + 2.6 / 100 = 0.826.
    EXPECT_NEAR(settings_.z, 0.826, 1e-12);

    // The menu toggle flips allowHotKeys. After it, "+" is ignored, while plain arrows still pan.
    command(40017)->trigger();  // hot keys off
    EXPECT_FALSE(settings_.allowHotKeys);
    key(Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    EXPECT_EQ(settings_.scale, 1.0);
    key(Qt::Key_Left);  // the arrows still pan
    EXPECT_NEAR(settings_.panX, -0.1, 1e-12);
    command(40027)->trigger();  // the menu's undo takes the pan back
    EXPECT_EQ(settings_.panX, 0.0);
    // Undo is disabled after taking back the pan, even though the angle and height steps came
    // before it.
    EXPECT_FALSE(command(40027)->isEnabled());
}

TEST_F(ViewerWindowTest, SettingsSurviveARestart)
{
    // The level commands behave as an exclusive group, and choosing one rebuilds the view's card
    // at that level.
    command(40025)->trigger();  // 3 уровень
    EXPECT_EQ(settings_.level, 3);
    EXPECT_EQ(view().card().level, 3);
    EXPECT_TRUE(command(40025)->isChecked());
    EXPECT_FALSE(command(40023)->isChecked());
    key(Qt::Key_Down, Qt::ControlModifier);
    key(Qt::Key_Down, Qt::ControlModifier);
    key(Qt::Key_Right);
    // Ctrl+Down twice gives angleX -2, Right gives panX 0.1, and "/" raises scale to 1.05, the
    // opposite of "+".
    key(Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
    command(40017)->trigger();  // hot keys off
    inDialog(40003, QStringLiteral("SIZED_CYLYNDRE"),
             [](QDialog& dialog) { dialog.findChild<QSlider*>(QStringLiteral("ring2"))->setValue(25); });
    inDialog(40006, QStringLiteral("SHOWEDDIALOG1"),
             [](QDialog& dialog) { button(dialog, QStringLiteral("Разделители Зодиака"))->click(); });
    // A copy is kept to compare every field after the round trip, not only the ones checked one by
    // one.
    const ViewerSettings before = settings_;
    window_->close();
    // The settings file is written explicitly once the window is closed, then read back as the
    // next start reads it.
    ASSERT_TRUE(writeViewerSettingsFile(kViewerSettingsFile, settings_));

    const ViewerSettingsReading reading = readViewerSettingsFile(kViewerSettingsFile);
    ASSERT_TRUE(reading.settings) << reading.message;
    settings_ = *reading.settings;
    EXPECT_EQ(settings_.level, 3);
    EXPECT_EQ(settings_.angleX, -2.0);
    // The looser tolerance allows for values passing through text.
    EXPECT_NEAR(settings_.panX, 0.1, 1e-6);
    EXPECT_NEAR(settings_.scale, 1.05, 1e-6);
    EXPECT_NEAR(settings_.radii[0][1], 0.8, 1e-6);  // 0.4 + 1.6 / 4
    EXPECT_FALSE(settings_.show[0][kShowSignLines]);
    EXPECT_FALSE(settings_.allowHotKeys);
    // Equal texts show that every stored field came back unchanged.
    EXPECT_EQ(viewerSettingsText(settings_), viewerSettingsText(before));

    // Reopening with the settings just read must restore the menu: level 3 checked and hot keys
    // off.
    open();  // the next start
    EXPECT_TRUE(command(40025)->isChecked());
    EXPECT_FALSE(command(40023)->isChecked());
    EXPECT_FALSE(command(40017)->isChecked());
    EXPECT_EQ(view().card().level, 3);
}

TEST_F(ViewerWindowTest, TheSavedPictureIsA24BitBmp)
{
    // Any extension other than ".png" gives a BMP.
    ASSERT_TRUE(window_->savePicture(QStringLiteral("picture.bmp")));
    const std::string bytes = readFileBytes("picture.bmp").value_or("");
    // At least 29 bytes are needed to read offset 28.
    ASSERT_GT(bytes.size(), 30U);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24U);  // bits per pixel
    ASSERT_TRUE(window_->savePicture(QStringLiteral("picture.png")));
    // A PNG's signature holds "PNG" at bytes 1 to 3.
    EXPECT_EQ(readFileBytes("picture.png").value_or("").substr(1, 3), "PNG");
    // The panels passed through their picture files, which are gone again.
    EXPECT_FALSE(std::filesystem::exists("vnesh.bmp"));
    EXPECT_FALSE(std::filesystem::exists("vnut.bmp"));
}

}  // namespace
}  // namespace kelm

int main(int argc, char** argv)
{
    // QApplication must exist before any widget is made. It also removes the arguments Qt knows
    // from argc and argv before gtest parses them.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
