// TExploreWindow: building the window, following the calculator, and the answers for N respondents.
#include "explore/explore_window.h"

#include "engine/engine_error.h"
#include "engine/inverse.h"
#include "engine/number_text.h"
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

bool IsComparison(TAnalysisType type) {
    return type == atMeanDifference || type == atProportionDifference;
}

QString Whole(double value) {
    return QString::fromStdString(FormatCeiling(value));
}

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

// An answer in its label, and its exact value for whoever needs every digit.
void ShowAnswer(QLabel* label, const QString& text, double value, const QString& why = {}) {
    ShowText(label, text, why);
    label->setProperty("value", value);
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
        {ui->lblProgramTolerance, QStringLiteral("Program's method: tolerance reached")},
        {ui->lblProgramPower, QStringLiteral("Program's method: power")},
        {ui->lblStandardTolerance, QStringLiteral("Standard method: tolerance reached")},
        {ui->lblStandardPower, QStringLiteral("Standard method: power")},
        {ui->lblGroupSizes, QStringLiteral("Standard method: group sizes")},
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
    const bool comparison = IsComparison(type);
    auto* model = qobject_cast<QStandardItemModel*>(ui->cbxAxis->model());
    for (int i = 0; i < ui->cbxAxis->count(); ++i) {
        const auto axis = static_cast<ExploreAxis>(ui->cbxAxis->itemData(i).toInt());
        model->item(i)->setEnabled(AxisApplies(axis, type));
    }
    if (!AxisApplies(CurrentAxis(), type)) {
        const QSignalBlocker quiet(ui->cbxAxis);
        ui->cbxAxis->setCurrentIndex(ui->cbxAxis->findData(int(ExploreAxis::Tolerance)));
    }
    ui->layStandard->setRowVisible(ui->dsbRatio, comparison);
    ui->layStandard->setRowVisible(ui->chbContinuityCorrection, type == atProportionDifference);
    ui->grbStandard->setTitle(comparison
                                  ? QStringLiteral("Standard method (two independent groups)")
                                  : QStringLiteral("Standard method (normal approximation)"));
    ui->lblGroupSizesTitle->setText(comparison ? QStringLiteral("Group sizes:")
                                               : QStringLiteral("Sample size:"));
    ui->lblGroupSizes->setProperty(kCaption,
                                   comparison ? QStringLiteral("Standard method: group sizes")
                                              : QStringLiteral("Standard method: sample size"));
    for (QWidget* power : {ui->lblPowerHeading, ui->lblProgramPower, ui->lblStandardPower})
        power->setVisible(comparison);
    ui->lblStandardMethod->setText(comparison ? QStringLiteral("Standard method, per group")
                                              : QStringLiteral("Standard method"));
    AdaptSurvey();
}

void TExploreWindow::Redraw() {
    m_series = ComputeSeries(m_inputs, Options(), CurrentAxis());
    m_chart->Show(m_series);
    ui->lblAnalysis->setText(m_inputs.Description);
    UpdateStandardSizes();
    UpdateAnswers();
    UpdateNotes();
    if (m_resized) {
        m_resized = false;
        HoldMinimumSize();
    }
}

void TExploreWindow::UpdateStandardSizes() {
    const StandardOptions options = Options();
    if (const char* problem = StandardInputsProblem(m_inputs.Inputs, m_inputs.Switches, options)) {
        ShowText(ui->lblGroupSizes, QStringLiteral("–"), QString::fromUtf8(problem));
        return;
    }
    const GroupSizes sizes = StandardSampleSize(m_inputs.Inputs, m_inputs.Switches, options);
    if (sizes.Groups == 2)
        ShowText(ui->lblGroupSizes,
                 Whole(sizes.Size[0]) + QStringLiteral(" + ") + Whole(sizes.Size[1]) +
                     QStringLiteral(" = ") +
                     QString::fromStdString(FormatWholeSum(sizes.Size[0], sizes.Size[1])) +
                     ClustersText(sizes));
    else
        ShowText(ui->lblGroupSizes, Whole(sizes.Size[0]) + ClustersText(sizes));
}

