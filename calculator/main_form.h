// TMainForm: the calculator window, its state and its handlers.
#pragma once

#include "calculator/calculator_state.h"
#include "engine/engine_listener.h"
#include "engine/sample_size.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QDialog;
class QPlainTextEdit;
class QToolButton;
class TDialogs;
namespace tallymere {
class TFloatEdit;
class TSpinButton;
struct ReportInputs;
} // namespace tallymere
namespace Ui {
class TMainForm;
}

// The single window. Construction builds the controls with their designed
// values and runs the start-up (FormCreate). Handlers are split over
// main_form_controller.cpp, main_form_startup.cpp, main_form_links.cpp and
// main_form_keys.cpp.
class TMainForm : public QWidget {
    Q_OBJECT

  public:
    // programDir: where the examples and help pages are (the executable's
    // folder in production); dialogs: boxes, file dialogs, opening targets.
    TMainForm(TDialogs& dialogs, QString programDir, QWidget* parent = nullptr);
    ~TMainForm() override;

    void DetermineTypeOfAnalysis();
    void DetermineExample();
    void DetermineSampleSize();
    void DetermineActiveComponents();
    void LoadExample(QPlainTextEdit* ExampleMemo, const QString& ExampleFileName);
    void InitializeValues();
    void OpenWebPage(QWidget* Owner, const QString& Target);
    bool ValuesMean() const;
    bool ValuesDiff() const;
    void AnalysisDescription(QString& Description) const;
    // The window's part of the report, read from the controls now; throws a
    // float field's conversion error for a text that is not a number.
    tallymere::ReportInputs ReportValues();

    const TCalculatorState& State() const { return m_state; }
    TDialogs& Dialogs() const { return m_dialogs; }

    // The dialog that the "Report..." button shows modally: given, or made
    // by `make` at the first click.
    void SetReportDialog(QDialog* dialog) { m_reportDialog = dialog; }
    void SetReportDialogMaker(std::function<QDialog*()> make) {
        m_makeReportDialog = std::move(make);
    }

  signals:
    // After every call of DetermineSampleSize that got to its end.
    void SampleSizeDetermined();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Listener;

    void ApplyDesignedValues();
    void ConnectHandlers();
    void ConnectKeys();
    QToolButton* HelpButtonForFocus() const;
    void FormCreate();
    void FitResultFont();
    void SetUpWindow();
    void SetUpLooks();

    // Handlers.
    void rgrMeansOrProportionsClick();
    void rgrSingleValueOrComparisonClick();
    void fleAlphaChange();
    void fleBetaChange();
    void fleToleranceChange();
    void fleMeanChange();
    void fleStdDevChange();
    void fleProportionChange();
    void spePopulationSizeChange();
    void speResponseChange();
    void chbCorrExtremeProportionsClick();
    void chbOneTailedTestClick();
    void ConnectStepping(tallymere::TSpinButton* button, tallymere::TFloatEdit* field);
    void OpenHelpPage(const QString& page);
    void Label1Click();
    void Label2Click();
    void spbReportClick();
    void spbExploreClick();
    // The correction switches as DetermineSampleSize reads them.
    tallymere::CorrectionSwitches SwitchedOnCorrections() const;

    template <typename Handler> void Guarded(Handler&& handler);

    static constexpr int kResultPixelSize = 27;

    std::unique_ptr<Ui::TMainForm> ui;
    TCalculatorState m_state{};
    TDialogs& m_dialogs;
    QString m_programDir;
    std::unique_ptr<tallymere::EngineListener> m_listener;
    QButtonGroup* m_meansOrProportions = nullptr;
    QButtonGroup* m_singleOrComparison = nullptr;
    QDialog* m_reportDialog = nullptr;
    std::function<QDialog*()> m_makeReportDialog;
    QWidget* m_exploreWindow = nullptr;        // loaded on first use; a child window
    QList<QAbstractButton*> m_shortcutButtons; // whose keys no field may claim
    bool m_centred = false;
};
