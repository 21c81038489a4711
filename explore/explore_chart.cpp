// Builds the chart once and refills its series and axes for every sweep.
#include "explore/explore_chart.h"

#include "explore/explore_chart_text.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace tallymere {

namespace {

QList<QPointF> Points(const std::vector<double>& x, const std::vector<double>& y) {
    QList<QPointF> points;
    points.reserve(qsizetype(x.size()));
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i)
        if (!std::isnan(y[i]))
            points.append(QPointF(x[i], y[i]));
    return points;
}

// 1, 2 or 5 times a power of ten, about a fifth of the span.
double NiceStep(double span) {
    const double rough = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= rough)
            return m * power;
    return 10 * power;
}

// A round upper end for the size axis, with a little room above the curves.
double NiceTop(double largest) {
    if (!(largest > 0))
        return 10;
    const double room = largest * 1.08;
    const double step = std::pow(10.0, std::floor(std::log10(room)));
    for (const double m : {1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
        if (m * step >= room)
            return m * step;
    return 10 * step;
}

// Qt Charts lays out one tick per interval across the range, at once, each time
// either changes. Set one after the other, a wide new range met a narrow old
// interval (or the other way round) and the chart made millions of ticks. The
// ticks stay a fixed few while both change, and follow the interval only where
// it is a fair part of the range and still moves a value at the range's ends.
void SetRangeAndTicks(QValueAxis* axis, double lo, double hi, double step) {
    if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi))
        return;
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setRange(lo, hi);
    constexpr double kMostTicks = 100;
    const double far = std::max(std::abs(lo), std::abs(hi));
    if (!(step > 0 && (hi - lo) / step <= kMostTicks && far + step > far))
        return;
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setTickType(QValueAxis::TicksDynamic);
}

void ShowPoint(QScatterSeries* series, double x, double y, const QString& label) {
    series->replace(QList<QPointF>{QPointF(x, y)});
    // Literal text: the label says what the point is, not just its numbers.
    series->setPointLabelsFormat(label);
    series->setVisible(true);
}

} // namespace

TExploreChart::TExploreChart(QChartView* view)
    : m_view(view), m_chart(new QChart), m_program(new QLineSeries(m_chart)),
      m_group1(new QLineSeries(m_chart)), m_group2(new QLineSeries(m_chart)),
      m_programNow(new QScatterSeries(m_chart)), m_standardNow(new QScatterSeries(m_chart)),
      m_xLinear(new QValueAxis(m_chart)), m_xLog(new QLogValueAxis(m_chart)),
      m_y(new QValueAxis(m_chart)) {
    m_program->setObjectName(QStringLiteral("program"));
    m_group1->setObjectName(QStringLiteral("standardGroup1"));
    m_group2->setObjectName(QStringLiteral("standardGroup2"));
    m_programNow->setObjectName(QStringLiteral("programNow"));
    m_standardNow->setObjectName(QStringLiteral("standardNow"));
    m_program->setName(QString::fromUtf8(kProgramCurveName));

    for (QScatterSeries* now : {m_programNow, m_standardNow}) {
        now->setMarkerSize(11);
        now->setPointLabelsVisible(true);
        now->setPointLabelsClipping(false);
    }

    // Qt writes the ticks from a printf pattern. With 15 significant digits
    // whole values stay whole ("1000000", not "1e+06", which a whole-number
    // field refuses) and the binary noise of stepped ticks stays hidden.
    m_xLinear->setLabelFormat(QStringLiteral("%.15g"));
    m_xLog->setLabelFormat(QStringLiteral("%.15g"));
    m_xLog->setBase(10);
    m_xLog->setMinorTickCount(8);
    m_y->setLabelFormat(QStringLiteral("%.0f"));
    m_y->setTitleText(QString::fromUtf8(kSizeAxisTitle));

    m_chart->addAxis(m_xLinear, Qt::AlignBottom);
    m_chart->addAxis(m_y, Qt::AlignLeft);
    for (auto* series : std::initializer_list<QXYSeries*>{
             m_program, m_group1, m_group2, m_standardNow, m_programNow}) {
        m_chart->addSeries(series);
        series->attachAxis(m_xLinear);
        series->attachAxis(m_y);
    }
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->setMargins(QMargins(4, 4, 4, 4));

    // The view came with a chart of its own; setChart hands that one back to us.
    QChart* const designed = m_view->chart();
    m_view->setChart(m_chart);
    if (designed != m_chart)
        delete designed;
    m_view->setRenderHint(QPainter::Antialiasing);
    SetDark(false);
}

