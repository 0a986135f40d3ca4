/*
 * Builds the program's main window: a menu bar whose entries open the analysis, repository,
 * ground-truth, comparison, SOFM and help tools, an MDI workspace, and a status bar showing the
 * global update rule with a button to edit it. One VxBasePaths object is created in the
 * constructor and handed to every tool, so it must exist before the update rule is checked and
 * before any menu entry runs. Most tools are wired through follow() to the finito() signal, which
 * the destructor emits, so they are torn down with the window; the SOFM trainer, the about window
 * and the help windows are not. Ending the session goes through vx_may_end_session() for both
 * Ctrl+Q and closing the window.
 */
#include "gui/shell/vx_main_window.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <cstdio>

#include "analyse/handles.h"
#include "analyse/rules/rule_file.h"
#include "filter/lMMS_Part.h"
#include "gui/analysis/sketch_help.h"
#include "gui/analysis/sketch_opening.h"
#include "gui/analysis/vx_analyse_control.h"
#include "gui/analysis/vx_analyse_main_dialog.h"
#include "gui/analysis/vx_draw_region.h"
#include "gui/analysis/vx_new_project_dialog.h"
#include "gui/foundation/dialog_service.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/files/file_checks.h"
#include "gui/foundation/files/text_files.h"
#include "gui/foundation/forms/form_widgets.h"
#include "gui/foundation/images/image_loading.h"
#include "gui/foundation/images/image_open_filter.h"
#include "gui/foundation/open_work.h"
#include "gui/foundation/rules/vx_edit_dialog.h"
#include "gui/foundation/screen_fit.h"
#include "gui/foundation/sofm/vx_gui_som.h"
#include "gui/foundation/vx_base_paths.h"
#include "gui/foundation/vx_message_popup.h"
#include "gui/foundation/window_flags.h"
#include "gui/repository/vx_browse_query_result.h"
#include "gui/repository/vx_browse_repository.h"
#include "gui/repository/vx_compare_labeled_repository_dialog.h"
#include "gui/repository/vx_compare_repository_tree_dialog.h"
#include "gui/repository/vx_init_labeled_repository_dialog.h"
#include "gui/repository/vx_new_repository_dialog.h"
#include "gui/repository/vx_query_repository_dialog.h"
#include "gui/shell/detail/about_window.h"
#include "gui/shell/detail/rules_help.h"
#include "imagecore/report.h"

namespace {

// Written out when no update rule can be found or read: it declares four derived attributes, built
// from area, perimeter, sons, aaxis and paxis, and leaves the TD rule section empty.
constexpr char default_update_rule[] =
    "DECLS:\n"
    " conv :=  (4 * area * 3.14176) /(pow((perimeter),2.0));\n"
    " areafraction := area / sons;\n"
    " bbrelation := aaxis/paxis;\n"
    " FDC := 5;\n"
    "#DECLS\n"
    "RULES:\n"
    "TD:\n"
    "#RULES\n";

// The update rule of this user, in Qt's per-user data folder of the
// program; empty when there is none.
QString user_update_rule()
{
    // writableLocation returns an empty string when Qt cannot determine the folder, and the empty
    // result here passes that on to the caller.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return folder.isEmpty() ? QString() : folder + "/Attributes.rule";
}

bool parses_as_rule(const QString& file)
{
    // A file counts as a rule only when parsing it yields a non-null program handle, so an empty
    // or malformed file fails this check.
    return program_handle(parse_rule_file(QFile::encodeName(file).constData(), 1)) != nullptr;
}

// Shows the dialog, which goes with the window (finito()).
template <class Dialog>
Dialog* follow(vx_main_window* window, Dialog* dialog)
{
    // The destructor emits finito() for each followed dialog, so destroyDialog reaches all of them
    // before paths, which they were built with, is deleted.
    QObject::connect(window, &vx_main_window::finito, dialog, &VxBaseDialog::destroyDialog);
    dialog->show();
    return dialog;
}

// A browser of that kind on a file chosen with the filter; it follows
// finito(). Null on Cancel and for a file it cannot read, which leaves it
// closed.
template <class Browser>
Browser* open_browser(vx_main_window* window, VxBasePaths* paths, const char* filter,
                      const char* caption, const char* name)
{
    const QString file = paths->getOpenFileNameWorkDir(QString::fromLatin1(filter), QString(),
                                                       QString::fromLatin1(caption));
    // An empty name means the chooser was cancelled, and no browser is built.
    if (file.isEmpty())
        return nullptr;
    // The browser has no parent, and only the finito() connection made by follow() ends its life
    // together with the window.
    auto* browser = new Browser(paths, file, nullptr, name);
    return browser->loaded() ? follow(window, browser) : nullptr;
}

}  // namespace

