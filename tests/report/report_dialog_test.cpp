// Tests of the report dialog: writing, failing, keeping its settings, its keys and file choosers.
#include "report/picture_filter.h"
#include "report/report_dialog.h"
#include "report/whole_file_writer.h"

#include "failing_targets.h"
#include "fake_dialogs.h"
#include "test_files.h"
#include "widgets/conversion_error.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

#include <future>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

using tallymere::ReportInputs;

namespace {

// Filter entries are parted by ";;", and writesPage expects the first one to be preselected in the
// save dialog. Changing that entry here means changing the text compared there too.
const QString kExportFilter = QStringLiteral("Web pages (*.html *.htm);;All Files (*)");
const QString kCssFilter = QStringLiteral("Cascading Style Sheets (*.css);;All Files (*)");

// A FakeDialogs whose user also picks a filter entry in an accepted dialog.
class Dialogs : public FakeDialogs {
  public:
    QString chosenFilter; // empty: the user leaves the filter as it was

    // The base call runs first and gets the filter the dialog passed in, so the record keeps the
    // preselected entry. Only then does Choose overwrite selectedFilter, as a real chooser does
    // through its reference.
    std::optional<QString> SaveFileName(QWidget* owner,
                                        const QString& fileName,
                                        const QString& filter,
                                        QString& selectedFilter,
                                        const QString& defaultSuffix) override {
        return Choose(
            FakeDialogs::SaveFileName(owner, fileName, filter, selectedFilter, defaultSuffix),
            selectedFilter);
    }
    std::optional<QString> OpenFileName(QWidget* owner,
                                        const QString& fileName,
                                        const QString& filter,
                                        QString& selectedFilter) override {
        return Choose(FakeDialogs::OpenFileName(owner, fileName, filter, selectedFilter),
                      selectedFilter);
    }

  private:
    // A cancelled dialog gives no answer and leaves selectedFilter as it was, so chosenFilter may
    // stay set across a cancel without effect. The answer itself passes through unchanged.
    std::optional<QString> Choose(std::optional<QString> answer, QString& selectedFilter) const {
        if (answer && !chosenFilter.isEmpty())
            selectedFilter = chosenFilter;
        return answer;
    }
};

// What the calculator window hands over: a comparison of two means, so
// every group of the page has values in it.
ReportInputs WindowValues() {
    // The title, the two file names and the two box-empty flags stay at their defaults here,
    // because they belong to the dialog and not to the window. Expected fills them in before it
    // builds a page to compare with.
    ReportInputs in;
    in.SampleSizeText = QStringLiteral("193");
    in.AnalysisDescription = QStringLiteral("Detecting differences between two means or totals");
    in.Alpha = 0.05L;
    in.Tolerance = 0.3L;
    in.Mean = 1;
    in.StdDev = 1.5L;
    in.Beta = 0.2L;
    in.PopulationSize = 10000;
    in.ResponseRate = 70;
    in.CorrSmallSampleSizes = true;
    in.CorrSmallPopulations = true;
    in.ValuesMean = true;
    in.ValuesDiff = true;
    in.MakerSiteUrl = QStringLiteral("https://tallymere.example.org");
    return in;
}

} // namespace

// Runs a real TfrmReport against fake file choosers and message boxes, with lambdas standing in
// for the calculator window and the web page opener. A test calls Start, changes boxes or
// windowValues, and presses OK or another button. It then compares the file on disk, the recorded
// dialogs and openings with what it expects. Pages are compared with the output of the page
// builder itself, so these tests check what the dialog passes on and writes, not whether the
// builder's text is right.
class ReportDialogTest : public QObject {
    Q_OBJECT

  private:
    // A snapshot taken while the opener is being called. Later checks on the dialog or the disk
    // could not tell whether the page was there, and the dialog still showing, at that moment.
    struct Opening {
        QWidget* owner;
        QString path;
        bool dialogShown;
        bool fileThere;
    };

    // The dialog works with *dialogs, so it is declared last of these three and is destroyed
    // first. Start and cleanup keep the same order by resetting it before the others.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Dialogs> dialogs;
    std::unique_ptr<TfrmReport> dialog;
    // Read anew at each accepted OK, and by Expected at each call. A test that changes it between
    // two presses must compare the first page before the change.
    ReportInputs windowValues;
    QString readError; // when set, reading the window fails on a field with this text
    // Counts attempts, failed ones included. cancelledSave needs it to prove that the window isn't
    // read before a file has been accepted.
    int reads = 0;
    QList<Opening> openings;

