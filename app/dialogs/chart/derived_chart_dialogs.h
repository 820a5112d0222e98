#pragma once
// The dialogs of the charts a chart window makes from its charts: the
// composite and average ("DVKomp"), the harmonic ("Garmon"), the thematic
// chart ("DTemat"), the Ascendant on a degree ("SmAsc") and the returns
// ("DVozvr"). Each reads its answer into a plain value; the window computes.

#include <optional>

#include "app/dialogs/chart/place_dialog.h"
#include "app/dialogs/common/keyed_dialog.h"
#include "chart/relocation.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace kelm {

inline constexpr const char* kPairChartDialogKey = "DVKomp";
inline constexpr const char* kHarmonicDialogKey = "Garmon";
inline constexpr const char* kThematicDialogKey = "DTemat";
inline constexpr const char* kSetAscendantDialogKey = "SmAsc";
inline constexpr const char* kReturnDialogKey = "DVozvr";

// Option bytes of the dialogs: the two bodies last chosen for the thematic
// chart (index into PLAN) and the harmonic dialog's house check box.
inline constexpr std::size_t kOptThematicBodyA = 17;
inline constexpr std::size_t kOptThematicBodyB = 18;
inline constexpr std::size_t kOptHarmonicHouses = 58;

// "DVKomp": the middle place of the two charts (checked at the start) or a
// place typed or found with "Города...".
class PairChartDialog : public PlaceDialog {
    Q_OBJECT
public:
    PairChartDialog(const ChartRecord& first, bool composite, QWidget* parent = nullptr);
    QCheckBox* middlePlaceBox() const { return middle_; }
    // None: the middle place.
    std::optional<ChartPlace> place() const { return place_; }
    void accept() override;

private:
    QCheckBox* middle_;
    std::optional<ChartPlace> place_;
};

// "Garmon": the harmonic number (empty or 0: 2) and the house check box,
// kept in option byte 58 when accepted.
class HarmonicDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit HarmonicDialog(QWidget* parent = nullptr);
    QLineEdit* numberField() const { return number_; }
    QCheckBox* housesBox() const { return houses_; }
    int harmonic() const;
    bool keepHouses() const;
    void accept() override;

private:
    QLineEdit* number_;
    QCheckBox* houses_;
};

// "DTemat": bodies A and B from the list PLAN (option bytes 17 and 18) and
// the three choices.
class ThematicDialog : public KeyedDialog {
    Q_OBJECT
public:
    explicit ThematicDialog(QWidget* parent = nullptr);
    QListWidget* firstList() const { return first_; }
    QListWidget* secondList() const { return second_; }
    QRadioButton* choiceButton(int choice) const;
    int bodyA() const;  // 1..16
    int bodyB() const;
    int choice() const;
    void accept() override;

private:
    QListWidget* first_;
    QListWidget* second_;
    QButtonGroup* choices_;
};

// "SmAsc": a sign of ZOD and degrees, minutes, seconds; in a pair window also
// which chart (1 the outer, 2 the inner).
class SetAscendantDialog : public KeyedDialog {
    Q_OBJECT
public:
    SetAscendantDialog(double ascendant, bool pair, QWidget* parent = nullptr);
    QComboBox* signBox() const { return sign_; }
    QSpinBox* degreesBox() const { return degrees_; }
    QSpinBox* minutesBox() const { return minutes_; }
    QSpinBox* secondsBox() const { return seconds_; }
    QRadioButton* secondChartButton() const { return secondChart_; }
    double target() const;  // degrees
    int chartNumber() const;

private:
    QComboBox* sign_;
    QSpinBox* degrees_;
    QSpinBox* minutes_;
    QSpinBox* seconds_;
    QRadioButton* secondChart_ = nullptr;
};

// What the returns dialog asks for.
struct ReturnRequest {
    int kind = 100;
    double fromLocalJd = 0.0;  // the date typed, local time
    double point = 0.0;        // degrees.minutes, the Sun on a point
    std::optional<ChartPlace> place;  // none: the birth place
};

// "DVozvr": the return kind (TSL), the date to start from (for the solar
// return its year, for the monthly one its month), the point of the Sun on a
// point, and the place: the birth place, another place (the place dialog
// with the town search) or the place of residence.
class ReturnDialog : public KeyedDialog {
    Q_OBJECT
public:
    ReturnDialog(const ChartRecord& natal, double presentLocalJd, const ChartRecord& residence,
                 QWidget* parent = nullptr);
    QListWidget* kindList() const { return kinds_; }
    QLineEdit* dateField() const { return date_; }
    QLineEdit* pointField() const { return point_; }
    QRadioButton* placeButton(int which) const;  // 0 birth, 1 another, 2 residence
    // The place of "another place", as the place dialog would give it.
    void setOtherPlace(const ChartPlace& place);
    const ReturnRequest& request() const { return request_; }
    void accept() override;

    // The return kinds offered, in the order of the list.
    static const std::vector<int>& offeredKinds();

private:
    void chooseOtherPlace();

    ChartRecord natal_;
    ChartRecord residence_;
    QListWidget* kinds_;
    QLineEdit* date_;
    QLineEdit* point_;
    QButtonGroup* places_;
    QLabel* otherPlaceLabel_;
    std::optional<ChartPlace> otherPlace_;
    ReturnRequest request_;
};

}  // namespace kelm