vx_main_window::vx_main_window(QString applicationDirectory, QString workingDirectory,
                               QWidget* parent, const char* name)
    : QMainWindow(parent, vx_qt_window_flags(VX_DELETE_ON_CLOSE))
{
    // With delete-on-close set, an accepted close event destroys the window; quit() reaches the
    // same destructor through deleteLater().
    vx_apply_close_flag(this, VX_DELETE_ON_CLOSE);
    setObjectName(QString::fromLatin1(name));

    // 1. Menus.
    makeMenus();

    // 2. The workspace.
    workspace = new QMdiArea(this);
    workspace->setBaseSize(400, 400);
    workspace->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    workspace->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(workspace);

    // 3. The shared paths.
    paths =
        new VxBasePaths(applicationDirectory, applicationDirectory + "/Attributes.rule", QString(),
                        workingDirectory, workingDirectory, workspace, "Global Base Paths", 0);
    paths->setMinimumSize(0, 0);

    // 4.-6. The update rule, its label and its editor.
    ensureUpdateRule();
    // The status bar must come before the editor because makeUpdateRuleEditor() connects the
    // editor to updateRuleLabel.
    makeStatusBar();
    makeUpdateRuleEditor();
}

vx_main_window::~vx_main_window()
{
    // Emitted first, so followed dialogs are destroyed while paths is still alive.
    emit finito();
    // paths is a child of workspace; deleting it explicitly removes it from the workspace's child
    // list, so deleting workspace afterwards does not destroy it a second time.
    delete paths;
    // The editor was created without a parent, so nothing else deletes it.
    delete updateRuleEditor;
    delete menu;
    delete workspace;
}

void vx_main_window::makeMenus()
{
    menu = menuBar();
    menu->setObjectName(QStringLiteral("Control Menu"));

    QMenu* image = menu->addMenu(QStringLiteral("Image"));
    image->setObjectName(QStringLiteral("Image"));
    // The tests drive the window through these shortcuts: Ctrl+O to load a project, Ctrl+Q to
    // quit, Ctrl+M for the SOFM trainer and Ctrl+W for the sketch tool.
    vx_form::addMenuEntry(image, "create RAVAZ", Qt::CTRL | Qt::Key_N, this, &vx_main_window::new_project);
    vx_form::addMenuEntry(image, "load RAVAZ", Qt::CTRL | Qt::Key_O, this, &vx_main_window::load_project);
    vx_form::addMenuEntry(image, "Quit", Qt::CTRL | Qt::Key_Q, this, &vx_main_window::quitAsked);

    QMenu* repository = menu->addMenu(QStringLiteral("Image List"));
    repository->setObjectName(QStringLiteral("Repository"));
    vx_form::addMenuEntry(repository, "create Repository", Qt::CTRL | Qt::Key_R, this, &vx_main_window::create_repository);
    vx_form::addMenuEntry(repository, "load Repository", Qt::CTRL | Qt::Key_E, this, &vx_main_window::load_repository);
    vx_form::addMenuEntry(repository, "query Repository", Qt::CTRL | Qt::Key_Y, this, &vx_main_window::query_repository);
    vx_form::addMenuEntry(repository, "load Query Result", Qt::CTRL | Qt::Key_U, this, &vx_main_window::load_query_result);

    QMenu* groundTruth = menu->addMenu(QStringLiteral("Ground Truth"));
    groundTruth->setObjectName(QStringLiteral("Ground Truth"));
    vx_form::addMenuEntry(groundTruth, "mark Image Regions", Qt::CTRL | Qt::Key_W, this, &vx_main_window::draw_region_dialog);
    vx_form::addMenuEntry(groundTruth, "label Repository", Qt::CTRL | Qt::Key_S, this, &vx_main_window::classify_repository);

    QMenu* compare = menu->addMenu(QStringLiteral("Compare Repository"));
    compare->setObjectName(QStringLiteral("Compare Repository"));
    vx_form::addMenuEntry(compare, "pixelbased", Qt::CTRL | Qt::SHIFT | Qt::Key_P, this, &vx_main_window::compare_repository);
    vx_form::addMenuEntry(compare, "labeled", Qt::CTRL | Qt::SHIFT | Qt::Key_L, this, &vx_main_window::compare_labeled_repository);

    QMenu* analyse = menu->addMenu(QStringLiteral("Analyse"));
    analyse->setObjectName(QStringLiteral("Analyse"));
    vx_form::addMenuEntry(analyse, "SOFM", Qt::CTRL | Qt::Key_M, this, &vx_main_window::compute_sofm);

    QMenu* info = menu->addMenu(QStringLiteral("Info"));
    info->setObjectName(QStringLiteral("Info"));
    vx_form::addMenuEntry(info, "About", Qt::CTRL | Qt::Key_A, this, &vx_main_window::about_dialog);
    vx_form::addMenuEntry(info, "Rules", Qt::CTRL | Qt::Key_B, this, &vx_main_window::rules_howto);
    vx_form::addMenuEntry(info, "Sketches", Qt::CTRL | Qt::Key_C, this, &vx_main_window::sketches_howto);
}