    // Each data row calls this itself and gets a new folder, new records and a new dialog. The old
    // dialog has to go before the fakes it was built on are replaced.
    void Start() {
        dialog.reset();
        dir = std::make_unique<QTemporaryDir>();
        dialogs = std::make_unique<Dialogs>();
        windowValues = WindowValues();
        readError.clear();
        reads = 0;
        openings.clear();
        dialog = std::make_unique<TfrmReport>(
            *dialogs,
            [this] {
                // Counted before the throw, so a read that fails is counted as well.
                ++reads;
                if (!readError.isEmpty())
                    throw tallymere::ConversionError(readError);
                return windowValues;
            },
            [this](QWidget* owner, const QString& path) {
                // The dialog pointer is looked up when the page is opened, not when the lambda is
                // made, so it may be captured before the dialog exists.
                openings.append({owner, path, dialog->isVisible(), QFile::exists(path)});
            });
        Show();
    }
    // As "Report..." shows it, without waiting in a modal loop.
    void Show() {
        // open() returns at once, which lets the test go on and press keys. Waiting for the window
        // to become active matters because the focus widget is only meaningful in an active
        // window. A failed QVERIFY here leaves only Show, not the calling test.
        dialog->open();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    }
    // Never returns null, since qFatal ends the whole run when a control is missing or has another
    // type. Callers can therefore use the result without a check.
    template <typename T> T* Get(const char* name) {
        T* w = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // The click runs the button's whole action before it returns, choosers and writing included,
    // so results can be checked on the next line. Any answer must be queued beforehand.
    void Click(const char* button) { Get<QToolButton>(button)->click(); }
    QString Path(const QString& name) const { return dir->filePath(name); }
    // Presses OK and accepts the save dialog with answer (nothing: cancel).
    void PressOK(const std::optional<QString>& answer) {
        // Queued before the click because the save dialog asks for its answer while the click is
        // running.
        dialogs->fileAnswers.push_back(answer);
        Click("spbOK");
    }
    // The bytes the dialog should write, as the page builder makes them
    // from the window's values and the dialog's settings.
    QByteArray Expected(const QString& title = QStringLiteral("Sample Size Calculation"),
                        const QString& css = QStringLiteral("default.css"),
                        const QString& image = QStringLiteral("default.jpg"),
                        bool cssBoxEmpty = false,
                        bool imageBoxEmpty = false) const {
        ReportInputs in = windowValues;
        in.Title = title;
        in.StylesheetFileName = css;
        in.PictureFileName = image;
        in.StylesheetBoxEmpty = cssBoxEmpty;
        in.ImageBoxEmpty = imageBoxEmpty;
        return tallymere::EncodeReportPage(tallymere::BuildReportPage(in));
    }
    // Types through key events, as a user would, instead of calling setText. Selecting everything
    // first makes the new text replace the old.
    void SetText(const char* box, const QString& text) {
        auto* edit = Get<QLineEdit>(box);
        edit->setFocus();
        edit->selectAll();
        // Typing an empty string would send no key and leave the selected text standing, so an
        // empty box takes a Delete.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

  private slots:
    // Qt Test finds this slot by its name and calls it after each test function and each data row,
    // also after a failure or a skip. The dialog goes first, then the folder with the files in it.
    void cleanup() {
        dialog.reset();
        dir.reset();
    }

    void designedState();
    void tabOrder();
    void writesPage();
    // Qt Test pairs a slot with its "_data" partner by name and runs the test once for each row.
    // Renaming one without the other leaves the test without its rows.
    void firstProposal_data();
    void firstProposal();
    void writesTheChosenName_data();
    void writesTheChosenName();
    void secondOkProposesFirstPath();
    void cancelledSave();
    void unwritableTarget_data();
    void unwritableTarget();
    void failedWriteKeepsEarlierReport_data();
    void failedWriteKeepsEarlierReport();
    void writesInPlace_data();
    void writesInPlace();
    void replacementKeepsPermissions();
    void pastedLineBreaks_data();
    void pastedLineBreaks();
    void notANumber();
    void keepsSettings_data();
    void keepsSettings();
    void keysDoNothing_data();
    void keysDoNothing();
    void buttonKeys_data();
    void buttonKeys();
    void buttonKeysTold_data();
    void buttonKeysTold();
    void browseButtons_data();
    void browseButtons();
    void boxes_data();
    void boxes();
    void openAfterGenerating_data();
    void openAfterGenerating();
    void pictureFilter_data();
    void pictureFilter();
};

void ReportDialogTest::designedState() {
    Start();
    QCOMPARE(dialog->objectName(), QStringLiteral("frmReport"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Report sample size"));
    QCOMPARE(dialog->size(), QSize(387, 208));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->pos(), QPoint(307, 311));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(Get<QLineEdit>("edtTitle")->text(), QStringLiteral("Sample Size Calculation"));
    QCOMPARE(Get<QLineEdit>("edtCSSFile")->text(), QStringLiteral("default.css"));
    QCOMPARE(Get<QLineEdit>("edtImage")->text(), QStringLiteral("default.jpg"));
    QVERIFY(Get<QCheckBox>("chbOpenWebpage")->isChecked());
    // isHidden tells that the control itself was hidden, whatever its parent does. Its text
    // "Memo1" stays until an OK fills it, which cancelledSave relies on.
    QVERIFY(Get<QPlainTextEdit>("mmoExport")->isHidden());
    QCOMPARE(Get<QPlainTextEdit>("mmoExport")->toPlainText(), QStringLiteral("Memo1"));
    // Without focus of their own, the buttons leave the focus in the box the user was in, and Tab
    // passes them by. tabOrder and buttonKeys depend on this.
    for (const char* button : {"spbOK", "spbCancel", "SpeedButton1", "SpeedButton2"})
        QCOMPARE(Get<QToolButton>(button)->focusPolicy(), Qt::NoFocus);
    // Runs over every line edit found, so a box added later must get an accessible name too. The
    // message names the box that lacks one.
    for (auto* edit : dialog->findChildren<QLineEdit*>())
        QVERIFY2(!edit->accessibleName().isEmpty(), qPrintable(edit->objectName()));
    QCOMPARE(Get<QLineEdit>("edtCSSFile")->accessibleName(), QStringLiteral("Stylesheet"));
}

void ReportDialogTest::tabOrder() {
    Start();
    // The first control stands at the end again to prove that Tab goes round: four steps lead from
    // the stylesheet box back to it.
    const char* const order[] = {
        "edtCSSFile", "chbOpenWebpage", "edtImage", "edtTitle", "edtCSSFile"};
    QCOMPARE(QApplication::focusWidget(), Get<QWidget>(order[0]));
    for (const char* next : order) {
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

// Follows one plain OK from the chooser to the file, then checks what the chooser was given.
void ReportDialogTest::writesPage() {
    Start();
    PressOK(Path(QStringLiteral("report.html")));
    QCOMPARE(ReadBytes(Path(QStringLiteral("report.html"))), Expected());
    QVERIFY(dialogs->boxes.isEmpty());
    QVERIFY(!dialog->isVisible());
    // A written report ends with Rejected as well, just like a cancel, so the result can't be used
    // to tell whether a page was made.
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(dialogs->fileDialogs.size(), 1);
    QVERIFY(dialogs->fileDialogs[0].save);
    QCOMPARE(dialogs->fileDialogs[0].owner, dialog.get());
    QCOMPARE(dialogs->fileDialogs[0].filter, kExportFilter);
    QCOMPARE(dialogs->fileDialogs[0].selectedFilter, QStringLiteral("Web pages (*.html *.htm)"));
    // The hidden buffer holds the page's lines until the next OK.
    QString buffer = Get<QPlainTextEdit>("mmoExport")->toPlainText() + QLatin1Char('\n');
    // The text box parts lines with a bare line feed and has none after the last line. Adding one
    // and widening each gives the file's form: "a\nb" becomes "a\r\nb\r\n".
    QCOMPARE(buffer.replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toLatin1(), Expected());
}

void ReportDialogTest::firstProposal_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("proposed");
    // clang-format off
    QTest::newRow("designed") << "Sample Size Calculation" << "Sample-Size-Calculation.html";
    // An empty title leaves only the extension. Nothing is put in its place.
    QTest::newRow("empty")    << ""                        << ".html";
    // Each blank turns into a hyphen of its own, neither trimmed nor merged, so two blanks give
    // two hyphens.
    QTest::newRow("blanks")   << "  "                      << "--.html";
    // A slash becomes a hyphen like a blank does, as it would otherwise make "Survey 2024" a
    // folder in the proposed path.
    QTest::newRow("slash")    << "Survey 2024/25"          << "Survey-2024-25.html";
    // clang-format on
}

void ReportDialogTest::firstProposal() {
    QFETCH(QString, title);
    QFETCH(QString, proposed);
    Start();
    SetText("edtTitle", title);
    // Cancelling is enough here, since the proposal is recorded when the dialog asks.
    PressOK(std::nullopt);
    QCOMPARE(dialogs->fileDialogs.size(), 1);
    QCOMPARE(dialogs->fileDialogs[0].fileName, proposed);
}

void ReportDialogTest::writesTheChosenName_data() {
    QTest::addColumn<QString>("chosen");
    // clang-format off
    QTest::newRow("no_extension")    << "report";
    QTest::newRow("htm")             << "report.htm";
    QTest::newRow("other_extension") << "report.txt";
    // The only dot is in the folder's name, so a search for an extension over the whole path would
    // be misled by it.
    QTest::newRow("dot_in_folder")   << "a.d/report";
    // clang-format on
}

// The save dialog adds ".html" to a name typed without an extension, so what
// it asked about is what it returns; the dialog writes exactly that file and
// never another one beside it.
void ReportDialogTest::writesTheChosenName() {
    QFETCH(QString, chosen);
    Start();
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("a.d")));
    // The file that would be hit if ".html" were added after the dialog has answered: for "report"
    // it is "report.html", for "report.txt" it is "report.txt.html". Its content must survive the
    // press.
    const QString other = Path(chosen + ".html");
    QVERIFY(tallymere::WriteWholeFile(other, "other"));
    PressOK(Path(chosen));
    // The extension is passed on for the chooser to add. The fake hands back the queued name as it
    // is, so the file without an extension shows that the report dialog adds nothing itself.
    QCOMPARE(dialogs->fileDialogs[0].defaultSuffix, QStringLiteral("html"));
    QCOMPARE(ReadBytes(Path(chosen)), Expected());
    QCOMPARE(ReadBytes(other), QByteArray("other"));
    QCOMPARE(openings.size(), 1);
    QCOMPARE(openings[0].path, Path(chosen));
    // The next save dialog starts at the file as written.
    Show();
    PressOK(std::nullopt);
    QCOMPARE(dialogs->fileDialogs.last().fileName, Path(chosen));
}

void ReportDialogTest::secondOkProposesFirstPath() {
    Start();
    const QString path = Path(QStringLiteral("report.html"));
    // The user switches to the second entry once, and the next save dialog must come up with that
    // entry preselected.
    dialogs->chosenFilter = QStringLiteral("All Files (*)");
    PressOK(path);
    dialogs->chosenFilter.clear();

    Show();
    // Changed so that the second page differs from the first. With equal values, a press that
    // wrote nothing would still pass the comparison of bytes below.
    windowValues.SampleSizeText = QStringLiteral("250");
    PressOK(path);
    QCOMPARE(dialogs->fileDialogs.size(), 2);
    QCOMPARE(dialogs->fileDialogs[1].fileName, path);
    QCOMPARE(dialogs->fileDialogs[1].selectedFilter, QStringLiteral("All Files (*)"));
    // Replaced without a question.
    QVERIFY(dialogs->boxes.isEmpty());
    QCOMPARE(ReadBytes(path), Expected());
    QVERIFY(!dialog->isVisible());
}

void ReportDialogTest::cancelledSave() {
    Start();
    PressOK(std::nullopt);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // The file is chosen before the window is read, so a cancel neither reads the values nor can
    // fail on a bad one.
    QCOMPARE(reads, 0);
    QVERIFY(openings.isEmpty());
    QVERIFY(dialogs->boxes.isEmpty());
    QVERIFY(QDir(dir->path()).isEmpty());
    QCOMPARE(Get<QPlainTextEdit>("mmoExport")->toPlainText(), QStringLiteral("Memo1"));

    // The proposal stays while no file has been accepted.
    Show();
    // The proposal was made from the title at the first OK. A title edited after that doesn't
    // alter it, although the first press was cancelled.
    SetText("edtTitle", QStringLiteral("Other"));
    PressOK(std::nullopt);
    QCOMPARE(dialogs->fileDialogs[1].fileName, QStringLiteral("Sample-Size-Calculation.html"));
}

void ReportDialogTest::unwritableTarget_data() {
    QTest::addColumn<QString>("target"); // relative to the test folder
    QTest::newRow("missing_folder") << "nowhere/report.html";
    QTest::newRow("folder_is_a_file") << "earlier.html/report.html";
    QTest::newRow("target_is_a_folder") << "folder.html";
    // Renaming a new file over this one would succeed, because that needs rights on the folder and
    // not on the file. The row makes sure that write protection is respected all the same.
    QTest::newRow("write_protected_file") << "earlier.html";
}

void ReportDialogTest::unwritableTarget() {
    QFETCH(QString, target);
    Start();
    const QString earlier = Path(QStringLiteral("earlier.html"));
    // A first successful report gives the refused attempt something it could damage.
    PressOK(earlier);
    const QByteArray earlierBytes = ReadBytes(earlier);
    // Made for every row, though one row aims at it. The listing further down asks for files only,
    // so the folder doesn't appear there.
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("folder.html")));
    if (QTest::currentDataTag() == QByteArrayLiteral("write_protected_file")) {
        // Permission bits don't hold root back, so the write would succeed and the row would prove
        // nothing.
        if (geteuid() == 0)
            QSKIP("root may write any file");
        QVERIFY(QFile::setPermissions(earlier, QFileDevice::ReadOwner));
    }

