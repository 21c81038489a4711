// TExploreChart: the Qt chart of the sweep, with the calculator's own point marked.
#pragma once

#include "explore/explore_series.h"

#include <QString>

class QChart;
class QChartView;
class QLineSeries;
class QLogValueAxis;
class QScatterSeries;
class QValueAxis;

namespace tallymere {

// Owns nothing but the chart it puts into the view. Series carry object names
// ("program", "standardGroup1", "standardGroup2", "programNow",
// "standardNow") so that what is drawn can be read back.
class TExploreChart {
  public:
    explicit TExploreChart(QChartView* view);

    // Draws the sweep: sizes that cannot be computed leave their value out.
    void Show(const ExploreSeries& series);
    // The chart's own colours for a dark or a light window.
    void SetDark(bool dark);

    QChart* Chart() const { return m_chart; }

  private:
    void ApplyPens();

    QChartView* m_view;
    QChart* m_chart;
    QLineSeries* m_program;
    QLineSeries* m_group1;
    QLineSeries* m_group2;
    QScatterSeries* m_programNow;
    QScatterSeries* m_standardNow;
    QValueAxis* m_xLinear;
    QLogValueAxis* m_xLog;
    QValueAxis* m_y;
    bool m_logarithmic = false;
    bool m_dark = false;
};

} // namespace tallymere