void vx_main_window::ensureUpdateRule()
{
    // A rule that already reads at the path in paths is kept as it is, and no pop-up is shown.
    if (vx_readable(QFile::encodeName(paths->UpdateRule()).constData(), true))
        return;
    // An installed program's folder takes no file: the user's own rule
    // serves, read as it is or written with the default.
    if (!vx_creatable(paths->UpdateRule())) {
        const QString own = user_update_rule();
        // When the folder cannot be made, paths keeps the application-directory name and the
        // default is tried there. Otherwise paths now names the user's file, so a missing or
        // unreadable file there is the one that gets the default rule.
        if (!own.isEmpty() && QDir().mkpath(QFileInfo(own).path())) {
            paths->UpdateRule(own);
            if (vx_readable(QFile::encodeName(own).constData()))
                return;
        }
    }
    writeDefaultUpdateRule();
}

void vx_main_window::writeDefaultUpdateRule()
{
    {
        // The inner scope destroys the notice once it has been executed, before any attempt to
        // write.
        VxMessagePopUp missing(VxMessagePopUp::notice, QStringLiteral("No Update Rule available"),
                               "Automatic generation of Update rule file:\n" + paths->UpdateRule());
        vx_dialogs().exec(missing);
    }
    vx_report("Trying to write generic file: %s\n",
              QFile::encodeName(paths->UpdateRule()).constData());
    // Each failed write shows a notice and asks for another name, then the write is tried again.
    // An empty answer gives up, leaving no rule written. An existing file that parses is used as
    // it is. An existing file that does not parse is refused, and the user is asked again. Only a
    // name that does not exist yet leaves the inner loop and gets the default rule.
    while (!vx_write_text_file(paths->UpdateRule(), default_update_rule)) {
        VxMessagePopUp unwritable(VxMessagePopUp::notice,
                                  QStringLiteral("Could not generate generic update rule "),
                                  "Unable to open :\n" + paths->UpdateRule() +
                                      "\nPlease Provide valid save name,\n"
                                      "Check read/write permissions");
        vx_dialogs().show(unwritable);
        // Another name: an existing rule is used as it is, only a new name
        // gets the default rule.
        for (;;) {
            const QString chosen = paths->getSaveFileNameUpdateRule();
            if (chosen.isEmpty())
                return;
            if (!QFileInfo::exists(chosen))
                break;
            if (parses_as_rule(chosen))
                return;
            vx_message(QStringLiteral("Update rule not used"),
                       "This file is no rule file:\n" + chosen);
        }
    }
}

void vx_main_window::makeStatusBar()
{
    updateRuleLabel =
        new QLabel("Global dynamic feature Rule: " + paths->UpdateRule(), statusBar());
    updateRuleLabel->setObjectName(QStringLiteral("Update Rule Label"));
    // The signal's string replaces the whole label text, so after a change the label shows just
    // what the signal carries.
    connect(paths, &VxBasePaths::changedUpdateRule, updateRuleLabel, &QLabel::setText);
    statusBar()->addWidget(updateRuleLabel);

    auto* edit = new QPushButton(QStringLiteral("Edit Feature Rule"), statusBar());
    edit->setObjectName(QStringLiteral("Edit Basic Update Rule"));
    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(edit, &QPushButton::clicked, this, &vx_main_window::modifyUpdateRule);
    statusBar()->addWidget(edit);
}

