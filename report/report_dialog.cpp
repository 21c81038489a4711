// TfrmReport: its looks, the two file choosers and the OK action that writes the report.
#include "report/report_dialog.h"

#include "report/picture_filter.h"
#include "report/whole_file_writer.h"
#include "ui_report_dialog.h"
#include "widgets/design_fonts.h"
#include "widgets/design_palette.h"
#include "widgets/dialogs.h"
#include "widgets/guard.h"

#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QShortcut>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

const QString kExportFilter = QStringLiteral("Web pages (*.html *.htm);;All Files (*)");
const QString kCssFilter = QStringLiteral("Cascading Style Sheets (*.css);;All Files (*)");

QString FirstEntry(const QString& filter) {
    return filter.section(QStringLiteral(";;"), 0, 0);
}

// The name the save dialog starts at before any file was accepted in it: the
// title as a file name. A "/" would make it a folder.
QString ProposedFileName(QString title) {
    title.replace(QLatin1Char(' '), QLatin1Char('-'));
    title.replace(QLatin1Char('/'), QLatin1Char('-'));
    return title + QStringLiteral(".html");
}

// Keeps a one-line box on one line: a line break pasted into it becomes a
// blank, as the page writes it.
class TOneLineValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        if (input.contains(QLatin1Char('\n')) || input.contains(QLatin1Char('\r'))) {
            pos = int(std::min(tallymere::OneLine(input.left(pos)).size(), input.size()));
            input = tallymere::OneLine(input);
            pos = std::min(pos, int(input.size()));
        }
        return Acceptable;
    }
};

} // namespace

TfrmReport::TfrmReport(TDialogs& dialogs,
                       InputsReader readInputs,
                       PageOpener openPage,
                       QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmReport>()), m_dialogs(dialogs),
      m_readInputs(std::move(readInputs)), m_openPage(std::move(openPage)),
      m_exportFilter(FirstEntry(kExportFilter)), m_cssFile(QStringLiteral("default.css")),
      m_cssFilter(FirstEntry(kCssFilter)), m_imageFile(QStringLiteral("default.jpg")),
      m_imageFilter() {
    ui->setupUi(this);

    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(387, 208);
    // Where the dialog first opens; afterwards wherever the user left it.
    move(307, 311);

    tallymere::ApplyDesignPalette(this);
    setFont(tallymere::DesignFont(tallymere::DesignFace::SansSerif, 11));
    // The labels size themselves to their captions, from their designed corner.
    for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3})
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    ui->chbOpenWebpage->setAccessibleName(ui->chbOpenWebpage->text());
    auto* oneLine = new TOneLineValidator(this);
    for (QLineEdit* box : {ui->edtTitle, ui->edtCSSFile, ui->edtImage}) {
        box->setValidator(oneLine);
        // Qt cuts at 32,767 characters; the command line's --title takes any length.
        box->setMaxLength(std::numeric_limits<int>::max());
    }
    ui->edtCSSFile->setFocus();

    // The flat buttons take no focus, so their keys are the keyboard's way to
    // them; OK's also answers to the keypad's Enter.
    auto* keypadOK = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Enter), this);
    connect(keypadOK, &QShortcut::activated, ui->spbOK, &QToolButton::animateClick);

    connect(ui->spbOK, &QToolButton::clicked, this, [this] { Guarded([this] { spbOKClick(); }); });
    connect(ui->spbCancel, &QToolButton::clicked, this, [this] {
        Guarded([this] { spbCancelClick(); });
    });
    connect(ui->SpeedButton1, &QToolButton::clicked, this, [this] {
        Guarded([this] { SpeedButton1Click(); });
    });
    connect(ui->SpeedButton2, &QToolButton::clicked, this, [this] {
        Guarded([this] { SpeedButton2Click(); });
    });
}

TfrmReport::~TfrmReport() = default;

template <typename Handler> void TfrmReport::Guarded(Handler&& handler) {
    RunGuarded(m_dialogs, this, std::forward<Handler>(handler));
}

void TfrmReport::keyPressEvent(QKeyEvent* event) {
    // No default or cancel button: Enter and Escape do nothing here, which
    // QDialog would turn into accept and reject.
    QWidget::keyPressEvent(event);
}

void TfrmReport::spbOKClick() {
    if (m_exportFile.isEmpty())
        m_exportFile = ProposedFileName(ui->edtTitle->text());
    QString filter = m_exportFilter;
    // The dialog itself adds the suffix to a name typed without one, so the
    // name it returns is the file written.
    const std::optional<QString> chosen =
        m_dialogs.SaveFileName(this, m_exportFile, kExportFilter, filter, QStringLiteral("html"));
    if (!chosen) {
        // Nothing written, so nothing to open.
        reject();
        return;
    }
    const QString path = *chosen;
    m_exportFile = path;
    m_exportFilter = filter;

    WriteReport(path);
    // Closing comes after the opening, so that the browser starts (and any
    // error box appears) while the dialog is still on screen; it closes even
    // if the opening fails.
    const auto close = qScopeGuard([this] { reject(); });
    if (ui->chbOpenWebpage->isChecked())
        m_openPage(this, path);
}

void TfrmReport::WriteReport(const QString& path) {
    tallymere::ReportInputs inputs = m_readInputs();
    inputs.Title = ui->edtTitle->text();
    inputs.StylesheetBoxEmpty = ui->edtCSSFile->text().isEmpty();
    inputs.ImageBoxEmpty = ui->edtImage->text().isEmpty();
    inputs.StylesheetFileName = m_cssFile;
    inputs.PictureFileName = m_imageFile;
    const QStringList lines = tallymere::BuildReportPage(inputs);
    ui->mmoExport->setPlainText(lines.join(QLatin1Char('\n')));

    // An earlier report is replaced only once the whole page is safely
    // written; a write-protected file is refused, though its folder would
    // allow the replacement.
    if (!tallymere::WriteWholeFile(path, tallymere::EncodeReportPage(lines)))
        throw std::runtime_error(("Cannot create file " + path).toStdString());
}

void TfrmReport::spbCancelClick() {
    reject();
}

void TfrmReport::SpeedButton1Click() {
    QString filter = m_cssFilter; // kept only when a file is accepted
    if (const auto chosen = m_dialogs.OpenFileName(this, m_cssFile, kCssFilter, filter)) {
        m_cssFile = *chosen;
        m_cssFilter = filter;
        ui->edtCSSFile->setText(*chosen);
    }
}

void TfrmReport::SpeedButton2Click() {
    // Asking Qt for every picture kind loads all its image plugins: not at start-up.
    if (m_pictureFilter.isEmpty()) {
        m_pictureFilter = tallymere::LoadablePictureFilter();
        m_imageFilter = FirstEntry(m_pictureFilter);
    }
    QString filter = m_imageFilter;
    if (const auto chosen = m_dialogs.OpenFileName(this, m_imageFile, m_pictureFilter, filter)) {
        m_imageFile = *chosen;
        m_imageFilter = filter;
        ui->edtImage->setText(*chosen);
    }
}