    Show();
    SetText("edtTitle", QStringLiteral("Edited"));
    // The first report was opened too. Clearing the list makes an empty one mean that the refused
    // page was not opened.
    openings.clear();
    windowValues.SampleSizeText = QStringLiteral("250");
    const QString path = Path(target);
    PressOK(path);
    QCOMPARE(dialogs->BoxTexts(), QStringList{QStringLiteral("Cannot create file ") + path + "."});
    QCOMPARE(dialogs->boxes[0].owner, dialog.get());
    QCOMPARE(dialogs->boxes[0].title, QStringLiteral("Tallymere"));
    QCOMPARE(dialogs->boxes[0].icon, TDialogs::Icon::Critical);
    // After a failure the dialog stays open with its edits, so the user can choose another place
    // and press OK again.
    QVERIFY(dialog->isVisible());
    QCOMPARE(Get<QLineEdit>("edtTitle")->text(), QStringLiteral("Edited"));
    QVERIFY(openings.isEmpty());
    QCOMPARE(ReadBytes(earlier), earlierBytes);
    // Neither a half-written page nor a helper file may be left beside the earlier report.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"earlier.html"});

    // Another OK starts at the refused file; a writable one then succeeds.
    const QString good = Path(QStringLiteral("good.html"));
    PressOK(good);
    // A refused path is remembered as well: the next proposal is the file that failed, not the
    // earlier one that worked.
    QCOMPARE(dialogs->fileDialogs.last().fileName, path);
    QCOMPARE(ReadBytes(good), Expected(QStringLiteral("Edited")));
    QVERIFY(!dialog->isVisible());
    // Still the one message from the refused attempt, so the successful press added none.
    QCOMPARE(dialogs->boxes.size(), 1);
}