void vx_main_window::makeUpdateRuleEditor()
{
    // A parentless window opened only by the status-bar button; it is built once here and reused
    // by modifyUpdateRule().
    updateRuleEditor =
        new VxEditDialog(paths, paths->UpdateRule(), nullptr, "Edit Global Update Rule", 1);
    updateRuleEditor->setWindowTitle(QStringLiteral("Edit global update rule"));
    connect(updateRuleEditor, &VxEditDialog::changedFile, updateRuleLabel, &QLabel::setText);
    // A file saved under a new name becomes the global update rule, both in the label and in
    // paths.
    connect(updateRuleEditor, &VxEditDialog::changedFile, this, &vx_main_window::setUpdateRule);
}

void vx_main_window::quit()
{
    // The window is destroyed later, from the event loop, with no question asked; quitAsked() and
    // closeEvent() are the paths that ask first.
    deleteLater();
}

void vx_main_window::quitAsked()
{
    // The tests show one question per attempt, and a refusal leaves the window and its dialogs
    // open.
    if (vx_may_end_session())
        quit();
}

void vx_main_window::closeEvent(QCloseEvent* event)
{
    if (!vx_may_end_session()) {
        // Ignoring the event keeps the window open, so delete-on-close does not take effect and
        // close() returns false.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void vx_main_window::new_project()
{
    // The control has no parent; the new-project dialog works on it until computationDone passes
    // it back.
    auto* control = new vx_analyse_control("vx_analyse_control for new_project_dialog",
                                           MMS_REMOVE_NOISE, nullptr);
    newProjectDialog =
        follow(this, new vx_new_project_dialog(paths, control, nullptr, "New Project", 0));
    // On completion the same control goes on to an analysis dialog through start_main_dialog().
    connect(newProjectDialog, &vx_new_project_dialog::computationDone, this,
            &vx_main_window::start_main_dialog);
}

void vx_main_window::load_project()
{
    const QString file =
        paths->getOpenFileNameWorkDir(QStringLiteral("Corvella Projects (*.vxp)"), QString(),
                                      QStringLiteral("Choose a Project to open"));
    // Cancelling the chooser creates nothing; it only reports the cancel.
    if (file.isEmpty()) {
        vx_report("Canceled \n");
        return;
    }
    const QByteArray name = QFile::encodeName(file);
    vx_report("%s\n", name.constData());
    // The constructor reads the project from the file. When it fails, for example because a tree
    // file named in the project is gone, loadFailure() supplies the pop-up text, and the control
    // is deleted without opening a dialog.
    auto* control = new vx_analyse_control(
        name.constData(), "vx_analyse_control for load_project_dialog", MMS_REMOVE_NOISE, nullptr);
    if (!control->loaded()) {
        vx_message(QStringLiteral("Project not loaded"), control->loadFailure());
        delete control;
        return;
    }
    showAnalysis(control);
}

void vx_main_window::start_main_dialog(vx_analyse_control* control)
{
    // The display frame belongs to the closing dialog; the working image,
    // which letting it go drops, is kept.
    ::image* working = control->image() != nullptr ? create_copy_image(control->image()) : nullptr;
    control->display(nullptr);
    control->image(working);
    showAnalysis(control);
}

void vx_main_window::showAnalysis(vx_analyse_control* control)
{
    // Only the latest dialog is remembered; earlier analysis dialogs stay open and still close
    // with finito().
    analysisDialog =
        follow(this, new vx_analyse_main_dialog(paths, control, nullptr, "Analyse Image", 0));
}

void vx_main_window::modifyUpdateRule()
{
    updateRuleEditor->resize(500, 600);
    updateRuleEditor->show();
}

void vx_main_window::setUpdateRule(const QString& stUpdateRule)
{
    paths->UpdateRule(stUpdateRule);
}

void vx_main_window::about_dialog()
{
    // Built on first use and then reused, so repeated About requests show the same window.
    if (!aboutWindow)
        aboutWindow.reset(vx_make_about_window());
    aboutWindow->show();
}

void vx_main_window::showHelp(std::unique_ptr<QPlainTextEdit>& window, const QString& text)
{
    // The text is set only when the window is first created; later calls just show it again.
    if (!window) {
        window = std::make_unique<QPlainTextEdit>();
        // Both help windows carry this name.
        window->setObjectName(QStringLiteral("Rules HOWTO"));
        window->setReadOnly(true);
        window->resize(800, 800);
        window->setPlainText(text);
        vx_fit_to_screen(window.get());
    }
    window->show();
}

void vx_main_window::rules_howto()
{
    showHelp(rulesHelp, vx_rules_help_text());
}

void vx_main_window::sketches_howto()
{
    showHelp(sketchesHelp, vx_sketch_help_text());
}

void vx_main_window::create_repository()
{
    newRepositoryDialog =
        follow(this, new vx_new_repository_dialog(paths, nullptr, "Create Repository"));
}

void vx_main_window::load_repository()
{
    // On Cancel or an unreadable file, the pointer to the previously opened browser is kept.
    if (auto* browser =
            open_browser<VxBrowseRepository>(this, paths, "Vx Repositories (*vxr)",
                                             "Select a repository to open", "Browse Repository"))
        repositoryBrowser = browser;
}

void vx_main_window::query_repository()
{
    queryDialog = follow(this, new VxQueryRepositoryDialog(paths, nullptr, "Query Repository", 0));
}

void vx_main_window::classify_repository()
{
    labelingSetupDialog = follow(
        this, new VxInitLabeledRepositoryDialog(paths, nullptr, "Init Labeled Repository", 0));
}

void vx_main_window::load_query_result()
{
    if (auto* browser =
            open_browser<VxBrowseQueryResult>(this, paths, "Vx Query Results (*vxq)",
                                              "Select a query result to open", "Query Result"))
        queryResultBrowser = browser;
}

void vx_main_window::compute_sofm()
{
    const QString file = vx_dialogs().openFileName(
        this, QStringLiteral("open file dialog"), QStringLiteral("Select Table or Som"), QString(),
        QStringLiteral("Table or SOM (*.csv *.som)"), false);
    // The trainer gets no parent and is not passed to follow(), so it outlives the main window and
    // is closed on its own.
    if (!file.isEmpty())
        new VxGUISOM(file, QStringLiteral("SOM for"), nullptr, "SOMAnalysis");
}

void vx_main_window::draw_region_dialog()
{
    const QString caption = QStringLiteral("Choose an Image to sketch on");
    QString start = paths->WorkingDir();
    // The trailing slash makes the chooser start inside the working folder.
    if (!start.endsWith('/'))
        start += '/';
    const QString file = vx_dialogs().openFileName(this, caption, caption, start,
                                                   vx_known_image_formats_filter(), true);
    if (file.isEmpty()) {
        vx_report("Canceled \n");
        return;
    }
    // The last argument joins the chosen file's folder part with its truncated file-name part. A
    // null result, as when the picture is too large for the memory left, returns with the working
    // directory unchanged.
    sketchTool =
        vx_open_sketch_tool(paths, file, "Sketch: " + file,
                            VxBasePaths::PathNamePart(file) +
                                VxBasePaths::truncateFormatPart(VxBasePaths::FileNamePart(file)));
    if (!sketchTool)
        return;
    // The working directory follows the folder of the last picture opened successfully, so the
    // next chooser starts there.
    paths->WorkingDir(VxBasePaths::PathNamePart(file));
    follow(this, sketchTool.data());
    // Looked up by object name; the sketch tool is expected to contain a display frame with this
    // name.
    sketchTool->findChild<qimage_frame*>(QStringLiteral("Draw Region Display Image"))
        ->fitDisplayFrame(100, sketchTool);
}

void vx_main_window::compare_labeled_repository()
{
    follow(this,
           new VxCompareLabeledRepositoryDialog(paths, nullptr, "Compare Labeled Repository"));
}

void vx_main_window::compare_repository()
{
    // Both comparisons carry this object name.
    follow(this, new VxCompareRepositoryTreeDialog(paths, nullptr, "Compare Labeled Repository"));
}
