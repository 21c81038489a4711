// TExploreWindow: building the window, following the calculator, and the answers for N respondents.
#include "explore/explore_window.h"

#include "engine/engine_error.h"
#include "explore/explore_answers.h"
#include "explore/explore_chart.h"
#include "ui_explore_window.h"
#include "widgets/design_palette.h"
#include "widgets/guard.h"

#include <QAbstractSpinBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLocale>
#include <QShortcut>
#include <QStandardItemModel>

#include <cmath>

namespace tallymere {

namespace {

// The caption a screen reader gives an answer label before its value.
const char* const kCaption = "caption";

// An answer's text, also in its accessible name ("Standard method: power
// 0.8007"), so that assistive technology reads the figure and not just what
// it is; the reason for an odd answer goes into the tooltip and the description.
void ShowText(QLabel* label, const QString& text, const QString& why = {}) {
    label->setText(text);
    label->setToolTip(why);
    label->setAccessibleName(label->property(kCaption).toString() + QLatin1Char(' ') + text);
    label->setAccessibleDescription(why);
}

void ShowText(QLabel* label, const ExploreAnswer& answer) {
    ShowText(label, QString::fromStdString(answer.Text), QString::fromStdString(answer.Why));
}

// An answer in its label, and its exact value for whoever needs every digit.
void ShowAnswer(QLabel* label, const ExploreAnswer& answer) {
    ShowText(label, answer);
    label->setProperty("value", answer.Value);
}

} // namespace

TExploreWindow::TExploreWindow(ExploreHandover handover, QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TExploreWindow>()),
      m_handover(std::move(handover)), m_dataFilter(QStringLiteral("CSV files (*.csv)")),
      m_chartFilter(QStringLiteral("PNG pictures (*.png)")) {
    // The calculator's own colours, whatever the desktop's theme, as its other windows.
    ApplyDesignPalette(this);
    ui->setupUi(this);
    // Numbers are read and shown with "." whatever the desktop's language, as
    // everywhere else in the program; a "," is refused, never taken for a
    // thousands separator.
    QLocale numbers = QLocale::c();
    numbers.setNumberOptions(QLocale::RejectGroupSeparator | QLocale::OmitGroupSeparator);
    for (QAbstractSpinBox* box : findChildren<QAbstractSpinBox*>())
        box->setLocale(numbers);
    m_chart = std::make_unique<TExploreChart>(ui->chvSampleSize);

    for (const ExploreAxis axis : kExploreAxes)
        ui->cbxAxis->addItem(QString::fromStdString(AxisTitle(axis)), int(axis));
    ui->grbWithRespondents->setTitle(QStringLiteral("With N respondents"));
    QFont bold = ui->lblAnalysis->font();
    bold.setBold(true);
    ui->lblAnalysis->setFont(bold);
    SetUpAccessibility();
    ConnectHandlers();
    FollowTheme();
    // Columns of answers apart by two characters, whatever the font.
    ui->layWithRespondents->setHorizontalSpacing(2 * fontMetrics().averageCharWidth());
    resize(DefaultSize());
    m_handover.OnRecompute(this, [this] { CalculatorRecomputed(); });
}

TExploreWindow::~TExploreWindow() = default;

template <typename Handler> void TExploreWindow::Guarded(Handler&& handler) {
    RunGuarded(*m_handover.Dialogs, this, std::forward<Handler>(handler));
}

void TExploreWindow::ConnectHandlers() {
    connect(
        ui->cbxAxis, &QComboBox::currentIndexChanged, this, [this] { Guarded([&] { Redraw(); }); });
    connect(ui->speRespondents, &QSpinBox::valueChanged, this, [this] {
        m_respondentsTyped = true;
        Guarded([&] { UpdateAnswers(); });
    });
    // The standard method's own inputs change its sizes, its curve and its answers.
    connect(
        ui->dsbRatio, &QDoubleSpinBox::valueChanged, this, [this] { Guarded([&] { Redraw(); }); });
    connect(ui->chbContinuityCorrection, &QCheckBox::toggled, this, [this] {
        Guarded([&] { Redraw(); });
    });
    // The survey design changes the standard sizes, curve and answers too.
    connect(ui->cbxDesign, &QComboBox::currentIndexChanged, this, [this] {
        Guarded([&] {
            AdaptSurvey();
            Redraw();
        });
    });
    const auto redraw = [this] { Guarded([&] { Redraw(); }); };
    connect(ui->dsbDesignEffect, &QDoubleSpinBox::valueChanged, this, redraw);
    connect(ui->speClusterSize, &QSpinBox::valueChanged, this, redraw);
    connect(ui->dsbIcc, &QDoubleSpinBox::valueChanged, this, redraw);
    connect(ui->dsbClusterCv, &QDoubleSpinBox::valueChanged, this, redraw);
    connect(ui->chbRelativeTolerance, &QCheckBox::toggled, this, redraw);
    connect(ui->cbxTest, &QComboBox::currentIndexChanged, this, redraw);
    connect(ui->btnCopy, &QPushButton::clicked, this, [this] { Guarded([&] { btnCopyClick(); }); });
    connect(ui->btnSaveData, &QPushButton::clicked, this, [this] {
        Guarded([&] { btnSaveDataClick(); });
    });
    connect(ui->btnSaveChart, &QPushButton::clicked, this, [this] {
        Guarded([&] { btnSaveChartClick(); });
    });
    connect(ui->btnHelp, &QPushButton::clicked, this, [this] { Guarded([&] { btnHelpClick(); }); });
    connect(ui->btnClose, &QPushButton::clicked, this, &QWidget::close);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] { Guarded([&] { btnHelpClick(); }); });
}

