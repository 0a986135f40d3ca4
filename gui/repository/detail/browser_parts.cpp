/*
 * Helpers shared by the repository browsers: a menu bar set on a layout, the analysis window for
 * one repository image, a file name derived from the repository's name, and the CSV export of a
 * labelled repository's regions table. openAnalysis checks the index and that both region trees
 * are stored before it builds the analysis control. The export asks for a file through the dialog
 * service, checks that the file can be created, and runs the writer under exportWithinMemory, so
 * running out of memory ends only the export.
 */
#include "gui/repository/detail/browser_parts.h"

#include <QBoxLayout>
#include <QFile>
#include <QMenuBar>
#include <cstring>
#include <memory>

#include "automation/repository/labeled/vx_labeled_repository.h"
#include "automation/repository/vx_repository.h"
#include "filter/lMMS_Part.h"
#include "gui/analysis/vx_analyse_control.h"
#include "gui/analysis/vx_analyse_main_dialog.h"
#include "gui/foundation/dialog_service.h"
#include "gui/foundation/files/file_checks.h"
#include "gui/foundation/vx_message_popup.h"
#include "gui/repository/detail/export_memory.h"

namespace vx_browser {

QMenuBar* addMenuBar(QWidget* browser, QBoxLayout* layout, const QString& name)
{
    auto* bar = new QMenuBar(browser);
    bar->setObjectName(name);
    layout->setMenuBar(bar);
    return bar;
}

QWidget* openAnalysis(VxBasePaths* paths, QWidget* parent, VxRepository& repository, int i,
                      const analysis_files& files)
{
    // An index out of range returns null without a pop-up.
    if (i < 0 || i >= repository.NumberOfImages())
        return nullptr;
    // Each file name accessor overwrites its own buffer: copies are kept.
    const QByteArray image = repository.ImageFilename(i);
    // A tree name of "-" is taken as no stored tree. Either tree missing ends the call with one
    // pop-up naming the image.
    if (std::strcmp(repository.BrightTreeName(i), "-") == 0 ||
        std::strcmp(repository.DarkTreeName(i), "-") == 0) {
        vx_message(QStringLiteral("No region trees"),
                   "No bright and dark tree stored for\n" + QFile::decodeName(image));
        return nullptr;
    }
    const QByteArray brightTree = repository.BrightTreeFilename(i);
    const QByteArray darkTree = repository.DarkTreeFilename(i);
    // The unique_ptr frees the control on the failed-load return. release hands it to the dialog
    // only after it has loaded.
    auto control = std::make_unique<vx_analyse_control>(
        brightTree.constData(), darkTree.constData(), "Result", image.constData(),
        files.brightRule.constData(), files.darkRule.constData(), files.brightResults.constData(),
        files.darkResults.constData(), files.updateRule.constData(), "vx_analyse_control",
        MMS_REMOVE_NOISE, nullptr);
    if (!control->loaded()) {
        vx_message(QStringLiteral("Could not open image"), control->loadFailure());
        return nullptr;
    }
    // The dialog is shown without being made modal, and the caller receives the pointer to it.
    auto* window = new vx_analyse_main_dialog(paths, control.release(), parent, "Analyse Image", 0);
    window->show();
    return window;
}

QString repositoryNameWith(const VxLabeledRepository& labeled, const QString& ending)
{
    QString name = QFile::decodeName(labeled.RepositoryName());
    // Example: "rep.vxr" with ending ".classified.bright.csv" gives "rep.classified.bright.csv". A
    // name not ending in ".vxr" keeps all its text before the ending.
    if (name.endsWith(QLatin1String(".vxr")))
        name.chop(4);
    return name + ending;
}

void exportClassifiedTable(QWidget* parent, VxLabeledRepository& labeled, const QString& suggested,
                           const QString& updateRule, int mode)
{
    const QString caption = QStringLiteral("Export CSV Table File");
    const QString file = vx_dialogs().saveFileName(
        parent, caption, caption, suggested, QStringLiteral("Labeled Repository (*.csv)"), false);
    if (file.isEmpty())
        return;
    // The table's writer reports no failure.
    if (!vx_creatable(file)) {
        vx_write_error(file);
        return;
    }
    // The lambda captures by reference and is run inside this call, so labeled and file outlive
    // it.
    exportWithinMemory(
        labeled.getRepository(), QStringLiteral("the regions table was exported"), [&] {
            labeled.exportClassifiedTable(QFile::encodeName(file).constData(),
                                          QFile::encodeName(updateRule).constData(), mode);
        });
}

}  // namespace vx_browser