void ReportDialogTest::failedWriteKeepsEarlierReport_data() {
    QTest::addColumn<bool>("fullDisk"); // else a file-size limit cuts the page short
    QTest::newRow("file_size_limit") << false;
    QTest::newRow("full_disk") << true;
}

// The page is smaller than any write buffer, so only a checked flush sees the failure.
void ReportDialogTest::failedWriteKeepsEarlierReport() {
    QFETCH(bool, fullDisk);
    Start();
    // Lives to the end of the test, because the report and the later checks are on it in the
    // full-disk row. The other row leaves it alone and uses the ordinary test folder.
    SmallDisk disk;
    QString folder = dir->path();
    if (fullDisk) {
        folder = disk.Path();
        if (folder.isEmpty())
            QSKIP("no permission to mount a small file system");
    }
    const QString path = QDir(folder).filePath(QStringLiteral("report.html"));
    PressOK(path);
    const QByteArray earlier = ReadBytes(path);
    QCOMPARE(earlier, Expected());
    // Filled only after the first report is written and before the folder is listed, so that
    // whatever filling adds counts as already there.
    if (fullDisk)
        QVERIFY(disk.Fill());
    // Hidden entries are listed too, since a temporary file left behind may have a name that
    // starts with a dot.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden);

    Show();
    SetText("edtTitle", QStringLiteral("Edited"));
    openings.clear();
    {
        // The limit covers just this press and is lifted at the closing brace, before the checks.
        std::optional<ScopedFileSizeLimit> limit;
        // 1024 bytes must stay below the length of the page, or the write would succeed and the
        // row would fail.
        if (!fullDisk)
            limit.emplace(1024);
        PressOK(path);
    }

    QCOMPARE(dialogs->BoxTexts(), QStringList{QStringLiteral("Cannot create file ") + path + "."});
    QVERIFY(dialog->isVisible());
    QVERIFY(openings.isEmpty());
    // The earlier report has to be whole, which rules out emptying the file first and then writing
    // into it.
    QCOMPARE(ReadBytes(path), earlier);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden), entries);
}