void TExploreWindow::SetUpAccessibility() {
    const std::pair<QLabel*, QString> answers[] = {
        {ui->lblProgramTolerance, QString::fromUtf8(kProgramToleranceCaption)},
        {ui->lblProgramPower, QString::fromUtf8(kProgramPowerCaption)},
        {ui->lblStandardTolerance, QString::fromUtf8(kStandardToleranceCaption)},
        {ui->lblStandardPower, QString::fromUtf8(kStandardPowerCaption)},
        {ui->lblGroupSizes,
         QString::fromStdString(HeadingsFor(atMeanDifference).GroupSizesCaption)},
    };
    for (const auto& [label, name] : answers) {
        label->setProperty(kCaption, name);
        ShowText(label, label->text());
    }
    ui->chbContinuityCorrection->setAccessibleName(QStringLiteral("Continuity correction"));
    ui->chbRelativeTolerance->setAccessibleName(QStringLiteral("Relative tolerance"));
    ui->btnCopy->setAccessibleName(QStringLiteral("Copy data"));
    ui->btnSaveData->setAccessibleName(QStringLiteral("Save data as CSV"));
    ui->btnSaveChart->setAccessibleName(QStringLiteral("Save chart as picture"));
    ui->btnHelp->setAccessibleName(QStringLiteral("Help"));
    ui->btnClose->setAccessibleName(QStringLiteral("Close"));
}

void TExploreWindow::CalculatorRecomputed() {
    m_stale = true;
    if (isVisible())
        Guarded([&] { Refresh(); });
}

void TExploreWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_stale)
        Guarded([&] { Refresh(); });
}

void TExploreWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_chart)
        FollowTheme();
    // Another desktop font: the texts need other room.
    if (event->type() == QEvent::FontChange && m_chart) {
        m_resized = true;
        HoldMinimumSize();
    }
}

void TExploreWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TExploreWindow::FollowTheme() {
    m_chart->SetDark(palette().color(QPalette::Window).lightness() < 128);
}

ExploreAxis TExploreWindow::CurrentAxis() const {
    return static_cast<ExploreAxis>(ui->cbxAxis->currentData().toInt());
}

StandardOptions TExploreWindow::Options() const {
    StandardOptions options;
    options.Ratio = ui->dsbRatio->value();
    options.ContinuityCorrection = ui->chbContinuityCorrection->isChecked();
    AddSurveyOptions(options);
    return options;
}

void TExploreWindow::Refresh() {
    m_stale = false;
    m_inputs = m_handover.ReadInputs();
    m_inputs.Inputs.Ready = true;
    if (m_type != m_inputs.Inputs.AnalysisType)
        AdaptToAnalysis(m_inputs.Inputs.AnalysisType);
    if (!m_respondentsTyped) {
        // Until the user types an N of their own, it is the calculator's number.
        if (const auto label = LabelSampleSize(m_inputs);
            label && *label >= 1 && *label <= ui->speRespondents->maximum()) {
            const QSignalBlocker quiet(ui->speRespondents);
            ui->speRespondents->setValue(int(*label));
        }
    }
    Redraw();
}