// Why every tolerance is reached: either these inputs need nobody at all
// (a power of 0 or an alpha of 1 gives a size of 0 at any tolerance), or the
// population caps the size however small the tolerance.
QString TExploreWindow::EveryToleranceWhy(SizeMethod method) const {
    std::optional<double> size;
    if (method == SizeMethod::Program) {
        size = LabelSampleSize(m_inputs);
    } else if (const auto groups = StandardGroupSizes(m_inputs, Options())) {
        size = std::max((*groups)[0], (*groups)[1]);
    }
    if (size && *size == 0)
        return QStringLiteral("These inputs need no respondents at any tolerance (the size is 0), "
                              "so every tolerance is reached.");
    if (size)
        return QStringLiteral("The population is reached at every tolerance.");
    return QStringLiteral("Every tolerance is reached with this many respondents.");
}

void TExploreWindow::UpdateAnswers() {
    const int n = ui->speRespondents->value();
    ui->grbWithRespondents->setTitle(QStringLiteral("With %1 respondents").arg(n));
    const StandardOptions options = Options();
    const bool comparison = IsComparison(m_inputs.Inputs.AnalysisType);

    auto tolerance = [&](SizeMethod method, QLabel* label) {
        try {
            const std::optional<double> d =
                SolveTolerance(method, m_inputs.Inputs, m_inputs.Switches, options, n);
            if (!d)
                ShowAnswer(label,
                           QStringLiteral("none"),
                           std::nan(""),
                           QStringLiteral("No tolerance gives so few respondents."));
            else if (*d == 0)
                ShowAnswer(label, QStringLiteral("any"), 0, EveryToleranceWhy(method));
            else
                // Rounded up: the tolerance shown is still reached with n respondents.
                ShowAnswer(label,
                           QString::fromStdString(
                               FormatFloat(RoundUpSignificant(*d, 6), ntGeneral, 6, 0, '.')),
                           *d);
        } catch (const EngineError& e) {
            ShowAnswer(label, QStringLiteral("–"), std::nan(""), QString::fromUtf8(e.what()));
        }
    };
    auto power = [&](SizeMethod method, QLabel* label) {
        if (!comparison) {
            ShowAnswer(label, QStringLiteral("–"), std::nan(""));
            return;
        }
        try {
            const double p = SolvePower(method, m_inputs.Inputs, m_inputs.Switches, options, n);
            ShowAnswer(label, QString::fromStdString(FormatFloat(p, ntFixed, 18, 4, '.')), p);
        } catch (const EngineError& e) {
            ShowAnswer(label, QStringLiteral("–"), std::nan(""), QString::fromUtf8(e.what()));
        }
    };
    tolerance(SizeMethod::Program, ui->lblProgramTolerance);
    tolerance(SizeMethod::Standard, ui->lblStandardTolerance);
    power(SizeMethod::Program, ui->lblProgramPower);
    power(SizeMethod::Standard, ui->lblStandardPower);
}

void TExploreWindow::UpdateNotes() {
    const bool comparison = IsComparison(m_inputs.Inputs.AnalysisType);
    QString note =
        comparison
            ? QStringLiteral("Solid line: the program's method, the number the calculator shows. "
                             "Dashed: the standard method, respondents in each of two "
                             "independent groups, as other planning tools give it.")
            : QStringLiteral("The line is the program's method: the number the calculator shows, "
                             "with the corrections that are switched on.");
    if (!m_series.Current || std::isnan(m_series.Program[*m_series.Current]))
        note += QStringLiteral(" The calculator's inputs have no size of their own to mark.");
    const QString before = ui->lblNote->text() + ui->lblInverseNote->text();
    ui->lblNote->setText(note);
    ui->lblInverseNote->setText(
        comparison ? QStringLiteral("N is the calculator's number for the program's method, and "
                                    "the size of each group (the larger one) for the standard "
                                    "method.")
                   : QStringLiteral("N is the calculator's number for both methods."));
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