void ReportDialogTest::writesInPlace_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fails");
    QTest::newRow("fifo") << "fifo" << false;
    QTest::newRow("null_device") << "null" << false;
    QTest::newRow("full_device") << "full" << true;
    QTest::newRow("file_in_locked_folder") << "locked" << false;
}

// A target that is not a regular file, or that sits in a folder where no new
// file can be made, is written where it is and keeps what it is.
void ReportDialogTest::writesInPlace() {
    QFETCH(QString, kind);
    QFETCH(bool, fails);
    Start();
    QString path = Path(kind);
    // A future from std::async waits for its thread when it is destroyed. A reader left hanging
    // would therefore block the end of the test, even after a failed check.
    std::future<QByteArray> reader;
    std::optional<ScopedOrdinaryUser> user;
    if (kind == "fifo") {
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        // Opening a FIFO for reading waits until a writer opens it, and the other way round. The
        // reader needs its own thread because the press on OK keeps this one busy.
        reader = std::async(std::launch::async, [path] {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            QByteArray got;
            char buffer[4096];
            // The page may arrive in several pieces, so reading goes on until read returns 0, when
            // the writer has closed its end, or a negative value on an error.
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                got.append(buffer, n);
            ::close(fd);
            return got;
        });
    } else if (kind == "null" || kind == "full") {
        // On Linux, major 1 with minor 3 is the null device, which takes everything, and minor 7
        // is the full device, where each write fails for want of space.
        if (!MakeDeviceNode(path, 1, kind == "null" ? 3 : 7))
            QSKIP("cannot make a usable device node here");
    } else {
        // The old 5000 bytes show whether the file is cut to its new length: after a shorter page,
        // their tail would still be there.
        const auto file = MakeLockedFolderWithWritableFile(dir->path(), QByteArray(5000, 'e'));
        QVERIFY(file);
        path = *file;
        // Switched only after the folder is set up, and needed because root could create files in
        // a locked folder, which would leave the case untested.
        user.emplace();
        if (!user->Works())
            QSKIP("cannot act as an ordinary user");
    }
    struct stat before {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &before) == 0);

    PressOK(path);
    // The usual user comes back before the folder is unlocked and the file is looked at again.
    user.reset();
    if (kind == "fifo") {
        // Frees a reader still waiting for a writer, should the page not come.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
    ::chmod(QFile::encodeName(QFileInfo(path).path()).constData(), 0755);

    struct stat after {};
    QVERIFY(::stat(QFile::encodeName(path).constData(), &after) == 0);
    // The same inode number means that the file itself was written, not replaced by a new one of
    // the same name. The file type is compared next.
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
    if (fails) {
        QCOMPARE(dialogs->BoxTexts(),
                 QStringList{QStringLiteral("Cannot create file ") + path + "."});
        QVERIFY(dialog->isVisible());
        QVERIFY(openings.isEmpty());
        return;
    }
    QVERIFY(dialogs->boxes.isEmpty());
    QVERIFY(!dialog->isVisible());
    // get() waits for the reader to finish, so the comparison sees the whole page. The null device
    // keeps nothing to compare.
    if (kind == "fifo")
        QCOMPARE(reader.get(), Expected());
    if (kind == "locked")
        QCOMPARE(ReadBytes(path), Expected());
}

void ReportDialogTest::replacementKeepsPermissions() {
    Start();
    const QString path = Path(QStringLiteral("report.html"));
    QVERIFY(tallymere::WriteWholeFile(path, "earlier"));
    // 0604 lets the owner read and write and others read, but gives the group nothing. New files
    // seldom get such a mode by default, so it shows whether the old permissions were carried
    // over.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0604) == 0);
    PressOK(path);
    QCOMPARE(ReadBytes(path), Expected());
    QVERIFY(dialogs->questions.isEmpty()); // the dialog replaces a file without a question
    // Qt reports the rights of the current user beside those of the owner. The test owns the file,
    // so both pairs appear for the single 06 of the mode.
    QCOMPARE(QFile::permissions(path),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                 QFileDevice::WriteUser | QFileDevice::ReadOther);
}

void ReportDialogTest::pastedLineBreaks_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("line_feed") << "Two\nlines"
                               << "Two lines";
    // The pair counts as one break and gives one blank, not two.
    QTest::newRow("cr_lf") << "Two\r\nlines"
                           << "Two lines";
    // A break at the end isn't dropped but stays as a blank at the end of the title.
    QTest::newRow("trailing_break") << "Title\r\n"
                                    << "Title ";
    // 40003 characters, beyond the 32767 that a QLineEdit takes by default. The marker "end" is
    // lost if the text is cut.
    const QString longText = QString(40000, u'x') + QStringLiteral("end");
    QTest::newRow("longer_than_32767") << longText << longText;
}