// Shows the inputs and answers that apply to the type of analysis; a horizontal
// axis that no longer applies gives way to the tolerance.
void TExploreWindow::AdaptToAnalysis(TAnalysisType type) {
    m_type = type;
    m_resized = true;
    const ExploreHeadings headings = HeadingsFor(type);
    auto* model = qobject_cast<QStandardItemModel*>(ui->cbxAxis->model());
    for (int i = 0; i < ui->cbxAxis->count(); ++i) {
        const auto axis = static_cast<ExploreAxis>(ui->cbxAxis->itemData(i).toInt());
        model->item(i)->setEnabled(AxisApplies(axis, type));
    }
    if (!AxisApplies(CurrentAxis(), type)) {
        const QSignalBlocker quiet(ui->cbxAxis);
        ui->cbxAxis->setCurrentIndex(ui->cbxAxis->findData(int(ExploreAxis::Tolerance)));
    }
    ui->layStandard->setRowVisible(ui->dsbRatio, headings.ShowRatio);
    ui->layStandard->setRowVisible(ui->chbContinuityCorrection, headings.ShowContinuityCorrection);
    ui->grbStandard->setTitle(QString::fromStdString(headings.StandardTitle));
    ui->lblGroupSizesTitle->setText(QString::fromStdString(headings.GroupSizesTitle));
    ui->lblGroupSizes->setProperty(kCaption, QString::fromStdString(headings.GroupSizesCaption));
    for (QWidget* power : {ui->lblPowerHeading, ui->lblProgramPower, ui->lblStandardPower})
        power->setVisible(headings.Comparison);
    ui->lblStandardMethod->setText(QString::fromStdString(headings.StandardMethodRow));
    AdaptSurvey();
}

void TExploreWindow::Redraw() {
    m_series = ComputeSeries(m_inputs, Options(), CurrentAxis());
    m_chart->Show(m_series);
    ui->lblAnalysis->setText(QString::fromStdString(m_inputs.Description));
    UpdateStandardSizes();
    UpdateAnswers();
    UpdateNotes();
    if (m_resized) {
        m_resized = false;
        HoldMinimumSize();
    }
}

void TExploreWindow::UpdateStandardSizes() {
    ShowText(ui->lblGroupSizes, StandardSizesAnswer(m_inputs, Options()));
}

void TExploreWindow::UpdateAnswers() {
    const int n = ui->speRespondents->value();
    ui->grbWithRespondents->setTitle(QString::fromStdString(RespondentsTitle(n)));
    const StandardOptions options = Options();
    ShowAnswer(ui->lblProgramTolerance, ToleranceAnswer(SizeMethod::Program, m_inputs, options, n));
    ShowAnswer(ui->lblStandardTolerance,
               ToleranceAnswer(SizeMethod::Standard, m_inputs, options, n));
    ShowAnswer(ui->lblProgramPower, PowerAnswer(SizeMethod::Program, m_inputs, options, n));
    ShowAnswer(ui->lblStandardPower, PowerAnswer(SizeMethod::Standard, m_inputs, options, n));
}

void TExploreWindow::UpdateNotes() {
    const QString before = ui->lblNote->text() + ui->lblInverseNote->text();
    ui->lblNote->setText(QString::fromStdString(ChartNote(m_series)));
    ui->lblInverseNote->setText(QString::fromStdString(InverseNote(m_inputs.Inputs.AnalysisType)));
    ui->chvSampleSize->setAccessibleDescription(ui->lblNote->text() + QLatin1Char(' ') +
                                                m_chart->Chart()->title());
    if (ui->lblNote->text() + ui->lblInverseNote->text() != before)
        m_resized = true;
}

// The layout's own minimum takes the wrapped notes as one line each, so at the
// smallest width the chart was squeezed below its minimum and cut its axis
// titles; the window is kept as tall as the notes need at that width.
void TExploreWindow::HoldMinimumSize() {
    ui->chvSampleSize->setMinimumSize(ChartMinimumSize());
    // Every layout afresh: a nested one keeps the sizes of texts it had before
    // ("Standard method" where it now says "Standard method, per group").
    for (QLayout* nested : findChildren<QLayout*>())
        nested->invalidate();
    QLayout* lay = layout();
    // The survey group's rows come and go with the analysis: every nested layout is
    // asked afresh, not only the window's own.
    for (QLayout* nested : findChildren<QLayout*>())
        nested->invalidate();
    lay->invalidate();
    const int width = lay->totalMinimumSize().width();
    const int height = lay->hasHeightForWidth() ? lay->totalHeightForWidth(width)
                                                : lay->totalMinimumSize().height();
    setMinimumSize(width, std::max(height, lay->totalMinimumSize().height()));
}

} // namespace tallymere
