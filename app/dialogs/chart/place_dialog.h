#pragma once
// The place dialog (key "DVGeo"): a new place for a chart whose moment stays,
// for the relocation report and the relocated charts. The user types the
// place's name, latitude, longitude and correction, or finds a town with
// "Города..." (its correction at the chart's moment).

#include <optional>

#include "app/dialogs/common/keyed_dialog.h"
#include "chart/relocation.h"

class QLineEdit;
class QPushButton;

namespace kelm {

inline constexpr const char* kPlaceDialogKey = "DVGeo";

class PlaceDialog : public KeyedDialog {
    Q_OBJECT
public:
    // Opens on the chart's own place; dialogs that ask for a place among
    // other things have keys of their own.
    explicit PlaceDialog(const ChartRecord& chart, QWidget* parent = nullptr,
                         const char* key = kPlaceDialogKey);

    QLineEdit* placeField() const { return place_; }
    QLineEdit* latitudeField() const { return latitude_; }
    QLineEdit* longitudeField() const { return longitude_; }
    QLineEdit* correctionField() const { return correction_; }
    QPushButton* townsButton() const { return towns_; }

    // The place typed; none after a warning naming the field that is wrong.
    std::optional<ChartPlace> readPlace() const;
    // The place of the accepted dialog.
    const std::optional<ChartPlace>& chosenPlace() const { return chosen_; }

    void accept() override;

private:
    // The town's correction is taken at the chart's local moment.
    double localMoment_;
    QLineEdit* place_;
    QLineEdit* latitude_;
    QLineEdit* longitude_;
    QLineEdit* correction_;
    QPushButton* towns_;
    std::optional<ChartPlace> chosen_;
};

// The dialog, modal, over a copy of the chart: the chart moved to the place
// chosen (relocateChart), none when cancelled.
std::optional<ChartRecord> askRelocatedChart(const ChartRecord& chart, QWidget* parent);

}  // namespace kelm
