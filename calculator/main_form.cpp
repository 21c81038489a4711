// TMainForm: building the window, its looks, and wiring every handler.
#include "calculator/main_form.h"

#include "calculator/jpeg_picture.h"

#include "engine/engine_error.h"
#include "engine/precision.h"

#include "engine/number_text.h"
#include "ui_main_form.h"
#include "widgets/design_fonts.h"
#include "widgets/design_palette.h"
#include "widgets/dialogs.h"
#include "widgets/float_edit.h"
#include "widgets/guard.h"
#include "widgets/hover_tabs.h"
#include "widgets/label_click.h"
#include "widgets/spin_button.h"
#include "widgets/spin_edit.h"
#include "widgets/stepping.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QScreen>

using tallymere::TFloatEdit;
using tallymere::TSpinButton;

namespace {

// A screen that scales by more than 1 gets the picture drawn at twice the
// size ("name@2x.jpg"), shown at the designed size with every pixel of its
// own; only one of the two files is read. Without a 2x picture the 1x one
// is enlarged.
QPixmap LoadPicture(TJpegPictureReader& reader,
                    const QString& dir,
                    const QString& name,
                    qreal devicePixelRatio) {
    const QString sharpPath = dir + name + QStringLiteral("@2x.jpg");
    if (devicePixelRatio > 1 && QFileInfo::exists(sharpPath)) {
        QImage sharp = reader.Read(sharpPath);
        if (!sharp.isNull()) {
            sharp.setDevicePixelRatio(2);
            return QPixmap::fromImage(std::move(sharp));
        }
    }
    return QPixmap::fromImage(reader.Read(dir + name + QStringLiteral(".jpg")));
}

} // namespace

// Shows the engine's messages and writes its diagnostics into the hidden labels.
class TMainForm::Listener : public tallymere::EngineListener {
  public:
    explicit Listener(TMainForm& form) : m_form(form) {}

    void ShowMessage(std::string_view message) override {
        m_form.m_dialogs.Message(&m_form,
                                 QStringLiteral("Tallymere"),
                                 QString::fromUtf8(message.data(), qsizetype(message.size())),
                                 TDialogs::Icon::None);
    }

    void PublishDiagnostics(double spread, double z, double tolerance) override {
        m_form.ui->lblVar->setText(QString::fromStdString(tallymere::FormatDiagnostic(spread)));
        m_form.ui->lblConf->setText(QString::fromStdString(tallymere::FormatDiagnostic(z)));
        m_form.ui->lblTol->setText(QString::fromStdString(tallymere::FormatDiagnostic(tolerance)));
    }

  private:
    TMainForm& m_form;
};

TMainForm::TMainForm(TDialogs& dialogs, QString programDir, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TMainForm>()), m_dialogs(dialogs),
      m_programDir(std::move(programDir)), m_listener(std::make_unique<Listener>(*this)) {
    if (!m_programDir.endsWith(QLatin1Char('/')))
        m_programDir += QLatin1Char('/');
    SetUpWindow();
    {
        // The example box's text document takes the application's font when
        // it is made and lays out its empty page at once: with the desktop's
        // font that loads a face the window never shows. The window's own
        // font stands in while the controls are made.
        const QFont desktopFont = QApplication::font();
        QApplication::setFont(font());
        ui->setupUi(this);
        QApplication::setFont(desktopFont);
    }
    SetUpLooks();

    m_meansOrProportions = new QButtonGroup(this);
    m_meansOrProportions->addButton(ui->rgrMeansOrProportionsItem0, 0);
    m_meansOrProportions->addButton(ui->rgrMeansOrProportionsItem1, 1);
    m_singleOrComparison = new QButtonGroup(this);
    m_singleOrComparison->addButton(ui->rgrSingleValueOrComparisonItem0, 0);
    m_singleOrComparison->addButton(ui->rgrSingleValueOrComparisonItem1, 1);

    // The spin fields and check boxes get their designed values before
    // their handlers are connected; the float fields after (see
    // ApplyDesignedValues), so their handlers run once while not Ready.
    ui->spePopulationSize->SetMaxValue(1000000);
    ui->spePopulationSize->SetMinValue(1);
    ui->spePopulationSize->SetValue(1000);
    ui->speResponse->SetMaxValue(100);
    ui->speResponse->SetMinValue(1);
    ui->speResponse->SetValue(70);
    ConnectHandlers();
    ConnectKeys();
    ApplyDesignedValues();
    FormCreate();
}