// A one-line box shows a pasted line break as a blank, and the page has it so.
void ReportDialogTest::pastedLineBreaks() {
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    Start();
    for (const char* box : {"edtTitle", "edtCSSFile", "edtImage"}) {
        auto* edit = Get<QLineEdit>(box);
        edit->setFocus();
        edit->selectAll();
        QApplication::clipboard()->setText(pasted);
        // A real paste key is used, since setText would pass by the way in which the box treats
        // pasted text.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), shown);
        // The caret must end up behind the text as shown. For "Two\r\nlines" that is 9, although
        // 10 characters were pasted.
        QCOMPARE(edit->cursorPosition(), int(shown.size()));
    }
    const QString path = Path(QStringLiteral("report.html"));
    PressOK(path);
    const QByteArray page = ReadBytes(path);
    // Only the title differs from the defaults, though all three boxes got the text: what is typed
    // or pasted into a file box doesn't become the file name.
    QCOMPARE(page, Expected(shown));
    // Equal counts mean that no line feed stands without a carriage return. The next line shows
    // the reverse, so a pasted break can't have slipped into the page.
    QCOMPARE(page.count('\n'), page.count("\r\n"));
    QCOMPARE(page.count('\r'), page.count("\r\n"));
}

void ReportDialogTest::notANumber() {
    Start();
    const QString path = Path(QStringLiteral("report.html"));
    PressOK(path);
    const QByteArray before = ReadBytes(path);

    Show();
    // From here on the window read throws, which happens after the file has been accepted in the
    // save dialog.
    readError = QStringLiteral("abc");
    windowValues.SampleSizeText = QStringLiteral("250");
    openings.clear();
    PressOK(path);
    QCOMPARE(dialogs->BoxTexts(), QStringList{"'abc' is not a valid floating point value."});
    QCOMPARE(dialogs->boxes[0].owner, dialog.get());
    QVERIFY(dialog->isVisible());
    // The values are read before the file is touched, so a bad number leaves the earlier report as
    // it was.
    QCOMPARE(ReadBytes(path), before);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"report.html"});
    QVERIFY(openings.isEmpty());
}

void ReportDialogTest::keepsSettings_data() {
    QTest::addColumn<bool>("closeBox"); // else the Cancel button
    QTest::newRow("cancel") << false;
    QTest::newRow("close_box") << true;
}

void ReportDialogTest::keepsSettings() {
    QFETCH(bool, closeBox);
    Start();
    SetText("edtTitle", QStringLiteral("My survey"));
    // An emptied box must stay empty when the dialog is shown again, not fall back to
    // "default.css".
    SetText("edtCSSFile", QString());
    Get<QCheckBox>("chbOpenWebpage")->click();
    if (closeBox)
        QVERIFY(dialog->close());
    else
        Click("spbCancel");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(dialogs->fileDialogs.isEmpty());

    // The same dialog object is shown a second time, so the settings last as long as it does.
    Show();
    QCOMPARE(Get<QLineEdit>("edtTitle")->text(), QStringLiteral("My survey"));
    QCOMPARE(Get<QLineEdit>("edtCSSFile")->text(), QString());
    QVERIFY(!Get<QCheckBox>("chbOpenWebpage")->isChecked());
    const QString path = Path(QStringLiteral("report.html"));
    PressOK(path);
    // The empty stylesheet box reaches the page as a flag only. The name passed is still the
    // designed one.
    QCOMPARE(ReadBytes(path),
             Expected(QStringLiteral("My survey"),
                      QStringLiteral("default.css"),
                      QStringLiteral("default.jpg"),
                      true));
    QVERIFY(openings.isEmpty());
}

void ReportDialogTest::keysDoNothing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const int none = Qt::NoModifier;
    // Qt marks the Enter of the number pad with this modifier, so it is tried apart from a plain
    // Enter.
    const int keypad = Qt::KeypadModifier;
    QTest::newRow("return_in_title") << "edtTitle" << int(Qt::Key_Return) << none;
    QTest::newRow("enter_in_stylesheet") << "edtCSSFile" << int(Qt::Key_Enter) << none;
    QTest::newRow("keypad_enter_in_title") << "edtTitle" << int(Qt::Key_Enter) << keypad;
    // A plain QDialog closes on Escape, and Return presses its default button. These rows hold the
    // dialog to doing neither.
    QTest::newRow("escape_in_image") << "edtImage" << int(Qt::Key_Escape) << none;
    QTest::newRow("escape_on_check_box") << "chbOpenWebpage" << int(Qt::Key_Escape) << none;
}

void ReportDialogTest::keysDoNothing() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Start();
    auto* widget = Get<QWidget>(control.toLatin1().constData());
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A flat button's key presses it a moment later, as a click it shows.
    QTest::qWait(200);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialogs->fileDialogs.isEmpty());
    QCOMPARE(Get<QLineEdit>("edtTitle")->text(), QStringLiteral("Sample Size Calculation"));
}

void ReportDialogTest::buttonKeys_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box"); // the box a chooser fills
    // The box name is empty for OK and Cancel, which fill none. It then matches no box in
    // buttonKeys, so all three must keep their text.
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* button;
        const char* box;
    };
    // Return and the number pad's Enter are different key codes in Qt, so OK needs a row for each.
    const Key keys[] = {
        {"ctrl_return", Qt::Key_Return, Qt::ControlModifier, "spbOK", ""},
        {"ctrl_keypad_enter", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier, "spbOK", ""},
        {"ctrl_w", Qt::Key_W, Qt::ControlModifier, "spbCancel", ""},
        {"alt_s", Qt::Key_S, Qt::AltModifier, "SpeedButton1", "edtCSSFile"},
        {"alt_i", Qt::Key_I, Qt::AltModifier, "SpeedButton2", "edtImage"},
    };
    const std::pair<const char*, const char*> focuses[] = {{"title", "edtTitle"},
                                                           {"stylesheet", "edtCSSFile"},
                                                           {"image", "edtImage"},
                                                           {"check_box", "chbOpenWebpage"}};
    // Five keys in four places give twenty rows, with names such as "alt_s_in_title".
    for (const Key& k : keys)
        for (const auto& [where, control] : focuses)
            QTest::addRow("%s_in_%s", k.name, where)
                << control << int(k.key) << int(k.modifiers.toInt()) << k.button << k.box;
}

