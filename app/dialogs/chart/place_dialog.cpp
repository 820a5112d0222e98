/*
 * Builds the place dialog's four fields from the chart, lets the town search overwrite them, and
 * reads them back into a ChartPlace. The correction is shown in hours but kept as a fraction of a
 * day, so the constructor multiplies by 24 and readPlace divides by 24. accept closes the dialog
 * only once readPlace gives a place. askRelocatedChart runs the dialog modally and moves a copy of
 * the chart to that place.
 */
#include "app/dialogs/chart/place_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/chart/town_dialogs.h"
#include "app/dialogs/common/dialog_fields.h"
#include "app/frame/qt_text.h"
#include "astro/constants.h"
#include "platform/text_format.h"

namespace kelm {
namespace {

constexpr double kHoursPerDay = 24.0;
const NumberFieldRule kLatitudeRule{"Широта", -90, 90};
const NumberFieldRule kLongitudeRule{"Долгота", -360, 360};
// The correction is typed in hours, so it may lie from -24 to 24.
const NumberFieldRule kCorrectionRule{"Поправка (час)", -kHoursPerDay, kHoursPerDay};

QLineEdit* field(QWidget* parent, const QString& text, int maxChars)
{
    auto* line = new QLineEdit(text, parent);
    line->setMaxLength(maxChars);
    return line;
}

std::optional<double> readField(const QLineEdit* line, const NumberFieldRule& rule)
{
    return checkNumberField(utf8(line->text()), rule);
}

}  // namespace

PlaceDialog::PlaceDialog(const ChartRecord& chart, QWidget* parent, const char* key)
    : KeyedDialog(key, parent), localMoment_(chart.localJd)
{
    setWindowTitle(QStringLiteral("Место"));
    place_ = field(this, qt(chart.place), static_cast<int>(kChartTextLimit));
    latitude_ = field(this, qt(formatString("%.2f", chart.latitude)), 12);
    longitude_ = field(this, qt(formatString("%.2f", chart.longitude)), 12);
    // Example: a stored correction of 0.125 day shows as "3.000".
    correction_ = field(this, qt(formatString("%.3f", chart.gmtCorrection * kHoursPerDay)), 12);
    towns_ = new QPushButton(QStringLiteral("Города..."), this);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(place_);
    placeRow->addWidget(towns_);
    form->addRow(QStringLiteral("Место"), placeRow);
    form->addRow(QStringLiteral("Широта"), latitude_);
    form->addRow(QStringLiteral("Долгота"), longitude_);
    form->addRow(QStringLiteral("Поправка (час)"), correction_);
    layout->addLayout(form);
    layout->addWidget(addStandardButtons());

    connect(towns_, &QPushButton::clicked, this, [this] {
        // The found town's texts replace all four fields, with its correction taken at the chart's
        // local moment and true passed as withSummerTime.
        fillFromTown(this, localMoment_, true, {place_, latitude_, longitude_, correction_});
    });
}

std::optional<ChartPlace> PlaceDialog::readPlace() const
{
    const auto latitude = readField(latitude_, kLatitudeRule);
    // Each field is read only when the one before it passed, so at most one warning appears, for
    // the first wrong field.
    const auto longitude = latitude ? readField(longitude_, kLongitudeRule) : std::nullopt;
    const auto correction = longitude ? readField(correction_, kCorrectionRule) : std::nullopt;
    if (!correction) {
        return std::nullopt;
    }
    // Example: a correction typed as "-6" hours is kept as -0.25 day.
    return ChartPlace{utf8(place_->text()), *latitude, *longitude, *correction / kHoursPerDay};
}

void PlaceDialog::accept()
{
    chosen_ = readPlace();
    // On a wrong field the dialog stays open and chosen_ stays empty.
    if (chosen_) {
        KeyedDialog::accept();
    }
}

std::optional<ChartRecord> askRelocatedChart(const ChartRecord& chart, QWidget* parent)
{
    PlaceDialog dialog(chart, parent);
    if (dialog.exec() != QDialog::Accepted || !dialog.chosenPlace()) {
        return std::nullopt;
    }
    // relocateChart works on the copy, so the caller's chart keeps its own place.
    ChartRecord moved = chart;
    relocateChart(moved, *dialog.chosenPlace());
    return moved;
}

}  // namespace kelm