TMainForm::~TMainForm() = default;

// Before the controls exist, so they are built with the window's font and
// colours instead of being told of a change one by one.
void TMainForm::SetUpWindow() {
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(692, 404);

    tallymere::ApplyDesignPalette(this);
    setFont(tallymere::DesignFont(tallymere::DesignFace::SansSerif, 11));
}

void TMainForm::SetUpLooks() {
    for (QLabel* link : {ui->Label1, ui->Label2}) {
        QPalette blue = link->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        link->setPalette(blue);
        link->setAccessibleName(link->text());
    }

    ui->lblSampleSize->setFont(
        tallymere::DesignFont(tallymere::DesignFace::Black, kResultPixelSize));
    ui->lblSampleSize->setAttribute(Qt::WA_TranslucentBackground);

    tallymere::LightTabsUnderMouse(*ui->pgcSettings);

    ui->mmoExample->setFont(tallymere::DesignFont(tallymere::DesignFace::Narrow, 11));

    // A picture that cannot be read leaves its box empty; the calculator works on.
    // The highest scale of the screens, as the window is not on one yet.
    const qreal scale = devicePixelRatioF();
    TJpegPictureReader reader;
    ui->Image1->setPixmap(LoadPicture(reader, m_programDir, QStringLiteral("banner"), scale));
    ui->Image2->setPixmap(LoadPicture(reader, m_programDir, QStringLiteral("result"), scale));
    // The number is white on the result picture; without the picture it stands on the
    // window's own light surface and keeps the window's text colour.
    if (!ui->Image2->pixmap().isNull()) {
        QPalette white = ui->lblSampleSize->palette();
        white.setColor(QPalette::WindowText, Qt::white);
        ui->lblSampleSize->setPalette(white);
    }

    for (QWidget* hidden : {static_cast<QWidget*>(ui->lblVar),
                            static_cast<QWidget*>(ui->lblConf),
                            static_cast<QWidget*>(ui->lblTol),
                            static_cast<QWidget*>(ui->Label19),
                            static_cast<QWidget*>(ui->Label20),
                            static_cast<QWidget*>(ui->Label21)})
        hidden->hide();

    for (auto* button : {ui->spbAlpha,
                         ui->spbTolerance,
                         ui->spbMean,
                         ui->spbStdDev,
                         ui->spbProportion,
                         ui->spbBeta})
        button->setFocusPolicy(Qt::NoFocus);
    ui->spbAlpha->SetFocusControl(ui->fleAlpha);
    ui->spbTolerance->SetFocusControl(ui->fleTolerance);
    ui->spbMean->SetFocusControl(ui->fleMean);
    ui->spbStdDev->SetFocusControl(ui->fleStdDev);
    ui->spbProportion->SetFocusControl(ui->fleProportion);
    ui->spbBeta->SetFocusControl(ui->fleBeta);
}

void TMainForm::ApplyDesignedValues() {
    // In build order; each text change runs its handler while not Ready.
    ui->fleAlpha->SetValue(0.05L);
    ui->fleAlpha->SetMaxValue(1);
    ui->fleTolerance->SetValue(1);
    ui->fleTolerance->SetMaxValue(100);
    ui->fleMean->SetValue(1);
    ui->fleStdDev->SetValue(1);
    ui->fleBeta->SetValue(0.2L);
    ui->fleBeta->SetMaxValue(1);
    ui->fleProportion->SetValue(0.5L);
    ui->fleProportion->SetMaxValue(0.99L);
}

template <typename Handler> void TMainForm::Guarded(Handler&& handler) {
    RunGuarded(m_dialogs, this, [&] {
        try {
            // The handlers turn the fields' extended values into the state's doubles (and
            // percentages into fractions) in whatever rounding mode is in force; the
            // engine's own guard then refuses where this setting does not take.
            const tallymere::FloatingPointEnvironment environment;
            std::forward<Handler>(handler)();
        } catch (const tallymere::PrecisionRefusal&) {
            // While setting up, a precision refusal is left to start-up's
            // own computation, which shows it once.
            if (m_state.Ready)
                throw;
            ui->lblSampleSize->clear();
        }
    });
}

