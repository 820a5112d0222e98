#pragma once
// The settings dialogs of the menu "Настройки" that steer what the program
// computes and draws: the bodies and points shown and used in aspects
// (MaskP, MaskA), the house system of new charts (HouseSet), the calculation
// methods (option bytes 0, 1, 2, 12), the two time-modification steps (DelT),
// the colours of the drawing (ColrPE, ColGor), the graphics options of the
// wheel (option bytes 4, 13, 14, 25..29, 49) and the status line (its place
// and AML).
//
// Each dialog shows the values as they are when it opens and changes nothing
// until OK; OK checks what was typed (a bad value gets a warning and the
// dialog stays open) and then stores the values into the process-wide
// settings. The settings file is written at close as always. The command
// runners then bring the open windows up to date where the change matters.

#include <QColor>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/dialogs/common/keyed_dialog.h"
#include "config/options.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kelm {

class WindowHost;

// The body of the planet-arc direction (option byte 5, the body's index in
// the body list: 0 the Sun .. 14 Lilith; 15 and above count as the Sun),
// chosen from the list "VAPL" of the first fifteen names of PLAN. False
// when the choice was cancelled.
bool choosePlanetArcBody(QWidget* parent);

// The frame commands the settings dialogs serve.
enum SettingsCommand : int {
    kShownBodiesCommand = 301,
    kAspectBodiesCommand = 302,
    kPlanetArcBodyCommand = 303,
    kHouseSystemCommand = 304,
    kGraphicsSettingsCommand = 305,
    kCalculationMethodsCommand = 306,
    kTimeStepCommand = 307,
    kColoursCommand = 308,
    kStatusLineSettingsCommand = 315,
    kExportProgramCommand = 316,  // export_program_dialog.h
};

// Dialog keys: each is the key of the dialog's help section.
inline constexpr const char* kPlanetArcBodyDialogKey = "DDuga";
inline constexpr const char* kBodiesDialogKey = "DPlan";
inline constexpr const char* kHouseSystemDialogKey = "DHouse";
inline constexpr const char* kCalculationMethodsDialogKey = "MetCalc";
inline constexpr const char* kTimeStepDialogKey = "DShag";
inline constexpr const char* kColoursDialogKey = "DColor";
inline constexpr const char* kGraphicsDialogKey = "Varg";
inline constexpr const char* kStatusLineDialogKey = "DStat";

// ---- The open chart windows ----------------------------------------------------

// Every chart window of the frame draws its wheel again with the present settings.
void redrawChartWindows(const WindowHost& frame);
// The windows that use the orb file (compared by the orb file name) find
// their aspects again after the file was rewritten.
void recomputeAspectsOfOrbFile(const WindowHost& frame, const std::string& orbFile);

// ---- Bodies and points (301, 302) ------------------------------------------------

// Bits of MaskP and MaskA the dialog shows; the bits above them are kept.
inline constexpr int kMaskBodyCount = 16;
inline constexpr std::int32_t kMaskPDialogBits = (1 << 19) - 1;  // bodies, lots, Vertex
inline constexpr std::int32_t kMaskADialogBits = (1 << kMaskBodyCount) - 1;

// "Выбор планет и точек гороскопа": per body 1..16 a check box "shown"
// (MaskP) and one "in aspects" (MaskA); the two lots and the Vertex line have
// the display bits 16, 17 and 18 of MaskP. Command 302 opens it with the
// aspect column in front.
class BodiesDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit BodiesDialog(int commandId = kShownBodiesCommand, QWidget* parent = nullptr);

    // Body 1..16, or the display bits 16..18 (as 17..19: lot 1, lot 2, Vertex).
    QCheckBox* shownBox(int row) const;
    QCheckBox* aspectBox(int body) const;  // body 1..16

    std::int32_t maskP() const;
    std::int32_t maskA() const;

public slots:
    void accept() override;