// Each flat button's key does what the button does, whichever box holds the
// focus, and no box takes it as typed text.
void ReportDialogTest::buttonKeys() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, button);
    QFETCH(QString, box);
    Start();
    auto* widget = Get<QWidget>(focus.toLatin1().constData());
    widget->setFocus();
    QCOMPARE(QApplication::focusWidget(), widget);
    const char* const boxes[] = {"edtTitle", "edtCSSFile", "edtImage"};
    // Taken before the key press to show afterwards that no "s", "i" or "w" was typed into a box.
    QStringList before;
    for (const char* b : boxes)
        before << Get<QLineEdit>(b)->text();
    const bool ticked = Get<QCheckBox>("chbOpenWebpage")->isChecked();
    const QString chosen = Path(QStringLiteral("chosen.html"));
    // Queued for every row, whichever button it is. With Cancel it must stay unused, which the
    // empty list of file dialogs proves.
    dialogs->fileAnswers.push_back(chosen);
    // Attached before the key is pressed, or an early click would be missed.
    QSignalSpy clicked(Get<QToolButton>(button.toLatin1().constData()), &QToolButton::clicked);

    QTest::keyClick(widget, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The key's click comes a little later, so this keeps checking until it has arrived.
    // Everything below depends on it.
    QTRY_COMPARE(clicked.count(), 1);

    QCOMPARE(Get<QCheckBox>("chbOpenWebpage")->isChecked(), ticked);
    // For a chooser, only its own box takes the chosen path, and the other two keep what they had.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Get<QLineEdit>(boxes[i])->text(), box == boxes[i] ? chosen : before[i]);
    if (button == "spbOK") {
        QCOMPARE(dialogs->fileDialogs.size(), 1);
        QVERIFY(dialogs->fileDialogs[0].save);
        QCOMPARE(ReadBytes(chosen), Expected());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(openings.size(), 1);
    } else if (button == "spbCancel") {
        QVERIFY(dialogs->fileDialogs.isEmpty());
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(chosen));
    } else {
        QCOMPARE(dialogs->fileDialogs.size(), 1);
        QVERIFY(!dialogs->fileDialogs[0].save);
        QVERIFY(dialog->isVisible());
        QCOMPARE(QApplication::focusWidget(), widget); // the focus stays where it was
    }
}

void ReportDialogTest::buttonKeysTold_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("toolTip");
    // clang-format off
    QTest::newRow("ok")         << "spbOK"        << QKeySequence(Qt::CTRL | Qt::Key_Return)
                                << "OK (Ctrl+Enter)";
    QTest::newRow("cancel")     << "spbCancel"    << QKeySequence(Qt::CTRL | Qt::Key_W)
                                << "Cancel (Ctrl+W)";
    QTest::newRow("stylesheet") << "SpeedButton1" << QKeySequence(Qt::ALT | Qt::Key_S)
                                << "Choose stylesheet (Alt+S)";
    QTest::newRow("image")      << "SpeedButton2" << QKeySequence(Qt::ALT | Qt::Key_I)
                                << "Choose image (Alt+I)";
    // clang-format on
}

// The mouse finds a button's key in its tooltip, a screen reader with the button.
void ReportDialogTest::buttonKeysTold() {
    QFETCH(QString, button);
    QFETCH(QKeySequence, key);
    QFETCH(QString, toolTip);
    Start();
    auto* widget = Get<QToolButton>(button.toLatin1().constData());
    QCOMPARE(widget->toolTip(), toolTip);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    // Stops here when either interface is missing, since the next statement uses both.
    QVERIFY(iface && iface->actionInterface());
    // The key is told in the platform's own notation, so the expected text is made from the
    // sequence and not written out.
    QCOMPARE(
        iface->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
        QStringList{key.toString(QKeySequence::NativeText)});
}

void ReportDialogTest::browseButtons_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("startsAt");
    QTest::addColumn<QString>("chosen");
    // Only the last part of the path goes into the page: "/srv/styles/site.css" is linked as
    // "site.css".
    QTest::addColumn<QString>("link"); // how the page names the file
    // clang-format off
    QTest::newRow("stylesheet") << "SpeedButton1" << "edtCSSFile" << "default.css"
                                << "/srv/styles/site.css" << "href=\"site.css\"";
    QTest::newRow("image")      << "SpeedButton2" << "edtImage" << "default.jpg"
                                << "/srv/pictures/logo.png" << "<IMG SRC=\"logo.png\">";
    // clang-format on
}

