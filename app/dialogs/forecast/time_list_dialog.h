#pragma once
// The time lists of the forecast menu beside the event searches: eclipses
// (604), the Sun's entry into a degree (801) and new and full moons (802).
// A dialog asks for the range (the saved search range InterV) and, for 801,
// the degree; the list goes to a report window whose lines open the chart of
// their moment on a double click.

#include <QDialog>

#include "forecast/time_lists.h"

class QLineEdit;

namespace kelm {

class WindowHost;

class TimeListDialog : public QDialog {
    Q_OBJECT
public:
    TimeListDialog(int command, QWidget* parent = nullptr);

    QLineEdit* range() const { return range_; }
    QLineEdit* degree() const { return degree_; }  // 801 only, else nullptr

private:
    QLineEdit* range_ = nullptr;
    QLineEdit* degree_ = nullptr;
};

// Commands 604, 801 and 802.
void runTimeListCommand(WindowHost& host, int commandId);

}  // namespace kelm
