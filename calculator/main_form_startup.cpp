// TMainForm: the defaults and the start-up sequence.
#include "calculator/main_form.h"

#include "ui_main_form.h"
#include "widgets/decimal_separator.h"
#include "widgets/float_edit.h"
#include "widgets/guard.h"
#include "widgets/spin_edit.h"

#include <cmath>

void TMainForm::InitializeValues() {
    // Each state field first; the control then takes its value from the state.
    m_state.SampleSize = 1.0;
    m_state.Alpha = 0.05;
    ui->fleAlpha->SetValue(m_state.Alpha);
    ui->fleAlpha->SetMinValue(0.001L);
    m_state.Beta = 0.2;
    ui->fleBeta->SetValue(m_state.Beta);
    ui->fleBeta->SetMinValue(0.001L);
    m_state.Tolerance = 0.3;
    ui->fleTolerance->SetValue(m_state.Tolerance);
    ui->fleTolerance->SetMinValue(0.01L);
    ui->fleTolerance->SetMaxValue(10000);
    m_state.ResponseRate = 0.7;
    ui->speResponse->SetValue(static_cast<int>(std::nearbyint(m_state.ResponseRate * 100)));
    m_state.Mean = 1.0;
    ui->fleMean->SetValue(m_state.Mean);
    ui->fleMean->SetMinValue(-2147483648.0L);
    ui->fleMean->SetMaxValue(2147483647.0L);
    m_state.StdDev = 1.5;
    ui->fleStdDev->SetValue(m_state.StdDev);
    // The designed upper bound is 0, and a lower bound above the upper one
    // would be pulled down to it: upper first.
    ui->fleStdDev->SetMaxValue(2147483647.0L);
    ui->fleStdDev->SetMinValue(0.001L);
    m_state.Proportion = 0.5;
    ui->fleProportion->SetValue(m_state.Proportion);
    ui->fleProportion->SetMinValue(0.01L);
    ui->fleProportion->SetMaxValue(0.99L);
    m_state.PopulationSize = 10000;
    ui->spePopulationSize->SetValue(m_state.PopulationSize);
    m_state.OneTailed = false;
    m_state.CorrectExtremeProportions = true;
    m_state.StepSize = 0.01;
    // The proportions box shares the means box's place; one is shown at a time.
    ui->grbValuesProportions->move(ui->grbValuesProportions->x(), ui->grbValuesMeans->y());
}

void TMainForm::FormCreate() {
    m_state.Ready = false;
    tallymere::SetDecimalSeparator(QLatin1Char('.'));
    InitializeValues();
    DetermineTypeOfAnalysis();
    // An unreadable example is reported; start-up goes on without it.
    RunGuarded(m_dialogs, this, [this] { DetermineExample(); });
    DetermineActiveComponents();
    m_state.Ready = true;
    // A refusal (no extended precision) is shown here, once; the window opens.
    RunGuarded(m_dialogs, this, [this] { DetermineSampleSize(); });
    ui->pgcSettings->setCurrentIndex(0);
}
