// TExploreWindow: the size against one input, the answers for N respondents, the standard method.
#pragma once

#include "explore/explore_handover.h"
#include "explore/explore_series.h"

#include <QWidget>

#include <memory>
#include <optional>

class QKeyEvent;
namespace Ui {
class TExploreWindow;
}

namespace tallymere {

class TExploreChart;

// A window of its own beside the calculator, created on first use and kept
// (with its choices) when closed. It sees the calculator only through the
// handover and follows every recomputation of it while shown.
class TExploreWindow : public QWidget {
    Q_OBJECT

  public:
    TExploreWindow(ExploreHandover handover, QWidget* parent = nullptr);
    ~TExploreWindow() override;

    // The calculator recomputed: redraw now if shown, else when next shown.
    void CalculatorRecomputed();
    // Reads the calculator's inputs and redraws everything.
    void Refresh();

    const ExploreSeries& Series() const { return m_series; }

    void btnCopyClick();
    void btnSaveDataClick();
    void btnSaveChartClick();
    void btnHelpClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    template <typename Handler> void Guarded(Handler&& handler);
    void ConnectHandlers();
    void SetUpAccessibility();
    void AdaptToAnalysis(TAnalysisType type);
    void Redraw();
    void UpdateStandardSizes();
    void UpdateAnswers();
    void UpdateNotes();
    void HoldMinimumSize();
    QSize ChartMinimumSize() const;
    QSize DefaultSize() const;
    void FollowTheme();
    ExploreAxis CurrentAxis() const;
    StandardOptions Options() const;
    // The survey design group (explore_window_survey.cpp).
    void AdaptSurvey();
    void AddSurveyOptions(StandardOptions& options) const;
    void WriteData(const QString& path);
    void WriteChart(const QString& path, bool svg);

    std::unique_ptr<Ui::TExploreWindow> ui;
    ExploreHandover m_handover;
    std::unique_ptr<TExploreChart> m_chart;
    ExploreInputs m_inputs;
    ExploreSeries m_series;
    std::optional<TAnalysisType> m_type; // what the controls are set up for
    bool m_stale = true;                 // the calculator moved while hidden
    bool m_respondentsTyped = false;     // N is the user's now, not the label's
    bool m_resized = false;              // shown controls or notes changed: new minimum
    // What each file dialog starts at next time.
    QString m_dataFile;
    QString m_dataFilter;
    QString m_chartFile;
    QString m_chartFilter;
};

} // namespace tallymere