private:
    void updateAspectBoxes();

    std::vector<QCheckBox*> shown_;   // 19: bodies 1..16, lot 1, lot 2, Vertex
    std::vector<QCheckBox*> aspect_;  // 16: bodies 1..16
    std::int32_t originalP_;
    std::int32_t originalA_;
};

// ---- House system (304) ----------------------------------------------------------

// "Система домов": the systems of the UI list Hous1, code = position + 1.
// OK sets the house system of new charts and of the current chart, whose
// houses are computed again.
class HouseSystemDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit HouseSystemDialog(QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    int chosenSystem() const;  // 1..12; 0 when none is selected

public slots:
    void accept() override;

private:
    QListWidget* list_;
};

// ---- Calculation methods (306) ---------------------------------------------------

// "Методы вычислений": lunar node mean or true (byte 0), Black Moon mean or
// osculating (byte 1), geocentric or heliocentric (byte 2), the debug
// journal (byte 12). When OK changes how positions are computed, the current
// chart is computed again.
class CalculationMethodsDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit CalculationMethodsDialog(QWidget* parent = nullptr);

    QRadioButton* trueNodeButton() const { return trueNode_; }
    QRadioButton* meanNodeButton() const { return meanNode_; }
    QRadioButton* osculatingApogeeButton() const { return osculating_; }
    QRadioButton* meanApogeeButton() const { return meanApogee_; }
    QRadioButton* heliocentricButton() const { return heliocentric_; }
    QRadioButton* geocentricButton() const { return geocentric_; }
    QCheckBox* journalBox() const { return journal_; }
    QCheckBox* untilStationBox() const { return untilStation_; }

    // Whether OK changed a byte that the positions depend on (0, 1, 2).
    bool positionsChanged() const { return positionsChanged_; }

public slots:
    void accept() override;

private:
    QRadioButton* meanNode_;
    QRadioButton* trueNode_;
    QRadioButton* meanApogee_;
    QRadioButton* osculating_;
    QRadioButton* geocentric_;
    QRadioButton* heliocentric_;
    QCheckBox* journal_;
    QCheckBox* untilStation_;  // option byte 21: perfecting aspects end at a station
    bool positionsChanged_ = false;
};

// ---- Time-modification step (307) ------------------------------------------------

// "Шаг изменения времени": the two steps of DelT, each days, hours, minutes,
// seconds. A step of no time at all is refused (warning Shag0).
class TimeStepDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit TimeStepDialog(QWidget* parent = nullptr);

    // Step 1 or 2; part 0 days, 1 hours, 2 minutes, 3 seconds.
    QSpinBox* field(int step, int part) const;

public slots:
    void accept() override;

private:
    std::array<QSpinBox*, 8> fields_{};
};

// ---- Colours (308) ---------------------------------------------------------------

inline constexpr std::int32_t kStandardColour = -1;

// COLORREF of a colour (red in the low byte) and back.
std::int32_t colorRefOf(const QColor& colour);
QColor colourOfColorRef(std::int32_t colorRef);

// "Цвета": bodies 1..16 (ColrPE) and the drawing elements of the UI list
// ColG (ColGor), each chosen in the colour dialog or set back to the standard
// colour.
class ColoursDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit ColoursDialog(QWidget* parent = nullptr);

    // Rows 0..15 are bodies 1..16, the next ones the items of ColG.
    QListWidget* list() const { return list_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* standardButton() const { return standard_; }

    // The colour of the selected row (what "Цвет..." does after the colour
    // dialog); kStandardColour for "Стандартный".
    void setSelectedColour(std::int32_t colorRef);

    const std::array<std::int32_t, 16>& bodyColours() const { return bodies_; }
    const std::array<std::int32_t, 18>& drawingColours() const { return drawing_; }

public slots:
    // "Цвет...": the colour dialog for the selected row.
    void chooseColour();
    void setStandardColour();
    void accept() override;

private:
    std::int32_t* colourOfRow(int row);
    // The colour the wheel draws the row's element in with the colours shown
    // here: the colour chosen, or the standard one. The colour dialog starts from it.
    QColor drawnColourOfRow(int row) const;
    void showRow(int row);

    std::array<std::int32_t, 16> bodies_{};
    std::array<std::int32_t, 18> drawing_{};
    int drawingRows_ = 0;
    QListWidget* list_;
    QPushButton* choose_;
    QPushButton* standard_;
};

