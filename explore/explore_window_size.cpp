// TExploreWindow: its sizes, taken from the fonts its texts are drawn in rather than from fixed
// pixels.
#include "explore/explore_window.h"

#include "explore/explore_chart.h"
#include "ui_explore_window.h"

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QChart>
#include <QFontMetrics>
#include <QLegend>
#include <QLegendMarker>

#include <algorithm>

namespace tallymere {

// The chart keeps its texts whole down to this size: the vertical axis title
// runs along the plot's height, the legend stands on one line, and the title,
// tick labels, axis title and legend are stacked above and below the plot.
QSize TExploreWindow::ChartMinimumSize() const {
    const QChart* chart = m_chart->Chart();
    const QAbstractAxis* x = chart->axes(Qt::Horizontal).value(0);
    const QAbstractAxis* y = chart->axes(Qt::Vertical).value(0);
    if (!x || !y)
        return {};
    const QFontMetrics title(chart->titleFont());
    const QFontMetrics ticks(y->labelsFont());
    const QFontMetrics axisTitle(y->titleFont());
    const QFontMetrics legend(chart->legend()->font());
    // The chart's margins and the gaps between its parts.
    const int spare = 3 * ticks.height();

    // The curves shown are listed (the calculator's points are labelled in
    // place); the markers themselves follow only once the chart lays itself out.
    int legendWidth = 0;
    if (chart->legend()->isVisible())
        for (QLegendMarker* marker : chart->legend()->markers())
            if (marker->series()->isVisible() &&
                marker->series()->type() != QAbstractSeries::SeriesTypeScatter)
                // The label, its colour box and the gap to the next one.
                legendWidth +=
                    legend.horizontalAdvance(marker->series()->name()) + 3 * legend.height();
    const int plotWidth =
        std::max(2 * axisTitle.horizontalAdvance(x->titleText()), 24 * ticks.averageCharWidth());
    const int leftOfPlot = axisTitle.height() + ticks.horizontalAdvance(QStringLiteral("0000000"));
    const int width = std::max(legendWidth, leftOfPlot + plotWidth) + spare;

    const int plotHeight = axisTitle.horizontalAdvance(y->titleText()) + ticks.height();
    const int legendHeight = chart->legend()->isVisible() ? 2 * legend.height() : 0;
    const int height =
        title.height() + plotHeight + ticks.height() + axisTitle.height() + legendHeight + spare;
    return {width, height};
}

// What the window opens at: room for a chart well above its smallest, in
// proportion to the desktop's font.
QSize TExploreWindow::DefaultSize() const {
    const QFontMetrics text(font());
    return QSize(130 * text.averageCharWidth(), 44 * text.height());
}

} // namespace tallymere
