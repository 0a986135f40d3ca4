/*
 * Shows a repository's images as a thumbnail list and opens a tool for the image the user clicks.
 * A left click opens an analysis window for that image, and a context click opens a sketch tool on
 * the image file. The repository is loaded from the given file in the constructor and kept for the
 * window's life. The update rule starts from the shared paths object, follows its changes, and is
 * replaced whenever an export picks a rule. Every window opened here is tied to the signal emitted
 * in the destructor, so closing the browser closes those windows too.
 */
#include "gui/repository/vx_browse_repository.h"

#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QVBoxLayout>

#include "gui/analysis/sketch_opening.h"
#include "gui/analysis/vx_draw_region.h"
#include "gui/foundation/dialog_service.h"
#include "gui/foundation/forms/form_widgets.h"
#include "gui/foundation/images/image_loading.h"
#include "gui/foundation/thumbnails/vx_display_image_list.h"
#include "gui/foundation/vx_base_paths.h"
#include "gui/foundation/vx_message_popup.h"
#include "gui/foundation/window_flags.h"
#include "gui/repository/detail/browser_parts.h"
#include "gui/repository/detail/export_memory.h"
#include "gui/repository/qtvx_repository.h"
#include "imagecore/report.h"

VxBrowseRepository::VxBrowseRepository(VxBasePaths* paths, QString file, QWidget* parent,
                                       const char* name)
    : VxBaseDialog(paths, parent, name, VX_DELETE_ON_CLOSE | Qt::Window), parentWindow(parent)
{
    // 1. The update rule follows the shared one.
    connect(paths, &VxBasePaths::changedUpdateRule, this, &VxBrowseRepository::setUpdateRule);
    // The signal is connected before the rule is read, so any later change of the shared rule
    // reaches this window through setUpdateRule.
    updateRule = paths->UpdateRule();

    // 2. Layout and menus.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // SetFixedSize sizes the window to what the menu bar and thumbnail list need, and the user
    // cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QMenuBar* bar =
        vx_browser::addMenuBar(this, layout, QStringLiteral("Browse Repository Controls"));
    QMenu* exportMenu = bar->addMenu(QStringLiteral("Export"));
    vx_form::addMenuEntry(exportMenu, "Repository CSVs", QKeySequence(Qt::CTRL | Qt::Key_W), this,
                         &VxBrowseRepository::ExportCSV);
    QMenu* view = bar->addMenu(QStringLiteral("View"));
    vx_form::addMenuEntry(view, "Image List", QKeySequence(Qt::CTRL | Qt::Key_V), this,
                         &VxBrowseRepository::showImageList);

    // 3.-4. The repository and the title.
    repository = std::make_unique<QTVxRepository>(QFile::encodeName(file).constData());
    setWindowTitle("Browse Repository: " + file);

    // 5. The thumbnails, labelled with the images' names.
    QStringList names;
    for (int i = 0; i < repository->NumberOfImages(); ++i)
        names << QFile::decodeName(repository->ImageFilename(i));
    // The same list serves as both names and labels, one per repository image, so thumbnail i is
    // repository image i, which is the id the two click slots receive.
    imageList = new VxDisplayImageList(names, static_cast<int>(names.size()), names, file, this,
                                       "Browse Display Image List");
    layout->addWidget(imageList);
    connect(imageList, &VxDisplayImageList::clickedImage, this,
            &VxBrowseRepository::StartMainDialogforImage);
    connect(imageList, &VxDisplayImageList::clickedImageContext, this,
            &VxBrowseRepository::StartContextDialogforImage);

    // fileRead keeps the result of the read. On failure the user gets a pop-up and the window is
    // asked to close straight away.
    fileRead = repository->isRead();
    if (!fileRead) {
        vx_message(QStringLiteral("Could not read repository"), "Unable to read\n" + file);
        close();
    }
}

VxBrowseRepository::~VxBrowseRepository()
{
    // Emitted on destruction, so every analysis and sketch window connected to it by the Start
    // slots closes along with the browser.
    emit finitoVxBrowseRepository();
}

void VxBrowseRepository::StartMainDialogforImage(int iImageID)
{
    vx_report("Recieved from %d StartMainDialogforImage\n", iImageID);
    // The last name is the current update rule, so a rule changed through paths or by an export
    // applies only to windows opened after the change. A null result means no window opened, and
    // nothing gets connected.
    QWidget* window =
        vx_browser::openAnalysis(paths, parentWindow, *repository, iImageID,
                                 {"Bright_Objects.rule", "Dark_Objects.rule", "Bright_Results.png",
                                  "Dark_Results.png", QFile::encodeName(updateRule)});
    if (window != nullptr)
        connect(this, &VxBrowseRepository::finitoVxBrowseRepository, window, &QWidget::close);
}

void VxBrowseRepository::StartContextDialogforImage(int iImageID)
{
    // Ids outside the repository's range are dropped before ImageFilename is asked for them.
    if (iImageID < 0 || iImageID >= repository->NumberOfImages())
        return;
    const QString file = QFile::decodeName(repository->ImageFilename(iImageID));
    // The image file itself serves as the file, the title suffix and the last argument of the
    // sketch tool.
    VxDrawRegion* sketch = vx_open_sketch_tool(paths, file, "Sketch on " + file, file);
    if (sketch == nullptr)
        return;
    vx_report("Recieved from %d StartContextDialogforImage\n", iImageID);
    connect(this, &VxBrowseRepository::finitoVxBrowseRepository, sketch, &QWidget::close);
    sketch->show();
}

// Only reports the two rules; no dialog is opened.
void VxBrowseRepository::QueryRepositoryDialog(QString qstQueryRule, QString qstUpdateRule)
{
    vx_report("This should Start an Query Dialog for %s with Update %s\n",
              QFile::encodeName(qstQueryRule).constData(),
              QFile::encodeName(qstUpdateRule).constData());
}

void VxBrowseRepository::ExportCSV()
{
    // Both files are asked for before either is checked, so the save dialog still appears after
    // the rule dialog was cancelled.
    const QString rule = vx_dialogs().openFileName(
        this, QStringLiteral("Select Update rule"), QStringLiteral("Select Update rule"),
        QStringLiteral("*.rule"), QStringLiteral("Update (*.rule)"), false);
    const QString table = vx_dialogs().saveFileName(
        this, QStringLiteral("Export to .csv"), QStringLiteral("Export to .csv"),
        QStringLiteral("*.csv"), QStringLiteral("Table (*.csv)"), false);
    if (rule.isEmpty() || table.isEmpty())
        return;
    // The members change only once both names are given; the chosen rule then also becomes the
    // update rule for analysis windows opened later.
    tableStem = table;
    updateRule = rule;
    bool written = false;
    // The write-error pop-up appears only when exportWithinMemory returns true and
    // writeRepositoryTables reported no success; when exportWithinMemory returns false, no error
    // for the stem is shown here.
    if (vx_browser::exportWithinMemory(
            repository.get(), QStringLiteral("the repository tables were exported"),
            [&] {
                written =
                    repository->writeRepositoryTables(QFile::encodeName(tableStem).constData(),
                                                      QFile::encodeName(updateRule).constData());
            }) &&
        !written)
        vx_write_error(tableStem);
}

void VxBrowseRepository::setUpdateRule(QString qstRuleFile)
{
    updateRule = qstRuleFile;
}

void VxBrowseRepository::showImageList()
{
    imageList->showFileList();
}