void TExploreChart::SetDark(bool dark) {
    m_dark = dark;
    // A theme resets the series' pens; ours are set again after it.
    m_chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    ApplyPens();
}

void TExploreChart::ApplyPens() {
    const QColor program = m_dark ? QColor(0x9f, 0xc5, 0xff) : QColor(0x1f, 0x4e, 0xb4);
    const QColor standard = m_dark ? QColor(0xff, 0xb8, 0x6b) : QColor(0xc0, 0x50, 0x00);
    const QColor text = m_dark ? QColor(Qt::white) : QColor(Qt::black);
    m_program->setPen(QPen(program, 2.5));
    m_group1->setPen(QPen(standard, 2.5, Qt::DashLine));
    m_group2->setPen(QPen(standard, 2, Qt::DotLine));
    m_programNow->setColor(program);
    m_programNow->setBorderColor(text);
    m_standardNow->setColor(standard);
    m_standardNow->setBorderColor(text);
    for (QScatterSeries* now : {m_programNow, m_standardNow})
        now->setPointLabelsColor(text);
}

void TExploreChart::Show(const ExploreSeries& series) {
    const bool logarithmic = AxisIsLogarithmic(series.Axis);
    if (logarithmic != m_logarithmic) {
        QAbstractAxis* from = logarithmic ? static_cast<QAbstractAxis*>(m_xLinear) : m_xLog;
        QAbstractAxis* to = logarithmic ? static_cast<QAbstractAxis*>(m_xLog) : m_xLinear;
        m_chart->removeAxis(from);
        // removeAxis hands the axis back without an owner; the chart keeps it for a later switch.
        from->setParent(m_chart);
        m_chart->addAxis(to, Qt::AlignBottom);
        for (QAbstractSeries* s : m_chart->series())
            s->attachAxis(to);
        m_logarithmic = logarithmic;
    }
    const QString axisTitle = QString::fromStdString(AxisTitle(series.Axis));
    m_chart->setTitle(QString::fromStdString(ChartTitle(series.Axis)));

    m_program->replace(Points(series.X, series.Program));
    const bool comparison = series.Comparison;
    const bool unequal = GroupsUnequal(series);
    m_group1->setVisible(comparison);
    m_group2->setVisible(unequal);
    if (comparison) {
        m_group1->setName(QString::fromStdString(Group1CurveName(unequal)));
        m_group2->setName(QString::fromUtf8(kGroup2CurveName));
        m_group1->replace(Points(series.X, series.Group1));
        m_group2->replace(unequal ? Points(series.X, series.Group2) : QList<QPointF>{});
    } else {
        m_group1->clear();
        m_group2->clear();
    }
    m_chart->legend()->setVisible(comparison);

    m_programNow->setVisible(false);
    m_standardNow->setVisible(false);
    if (series.Current) {
        const std::size_t i = *series.Current;
        const double x = series.X[i];
        if (const std::string label = ProgramPointLabel(series); !label.empty())
            ShowPoint(m_programNow, x, series.Program[i], QString::fromStdString(label));
        if (const std::string label = StandardPointLabel(series); !label.empty())
            ShowPoint(m_standardNow, x, series.Group1[i], QString::fromStdString(label));
    }
    // Only the curves shown are listed; the calculator's points are labelled in place.
    for (QLegendMarker* marker : m_chart->legend()->markers()) {
        QAbstractSeries* s = marker->series();
        marker->setVisible(s->isVisible() && s != m_programNow && s != m_standardNow);
    }

    double largest = 0;
    for (const auto* sizes : {&series.Program, &series.Group1, &series.Group2})
        for (const double v : *sizes)
            if (!std::isnan(v))
                largest = std::max(largest, v);
    const double top = NiceTop(largest);
    SetRangeAndTicks(m_y, 0, top, NiceStep(top));
    QAbstractAxis* x = m_logarithmic ? static_cast<QAbstractAxis*>(m_xLog) : m_xLinear;
    x->setTitleText(axisTitle);
    if (!series.X.empty()) {
        double lo = series.X.front();
        double hi = series.X.back();
        if (lo == hi) {
            lo = m_logarithmic ? lo / 2 : lo - 1;
            hi = m_logarithmic ? hi * 2 : hi + 1;
        }
        // Ticks at round values, whatever the ends of the range.
        if (m_logarithmic)
            x->setRange(lo, hi);
        else
            SetRangeAndTicks(m_xLinear, lo, hi, NiceStep(hi - lo));
    }
}

} // namespace tallymere