void ReportDialogTest::browseButtons() {
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, startsAt);
    QFETCH(QString, chosen);
    QFETCH(QString, link);
    Start();
    const QByteArray buttonName = button.toLatin1();
    auto* edit = Get<QLineEdit>(box.toLatin1().constData());

    dialogs->fileAnswers.push_back(chosen);
    dialogs->chosenFilter = QStringLiteral("All Files (*)");
    Click(buttonName.constData());
    QCOMPARE(edit->text(), chosen);
    QCOMPARE(dialogs->fileDialogs.size(), 1);
    QCOMPARE(dialogs->fileDialogs[0].owner, dialog.get());
    QVERIFY(!dialogs->fileDialogs[0].save);
    QCOMPARE(dialogs->fileDialogs[0].fileName, startsAt);
    // The part before the first ";;", so the test holds for whatever entries the filter lists.
    const QString firstEntry = dialogs->fileDialogs[0].filter.section(";;", 0, 0);
    QCOMPARE(dialogs->fileDialogs[0].selectedFilter, firstEntry);

    // A cancelled dialog changes nothing; the next one starts where the last accepted one ended.
    edit->setText(QStringLiteral("typed"));
    // No answer is queued any more, which the fake takes as a cancel. The same goes for the next
    // click.
    Click(buttonName.constData());
    QCOMPARE(edit->text(), QStringLiteral("typed"));
    Click(buttonName.constData());
    QCOMPARE(dialogs->fileDialogs[1].fileName, chosen);
    QCOMPARE(dialogs->fileDialogs[2].fileName, chosen);
    QCOMPARE(dialogs->fileDialogs[2].selectedFilter, QStringLiteral("All Files (*)"));

    const QString path = Path(QStringLiteral("report.html"));
    PressOK(path);
    const QByteArray page = ReadBytes(path);
    QVERIFY2(page.contains(link.toLatin1()), page.constData());
    // The folder of a chosen file must not appear anywhere in the page.
    QVERIFY(!page.contains("/srv/"));
}

void ReportDialogTest::boxes_data() {
    QTest::addColumn<QString>("css");
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("cssBoxEmpty");
    QTest::addColumn<bool>("imageBoxEmpty");
    QTest::addColumn<int>("lines");
    // clang-format off
    QTest::newRow("both_filled")      << "default.css" << "default.jpg" << false << false << 40;
    QTest::newRow("both_empty")       << ""            << ""            << true  << true  << 38;
    QTest::newRow("stylesheet_empty") << ""            << "default.jpg" << true  << false << 39;
    // A single blank counts as filled, so the boxes are not trimmed before the test for emptiness.
    QTest::newRow("blank_counts")     << " "           << " "           << false << false << 40;
    // A name typed by hand only says that there is a file; the dialog's file is linked.
    QTest::newRow("typed_name")       << "mine.css"    << "mine.jpg"    << false << false << 40;
    // clang-format on
}

void ReportDialogTest::boxes() {
    QFETCH(QString, css);
    QFETCH(QString, image);
    QFETCH(bool, cssBoxEmpty);
    QFETCH(bool, imageBoxEmpty);
    QFETCH(int, lines);
    Start();
    SetText("edtCSSFile", css);
    SetText("edtImage", image);
    const QString path = Path(QStringLiteral("report.html"));
    PressOK(path);
    const QByteArray page = ReadBytes(path);
    // The default names are expected in every row, "mine.css" included, because typing alone
    // doesn't change the linked file.
    QCOMPARE(page,
             Expected(QStringLiteral("Sample Size Calculation"),
                      QStringLiteral("default.css"),
                      QStringLiteral("default.jpg"),
                      cssBoxEmpty,
                      imageBoxEmpty));
    QCOMPARE(page.count("\r\n"), lines);
}

void ReportDialogTest::openAfterGenerating_data() {
    QTest::addColumn<bool>("ticked");
    QTest::newRow("ticked") << true;
    QTest::newRow("not_ticked") << false;
}

void ReportDialogTest::openAfterGenerating() {
    QFETCH(bool, ticked);
    Start();
    Get<QCheckBox>("chbOpenWebpage")->setChecked(ticked);
    const QString path = Path(QStringLiteral("report.html"));
    PressOK(path);
    QVERIFY(QFile::exists(path));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(openings.size(), ticked ? 1 : 0);
    if (ticked) {
        QCOMPARE(openings[0].owner, dialog.get());
        QCOMPARE(openings[0].path, path);
        // The page is opened while the dialog still shows, and the dialog closes after that. With
        // the next check the order is: write, open, close.
        QVERIFY(openings[0].dialogShown);
        QVERIFY(openings[0].fileThere);
    }
}

void ReportDialogTest::pictureFilter_data() {
    QTest::addColumn<QList<QByteArray>>("formats");
    QTest::addColumn<QString>("filter");
    QTest::newRow("known_kinds_in_order")
        << QList<QByteArray>{"bmp", "ico", "jpeg", "jpg", "png"}
        << "All (*.jpg *.jpeg *.bmp *.ico *.png);;JPEG Image File (*.jpg *.jpeg);;"
           "Bitmaps (*.bmp);;Icons (*.ico);;PNG Images (*.png)";
    // A format without a known kind gets an entry made from its name in capitals, placed after the
    // known ones although it came first in the list.
    QTest::newRow("unknown_kind_last") << QList<QByteArray>{"xyz", "bmp"}
                                       << "All (*.bmp *.xyz);;Bitmaps (*.bmp);;XYZ Images (*.xyz)";
    QTest::newRow("repeated_and_upper_case")
        << QList<QByteArray>{"JPG", "jpg", "tiff", "tif"}
        << "All (*.jpg *.tif *.tiff);;JPEG Image File (*.jpg);;TIFF Images (*.tif *.tiff)";
}

// Needs no dialog, so Start isn't called. The resets in cleanup do nothing on the empty pointers.
void ReportDialogTest::pictureFilter() {
    QFETCH(QList<QByteArray>, formats);
    QFETCH(QString, filter);
    QCOMPARE(tallymere::PictureFilter(formats), filter);
}

// Creates the QApplication that widgets, focus and the clipboard need, then runs the slots. The
// moc file is included after it because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(ReportDialogTest)
#include "report_dialog_test.moc"
