/*
 * A label driven by timer_. restartTimer reads the status-line seconds from the settings, then
 * either stops the timer and clears the text or starts it and refreshes at once. Each tick
 * rebuilds the present chart and shows its text with the Moon's coming events.
 */
#include "app/frame/status_line.h"

#include <QMouseEvent>

#include "app/frame/qt_text.h"
#include "app/frame/status_text.h"
#include "config/settings.h"

namespace kelm {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    connect(&timer_, &QTimer::timeout, this, &StatusLine::refresh);
}

void StatusLine::restartTimer()
{
    const int seconds = programSettings().statusLineSeconds;
    if (seconds <= 0) {
        timer_.stop();
        clear();
        return;
    }
    // E.g. 5 seconds gives a 5000 ms period.
    timer_.start(seconds * 1000);
    refresh();  // the text from the start, not only after the first period
}

void StatusLine::refresh()
{
    // refresh is also called directly, so it checks the setting itself.
    if (programSettings().statusLineSeconds <= 0) {
        return;
    }
    const ChartRecord chart = computeStatusLineChart();
    setText(qt(statusText(chart) + moonEventsText(moonEvents_.ahead(chart, chart.utJd), chart.gmtCorrection)));
}

void StatusLine::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit clicked();
    }
    QLabel::mousePressEvent(event);
}

}  // namespace kelm