void TMainForm::ConnectHandlers() {
    auto onChecked = [this](QButtonGroup* group, void (TMainForm::*handler)()) {
        connect(group, &QButtonGroup::idToggled, this, [this, handler](int, bool checked) {
            if (checked)
                Guarded([&] { (this->*handler)(); });
        });
    };
    onChecked(m_meansOrProportions, &TMainForm::rgrMeansOrProportionsClick);
    onChecked(m_singleOrComparison, &TMainForm::rgrSingleValueOrComparisonClick);

    auto onChange = [this](auto* field, void (TMainForm::*handler)()) {
        connect(field, &std::remove_pointer_t<decltype(field)>::OnChange, this, [this, handler] {
            Guarded([&] { (this->*handler)(); });
        });
    };
    onChange(ui->fleAlpha, &TMainForm::fleAlphaChange);
    onChange(ui->fleBeta, &TMainForm::fleBetaChange);
    onChange(ui->fleTolerance, &TMainForm::fleToleranceChange);
    onChange(ui->fleMean, &TMainForm::fleMeanChange);
    onChange(ui->fleStdDev, &TMainForm::fleStdDevChange);
    onChange(ui->fleProportion, &TMainForm::fleProportionChange);
    onChange(ui->spePopulationSize, &TMainForm::spePopulationSizeChange);
    onChange(ui->speResponse, &TMainForm::speResponseChange);

    auto onToggle = [this](QCheckBox* box, void (TMainForm::*handler)()) {
        connect(box, &QCheckBox::toggled, this, [this, handler] {
            Guarded([&] { (this->*handler)(); });
        });
    };
    onToggle(ui->chbCorrExtremeProportions, &TMainForm::chbCorrExtremeProportionsClick);
    onToggle(ui->chbOneTailedTest, &TMainForm::chbOneTailedTestClick);
    // The three correction switches are read by DetermineSampleSize itself.
    onToggle(ui->chbCorrSmallSampleSizes, &TMainForm::DetermineSampleSize);
    onToggle(ui->chbCorrSmallPopulations, &TMainForm::DetermineSampleSize);
    onToggle(ui->chbCorrNonResponse, &TMainForm::DetermineSampleSize);

    ConnectStepping(ui->spbAlpha, ui->fleAlpha);
    ConnectStepping(ui->spbTolerance, ui->fleTolerance);
    ConnectStepping(ui->spbMean, ui->fleMean);
    ConnectStepping(ui->spbStdDev, ui->fleStdDev);
    ConnectStepping(ui->spbProportion, ui->fleProportion);
    ConnectStepping(ui->spbBeta, ui->fleBeta);

    const QString typeOfAnalysisHelp = QStringLiteral("quickhelp-8.htm");
    const QString valuesHelp = QStringLiteral("quickhelp-9.htm");
    const QString correctionsHelp = QStringLiteral("quickhelp-10.htm");
    const std::pair<QToolButton*, QString> helpButtons[] = {
        {ui->SpeedButton5, typeOfAnalysisHelp},
        {ui->SpeedButton1, valuesHelp},
        {ui->SpeedButton3, valuesHelp},
        {ui->SpeedButton2, valuesHelp},
        {ui->SpeedButton4, valuesHelp},
        {ui->SpeedButton6, correctionsHelp},
        {ui->SpeedButton7, correctionsHelp},
        {ui->SpeedButton8, correctionsHelp},
        {ui->SpeedButton9, correctionsHelp},
        {ui->SpeedButton10, correctionsHelp},
    };
    for (const auto& [button, page] : helpButtons)
        connect(button, &QToolButton::clicked, this, [this, page] {
            Guarded([&] { OpenHelpPage(page); });
        });

    tallymere::ConnectLabelClick(*ui->Label1, [this] { Guarded([&] { Label1Click(); }); });
    tallymere::ConnectLabelClick(*ui->Label2, [this] { Guarded([&] { Label2Click(); }); });

    connect(
        ui->spbReport, &QToolButton::clicked, this, [this] { Guarded([&] { spbReportClick(); }); });
    connect(ui->spbExplore, &QToolButton::clicked, this, [this] {
        Guarded([&] { spbExploreClick(); });
    });
}

void TMainForm::ConnectStepping(TSpinButton* button, TFloatEdit* field) {
    // A failed step's error box deactivates the window, which ends a held
    // button's repetition.
    connect(button, &TSpinButton::OnUpClick, this, [this, field] {
        Guarded([&] { tallymere::StepUp(*field, m_state.StepSize); });
    });
    connect(button, &TSpinButton::OnDownClick, this, [this, field] {
        Guarded([&] { tallymere::StepDown(*field, m_state.StepSize); });
    });
}

void TMainForm::showEvent(QShowEvent* event) {
    if (!m_centred) {
        m_centred = true;
        if (const QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}