// ---- Graphics (305) --------------------------------------------------------------


// "Настройка графики": the wheel by signs or by houses (29; by houses also
// sets the origin 28 to the Ascendant), its origin (28) and direction (27,
// the UI list WW), aspect symbols (4), aspects to cusps (13), degree numbers
// (49), the fills of the zodiac on the screen (14), of the houses (25) and of
// the body ring (26).
class GraphicsDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit GraphicsDialog(QWidget* parent = nullptr);

    QRadioButton* bySignsButton() const { return bySigns_; }
    QRadioButton* byHousesButton() const { return byHouses_; }
    QRadioButton* fromAscendantButton() const { return fromAscendant_; }
    QRadioButton* fromAriesButton() const { return fromAries_; }
    QComboBox* directionBox() const { return direction_; }
    QCheckBox* aspectSymbolsBox() const { return aspectSymbols_; }
    QCheckBox* aspectsToCuspsBox() const { return aspectsToCusps_; }
    QCheckBox* degreeNumbersBox() const { return degreeNumbers_; }
    QCheckBox* bodyRingFillBox() const { return bodyRingFill_; }
    // Option byte 15: every chart window shows the table of its aspects.
    QCheckBox* aspectTableBox() const { return aspectTable_; }
    QCheckBox* fixedStarsBox() const { return fixedStars_; }
    // Option byte 22: the font of the text windows, an item of the UI list Shr.
    QComboBox* textFontBox() const { return textFont_; }
    QComboBox* zodiacFillBox() const { return zodiacFill_; }
    QComboBox* houseFillBox() const { return houseFill_; }

public slots:
    void accept() override;

private:
    void updateOrigin();

    QRadioButton* bySigns_;
    QRadioButton* byHouses_;
    QRadioButton* fromAscendant_;
    QRadioButton* fromAries_;
    QComboBox* direction_;
    QCheckBox* aspectSymbols_;
    QCheckBox* aspectsToCusps_;
    QCheckBox* degreeNumbers_;
    QCheckBox* bodyRingFill_;
    QCheckBox* aspectTable_;
    QCheckBox* fixedStars_;
    QComboBox* zodiacFill_;
    QComboBox* houseFill_;
    QComboBox* textFont_;
};

// ---- Status line (315) -----------------------------------------------------------

// "Строка состояния": the place of the status line (town, latitude and
// longitude in degrees.minutes, correction in hours, UT minus local time;
// "Города..." fills them from the town reference) and the refresh period AML
// in seconds (0: no live status line).
class StatusLineDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit StatusLineDialog(QWidget* parent = nullptr);

    QLineEdit* placeField() const { return place_; }
    QLineEdit* latitudeField() const { return latitude_; }
    QLineEdit* longitudeField() const { return longitude_; }
    QLineEdit* correctionField() const { return correction_; }
    QSpinBox* periodField() const { return period_; }
    QPushButton* townButton() const { return town_; }
    // Option byte 38 (inverted): whether the frame has a status line, from
    // the next start on.
    QCheckBox* shownBox() const { return shown_; }

public slots:
    // "Города...": the town search at the present moment.
    void findPlace();
    void accept() override;

private:
    QLineEdit* place_;
    QLineEdit* latitude_;
    QLineEdit* longitude_;
    QLineEdit* correction_;
    QSpinBox* period_;
    QPushButton* town_;
    QCheckBox* shown_;
};

// ---- The commands ----------------------------------------------------------------

// Shows the dialog of the command modally; after OK the open windows are
// brought up to date. False for an id that is not a settings command.
bool runSettingsCommand(WindowHost& frame, int commandId);

}  // namespace kelm
