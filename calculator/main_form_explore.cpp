// TMainForm: the "Explore..." button, which loads the Explore window's library on first use.
#include "calculator/main_form.h"

#include "explore/explore_handover.h"

#include <QLibrary>

#include <stdexcept>

void TMainForm::spbExploreClick() {
    if (!m_exploreWindow) {
        // Loaded here and never unloaded: the window's code stays while it lives.
        QLibrary library(m_programDir + QString::fromLatin1(tallymere::kExploreLibraryFileName));
        // Kept mapped at exit too, so objects it made stay reachable until the process ends.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        const auto create = reinterpret_cast<tallymere::CreateExploreWindowFunction>(
            library.resolve(tallymere::kCreateExploreWindowSymbol));
        if (!create)
            throw std::runtime_error(QStringLiteral("Cannot open the Explore window. %1")
                                         .arg(library.errorString())
                                         .toStdString());
        tallymere::ExploreHandover handover;
        handover.ReadInputs = [this] {
            tallymere::ExploreInputs in{SampleSizeInputsOf(m_state), SwitchedOnCorrections(), {}};
            QString description;
            AnalysisDescription(description);
            in.Description = description.toStdString();
            in.Mean = m_state.Mean;
            return in;
        };
        handover.OnRecompute = [this](QObject* context, std::function<void()> recomputed) {
            connect(this, &TMainForm::SampleSizeDetermined, context, std::move(recomputed));
        };
        handover.OpenPage = [this](QWidget* owner, const QString& target) {
            OpenWebPage(owner, target);
        };
        handover.ProgramDir = m_programDir;
        handover.Dialogs = &m_dialogs;
        m_exploreWindow = create(handover, this);
    }
    m_exploreWindow->show();
    m_exploreWindow->raise();
    m_exploreWindow->activateWindow();
}
