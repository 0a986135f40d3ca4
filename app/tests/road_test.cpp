// The program's whole road in one run, as a user takes it: every tool is
// opened from the main window's menus, the scripted dialogs answer for the
// user, and each step checks the files it writes and the windows it opens.
// A screenshot of each main window goes to screenshots/road_<window>.png.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "analyse/rules/rule_file.h"
#include "analyse/rules/rule_program.h"
#include "gui/analysis/tests/analysis_test_support.h"
#include "gui/analysis/tests/main_dialog_test_support.h"
#include "gui/analysis/vx_analyse_contour_fds.h"
#include "gui/analysis/vx_analyse_scales.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/rules/vx_edit_dialog.h"
#include "gui/foundation/thumbnails/vx_image_button.h"
#include "gui/repository/tests/labeling_test_support.h"
#include "gui/repository/tests/repository_io_test_support.h"
#include "gui/shell/vx_main_window.h"
#include "testsupport/gui/gui_test.h"
#include "testsupport/stand_in_programs.h"
#include "testsupport/vx_test.h"

using analysis_test::click;
using repository_io_test::q;
using vx_gui_test::dialogs;
using vx_test::lines_of;
using vx_test::printed_by;
using vx_test::read_file;

namespace {

// The visible top-level window whose title is `title`; null when none is.
QWidget* window_titled(const QString& title)
{
    // Returns the first visible match in the list of top-level widgets, so of two windows with one
    // title it gives whichever comes first.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle() == title)
            return widget;
    return nullptr;
}

// The visible top-level window of that class opened last.
template <class Window>
Window* newest()
{
    // Each visible match overwrites the one before, so the one latest in the list of top-level
    // widgets is returned.
    Window* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window != nullptr && window->isVisible())
            found = window;
    return found;
}

// Its screenshot: of its size and not of one colour.
void shoot(QWidget& window, const char* name)
{
    const QImage shot = vx_gui_test::save_screenshot(window, QStringLiteral("road_") + name);
    EXPECT_EQ(shot.size(), window.size()) << name;
    // Compares every pixel with the top-left one and stops at the first that differs; a blank
    // capture leaves varied false.
    bool varied = false;
    for (int y = 0; y < shot.height() && !varied; ++y)
        for (int x = 0; x < shot.width() && !varied; ++x)
            varied = shot.pixel(x, y) != shot.pixel(0, 0);
    EXPECT_TRUE(varied) << name << " is of one colour";
}

// Defaults to a line edit; a missing child is recorded as a non-fatal failure and null is
// returned.
template <class Widget = QLineEdit>
Widget* child(QWidget& window, const char* name)
{
    auto* found = window.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Sets the text directly, which sends no key presses, so fields that act on Return get an explicit
// key click after this.
void type(QWidget& window, const char* field, const std::string& text)
{
    child(window, field)->setText(q(text));
}

// A grey picture of side 24 with a bright disc of radius 5 about (cx, cy)
// on a mid grey, and its ground truth: label 1 on the disc, 0 elsewhere.
void write_disc(const std::string& picture, const std::string& truth, int cx, int cy)
{
    QImage grey(24, 24, QImage::Format_Grayscale8);
    QImage labels(24, 24, QImage::Format_Grayscale8);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // The squared distance is checked against 25 to keep points within radius 5: (cx+3,
            // cy+4) gives exactly 25 and is inside, while (cx+4, cy+4) gives 32 and is not.
            const bool inside = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 25;
            grey.setPixel(x, y, inside ? qRgb(220, 220, 220) : qRgb(90, 90, 90));
            // The truth stores the label itself as the grey level, 1 or 0, not a visible shade.
            labels.setPixel(x, y, inside ? qRgb(1, 1, 1) : qRgb(0, 0, 0));
        }
    ASSERT_TRUE(grey.save(q(picture)));
    ASSERT_TRUE(labels.save(q(truth)));
}

// Holds one user's session. app is the application directory, where the rule file is written, and
// work is the working directory that holds every picture and result. The steps below must run in
// order because each reads what earlier ones wrote.
class Road : public ::testing::Test {
protected:
    vx_test::TempDir app;
    vx_test::TempDir work;
    // Taken during member initialisation, before the constructor body moves into work, so the
    // destructor can go back.
    const std::filesystem::path previous = std::filesystem::current_path();
    // A guarded pointer that becomes null once the main window is destroyed; the quit check relies
    // on that.
    QPointer<vx_main_window> window;
    // Declared after work, which it needs, since members are built in declaration order.
    std::string square = work.file("square.png");

    Road()
    {
        // The analysis writes its trees under names relative to here.
        std::filesystem::current_path(work.path());
        // gt takes the ground truth pictures that the comparisons read; labels is where the
        // labelled repository goes.
        std::filesystem::create_directory(work.file("gt"));
        std::filesystem::create_directory(work.file("labels"));
    }
    ~Road() override
    {
        printed_by([this] {
            // After Quit the pointer is already null and this delete does nothing.
            delete window;
            // What a user closes after quitting: the windows that live on
            // their own (the classification view, the SOFM trainers).
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->isVisible() && widget->testAttribute(Qt::WA_DeleteOnClose))
                    widget->close();
            // Flushed twice so that deletions queued while the first flush runs are carried out
            // too.
            vx_gui_test::flush_deferred_deletes();
            vx_gui_test::flush_deferred_deletes();
        });
        // Restored so that later tests do not start in this test's work directory.
        std::filesystem::current_path(previous);
    }

    // Triggers the main window's menu entry with this text.
    void menu(const QString& entry)
    {
        // Searches every action below the menu bar, submenus included, for an exact match of its
        // text.
        for (QAction* action : window->menuBar()->findChildren<QAction*>())
            if (action->text() == entry) {
                printed_by([action] { action->trigger(); });
                return;
            }
        // A missing entry is only a non-fatal failure, so the caller's next lookup is what stops
        // the step.
        ADD_FAILURE() << "no entry " << entry.toStdString();
    }

    // The window that the entry opens beside those there are; null when
    // none.
    QWidget* opened_by(const QString& entry)
    {
        // The widgets that exist before the entry runs; the first visible one not among them
        // afterwards is taken as the one it opened.
        const QWidgetList before = QApplication::topLevelWidgets();
        menu(entry);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (!before.contains(widget) && widget->isVisible())
                return widget;
        return nullptr;
    }

    // The first start writes the default update rule.
    void start()
    {
        // The answer is scripted before construction, since a dialog raised while the constructor
        // runs cannot be answered afterwards.
        dialogs().press("Acknowlege");
        window = vx_test::capturing_stdout([this] {
            return new vx_main_window(q(app.path().string()), q(work.path().string()), nullptr,
                                      "Main Apllication Window");
        });
        window->show();
        // The default rule written on the first start is 157 bytes long.
        EXPECT_EQ(read_file(app.file("Attributes.rule")).size(), 157u);
        EXPECT_EQ(child<QLabel>(*window, "Update Rule Label")->text(),
                  q("Global dynamic feature Rule: " + app.file("Attributes.rule")));
        shoot(*window, "main_window");
    }

    // Both trees of the square, the bright one browsed with the Fourier
    // descriptors of the square, the query and the project file.
    void analyseTheSquare()
    {
        ASSERT_TRUE(analysis_test::square_on_black().save(q(square)));
        menu("create RAVAZ");
        QWidget* create = window_titled("Create RAVAZ");
        ASSERT_NE(create, nullptr);
        // File dialogs are answered from the script in the order they open; this answer is for
        // Load.
        dialogs().answer(q(square));
        printed_by([&] { click(*create, "Load"); });
        shoot(*create, "create_ravaz");
        printed_by([&] { click(*create, "Start"); });
        // After Start the creation window is expected to be gone, with the analysis window, titled
        // by the full image path, in its place.
        vx_gui_test::flush_deferred_deletes();
        EXPECT_EQ(window_titled("Create RAVAZ"), nullptr);
        QWidget* analysis = window_titled(q("Analyse Image " + square));
        ASSERT_NE(analysis, nullptr);
        shoot(*analysis, "analyse_image");

        printed_by([&] { click(*analysis, "Browse Bright"); });
        auto* browser = newest<vx_analyse_scales>();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->windowTitle(), "Browse Bright Scales: square.png");
        auto* frame = browser->findChild<qimage_frame*>();
        // The click at (11, 11) in the scale display comes before FDS, which opens a descriptor
        // window for the image.
        printed_by([&] { QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(11, 11)); });
        shoot(*browser, "scale_browser");
        printed_by([&] { click(*browser, "FDS"); });
        auto* fds = newest<vx_analyse_contour_fds>();
        ASSERT_NE(fds, nullptr);
        // Only the end of the title is fixed: it closes with the full image path.
        EXPECT_TRUE(fds->windowTitle().endsWith(q("Image:" + square)));
        shoot(*fds, "contour_fds");

        // The square rule finds the square as one bright region and nothing dark.
        EXPECT_EQ(query(*analysis), "1 Bright Regions\n0 Dark Regions");
        dialogs().answer(q(work.file("p.vxp")));
        printed_by([&] { click(*analysis, "Write VXP"); });
        const std::vector<std::string> project = lines_of(read_file(work.file("p.vxp")));
        // The project file has nine lines, and its fourth names the image by file name alone
        // rather than by full path.
        ASSERT_EQ(project.size(), 9u);
        EXPECT_EQ(project[3], "Imagename: square.png");
        // Each tree is written beside the project with p as its stem and begins with the same
        // five-character header.
        for (const char* tree : {"p.bright.tree", "p.dark.tree"})
            EXPECT_EQ(read_file(work.file(tree)).substr(0, 5), "RTHR2") << tree;
    }

    // The square rule applied in the analysis window; the display's count
    // of hits.
    static QString query(QWidget& analysis)
    {
        // The rule text goes straight into the editor's text box; Apply Query then runs it, and
        // the display reports the hit counts in its tooltip.
        auto* editor = child<VxEditDialog>(analysis, "Bright Rule Edit");
        editor->findChild<QPlainTextEdit*>()->setPlainText(
            QString::fromStdString(analysis_test::square_rule));
        printed_by([&] { click(analysis, "Apply Query"); });
        return analysis.findChild<qimage_frame*>()->toolTip();
    }

    // An outline filled, a dot of another label; the sketch, its rule and
    // its table.
    void sketchOnTheSquare()
    {
        dialogs().answer(q(square));
        menu("mark Image Regions");
        QWidget* tool = window_titled(q("Sketch: " + square));
        ASSERT_NE(tool, nullptr);
        auto* frame = child<qimage_frame>(*tool, "Draw Region Display Image");
        // Sends a synthetic event straight to the display; a release carries no held buttons,
        // while the press and the moves hold the left one.
        const auto mouse = [frame](QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys) {
            QMouseEvent event(type, at, frame->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                              keys);
            QApplication::sendEvent(frame, &event);
        };
        // Press at (2, 2), drag through the corners of the rectangle from x 2 to 7 and y 2 to 6,
        // and release where the drag began, closing the outline.
        mouse(QEvent::MouseButtonPress, {2, 2}, {});
        for (QPoint corner : {QPoint(7, 2), QPoint(7, 6), QPoint(2, 6), QPoint(2, 2)})
            mouse(QEvent::MouseMove, corner, {});
        mouse(QEvent::MouseButtonRelease, {2, 2}, {});
        // A control-click at (4, 4) inside the outline fills it with label 1, so (4, 4) and the
        // corner (7, 6) read 1 in the export.
        mouse(QEvent::MouseButtonPress, {4, 4}, Qt::ControlModifier);
        mouse(QEvent::MouseButtonRelease, {4, 4}, Qt::ControlModifier);
        // Label 2 takes effect on Return; the plain click at (18, 18) then sets a single dot of
        // it.
        type(*tool, "Label", "2");
        QTest::keyClick(child(*tool, "Label"), Qt::Key_Return);
        mouse(QEvent::MouseButtonPress, {18, 18}, {});
        mouse(QEvent::MouseButtonRelease, {18, 18}, {});
        printed_by([&] { click(*tool, "Attributes"); });
        shoot(*tool, "sketch_tool");

        dialogs().answer(q(work.file("s.sketch.png")));
        printed_by([&] { click(*tool, "Export Sketch"); });
        const QImage sketch(q(work.file("s.sketch.png")));
        // The export keeps the label in the blue channel: 1 on the filled rectangle, 2 on the dot
        // and 0 at (10, 10), which lies outside both.
        EXPECT_EQ(sketch.pixel(4, 4), qRgb(0, 0, 1));
        EXPECT_EQ(sketch.pixel(7, 6), qRgb(0, 0, 1));
        EXPECT_EQ(sketch.pixel(18, 18), qRgb(0, 0, 2));
        EXPECT_EQ(sketch.pixel(10, 10), qRgb(0, 0, 0));

        dialogs().answer(q(work.file("s.sketch.rule")));
        printed_by([&] { click(*tool, "Export Query"); });
        // The parser's printout is captured and shown only if parsing fails.
        testing::internal::CaptureStdout();
        program* parsed = parse_rule_file(work.file("s.sketch.rule").c_str(), 24);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(parsed, nullptr) << printed;
        if (parsed != nullptr)
            delete_program(parsed);

        // Given the bare stem s, the table is written as s.csv.
        dialogs().answer(q(work.file("s")));
        printed_by([&] { click(*tool, "Export Table"); });
        const std::vector<std::string> table = lines_of(read_file(work.file("s.csv")));
        // A header, then one row per region starting with class label and region id: 1;1 for the
        // rectangle and 2;2 for the dot.
        ASSERT_EQ(table.size(), 3u);
        EXPECT_EQ(table[0].rfind("Classlabel;RegionID;", 0), 0u);
        EXPECT_EQ(table[1].rfind("1;1;", 0), 0u);
        EXPECT_EQ(table[2].rfind("2;2;", 0), 0u);
    }

    // The project again, with the same hits.
    void reloadTheProject()
    {
        dialogs().answer(q(work.file("p.vxp")));
        // Reopening the project must bring back the same analysis window and the same hit counts,
        // now read from the trees on disc.
        QWidget* analysis = opened_by("load RAVAZ");
        ASSERT_NE(analysis, nullptr);
        EXPECT_EQ(analysis->windowTitle(), q("Analyse Image " + square));
        EXPECT_EQ(query(*analysis), "1 Bright Regions\n0 Dark Regions");
    }

    // Paths shared by the repository steps, declared after work so that work is already built.
    std::string vxr = work.file("rep.vxr");
    std::string vxq = work.file("labels.vxq");

    // Two disc pictures with their ground truth; their repository with both
    // trees at three scales.
    void buildTheRepository()
    {
        const std::string images = work.file("images");
        std::filesystem::create_directory(images);
        // The first disc's centre (8, 9) is where labelADisc clicks later.
        write_disc(images + "/disc0.png", work.file("gt/disc0.gt.png"), 8, 9);
        write_disc(images + "/disc1.png", work.file("gt/disc1.gt.png"), 14, 13);
        menu("create Repository");
        QWidget* create = window_titled("Create New Repository");
        ASSERT_NE(create, nullptr);
        // One answer carries both paths, for a dialog that selects several files.
        dialogs().answer(QStringList({q(images + "/disc0.png"), q(images + "/disc1.png")}));
        printed_by([&] { click(*create, "Select List of Source Images"); });
        type(*create, "ResultNameEdit", vxr);
        type(*create, "Scales", "3");
        shoot(*create, "create_repository");
        printed_by([&] { click(*create, "Compute"); });
        const std::string written = read_file(vxr);
        for (const char* image : {"disc0", "disc1"}) {
            // Tree names join the image stem, the scale count 3 and the tree kind, e.g.
            // disc0.3.bright.tree; the repository lists each image with both of its trees.
            const std::string stem = std::string(image) + ".3.";
            EXPECT_NE(written.find(std::string(image) + ".png," + stem + "bright.tree," + stem +
                                   "dark.tree,"),
                      std::string::npos)
                << written;
            EXPECT_EQ(read_file(work.file(stem + "bright.tree")).substr(0, 5), "RTHR2");
        }
    }

    // The repository in its browser with its tables of both trees.
    void browseTheRepository()
    {
        dialogs().answer(q(vxr));
        menu("load Repository");
        QWidget* browser = window_titled(q("Browse Repository: " + vxr));
        ASSERT_NE(browser, nullptr);
        shoot(*browser, "repository_browser");
        // Two answers are queued for the two dialogs the action opens in turn: the update rule
        // first, then the table stem, from which discs.bright.csv and discs.dark.csv are written.
        dialogs().answer(q(app.file("Attributes.rule")));
        dialogs().answer(q(work.file("discs.csv")));
        printed_by([&] { labeling_test::trigger(*browser, "Repository CSVs"); });
        for (const char* table : {"discs.bright.csv", "discs.dark.csv"}) {
            const std::string rows = read_file(work.file(table));
            // Searching after a newline matches only rows that begin with the image name.
            EXPECT_NE(rows.find("\ndisc0.png"), std::string::npos) << table;
            EXPECT_NE(rows.find("\ndisc1.png"), std::string::npos) << table;
        }
    }

    // A query of the bright discs over the repository, whose result opens
    // in its browser, and again from the menu.
    void queryTheRepository()
    {
        const std::string results = work.file("results");
        std::filesystem::create_directory(results);
        // The discs are grey 220 on a ground of 90, so meangrey > 200 holds for the discs and not
        // for the background.
        vx_test::write_file(work.file("disc.rule"), "RULES:\nTD: meangrey > 200\n#RULES\n");
        menu("query Repository");
        QWidget* query = window_titled("Query Repository");
        ASSERT_NE(query, nullptr);
        type(*query, "Repository Filename", vxr);
        type(*query, "Resultfilename", work.file("discs.vxq"));
        type(*query, "Destination Path", results);
        type(*query, "Update Rule", app.file("Attributes.rule"));
        type(*query, "Query Rule", work.file("disc.rule"));
        // Return in the query rule field, pressed once every field is set, commits what was typed.
        QTest::keyClick(child(*query, "Query Rule"), Qt::Key_Return);
        shoot(*query, "query_repository");
        // Answers the dialog that asks for the result image format with PNG.
        dialogs().answer(repository_io_test::choose("PNG"));
        printed_by([&] { click(*query, "Exec Query"); });
        const std::vector<std::string> lines = lines_of(read_file(work.file("discs.vxq")));
        ASSERT_GE(lines.size(), 2u);
        // The last two lines of the result list, one per picture in order, each name their result
        // image queryresult.discN.png followed by 1, 1.
        for (int i = 0; i < 2; ++i) {
            const std::string& line = lines[lines.size() - 2 + i];
            const std::string image = results + "/queryresult.disc" + std::to_string(i) + ".png";
            EXPECT_EQ(line.rfind(image + ", 1, 1,", 0), 0u) << line;
            EXPECT_TRUE(std::filesystem::exists(image));
        }
        const QString title = q("Browse Query Result: " + work.file("discs.vxq"));
        // Running the query opens the result browser by itself; loading the same list from the
        // menu must then open a window with the same title.
        EXPECT_NE(window_titled(title), nullptr);

        dialogs().answer(q(work.file("discs.vxq")));
        QWidget* browser = opened_by("load Query Result");
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->windowTitle(), title);
        shoot(*browser, "query_result_browser");
    }

    // The disc of the first picture labelled as class 1 and the labelling
    // stored; the learner run on it; one class's regions exported.
    void labelADisc()
    {
        menu("label Repository");
        QWidget* setup = window_titled("Init Labeled Repository");
        ASSERT_NE(setup, nullptr);
        dialogs().answer(q(vxr));
        printed_by([&] { click(*setup, "Repository"); });
        // A ".vxr" turns the mode to dark; bright again.
        click(*setup, "Dark Mode");
        type(*setup, "Repository Path", work.file("labels"));
        type(*setup, "Classes", "2");
        shoot(*setup, "init_labeled_repository");
        // The class-name dialog is shown, closed through its done button, and its result is
        // returned as the answer.
        dialogs().answer([](QDialog& classes) {
            classes.show();
            child<QPushButton>(classes, "Class name Selection Done")->click();
            return classes.result();
        });
        printed_by([&] { click(*setup, "Done"); });
        // Runs deferred deletions so that windows closed by Done are gone before the lookup.
        vx_gui_test::flush_deferred_deletes();
        QWidget* view = window_titled(q("Classification View:" + vxr));
        ASSERT_NE(view, nullptr);
        shoot(*view, "classification_view");

        // value(0) gives null when the view has no thumbnail buttons, which the assertion then
        // reports.
        VxImageButton* first = view->findChildren<VxImageButton*>().value(0);
        ASSERT_NE(first, nullptr);
        printed_by([&] { QTest::mouseClick(first, Qt::LeftButton); });
        QWidget* labelling = window_titled("Classification: disc0.png");
        ASSERT_NE(labelling, nullptr);
        // (8, 9) is the centre of the first picture's disc, so the control right-click lands
        // inside it.
        QTest::mouseClick(labelling->findChild<qimage_frame*>(), Qt::RightButton,
                          Qt::ControlModifier, QPoint(8, 9));
        shoot(*labelling, "labelling_view");
        // Both answers are queued before Validate: an acknowledgement first, then the file that
        // the labelling is stored to.
        dialogs().press("Acknowlege");
        dialogs().answer(q(vxq));
        printed_by([&] { click(*labelling, "Validate"); });
        const std::vector<std::string> stored = lines_of(read_file(vxq));
        ASSERT_GE(stored.size(), 2u);
        // The second-last line names the labelled picture under labels, made of labeled., the
        // source's file name and .png, followed by 1, 1.
        EXPECT_EQ(
            stored[stored.size() - 2].rfind(work.file("labels/labeled.disc0.png.png, 1, 1, "), 0),
            0u)
            << stored[stored.size() - 2];
    }

    // The classification view's exports: the learner's input with the
    // stand-in learner run on it, and the regions of class 1.
    void exportTheLabels()
    {
        QWidget* view = window_titled(q("Classification View:" + vxr));
        ASSERT_NE(view, nullptr);
        const std::string stem = work.file("learn");
        {
            // learner lives only for this block; its log, one token per line, must show both
            // programs called with -f and the stem.
            vx_test::stand_in_programs learner;
            dialogs().answer(q(app.file("Attributes.rule")));
            dialogs().answer(q(stem));
            // The third answer presses Done on the dialog that follows the two file choices.
            dialogs().press("Done");
            printed_by([&] { labeling_test::trigger(*view, "C4.5 Training"); });
            EXPECT_EQ(read_file(learner.log),
                      "c4.5\n-f\n" + stem + "\nc4.5rules\n-f\n" + stem + "\n");
        }
        // The names file starts by listing both classes and then Irrelevant.
        EXPECT_EQ(read_file(stem + ".names").rfind("Class 1,Class 2,Irrelevant.", 0), 0u);
        const std::string data = read_file(stem + ".data");
        const size_t labelled = data.find(",Class 1\n");
        // The first and last matches coincide only when exactly one row ends in Class 1, which is
        // the labelled disc.
        EXPECT_TRUE(labelled != std::string::npos && labelled == data.rfind(",Class 1\n"))
            << "one region of class 1 in\n"
            << data;

        // The export dialog is photographed, given the stem class1 and closed with Done.
        dialogs().answer([this](QDialog& exporter) {
            shoot(exporter, "class_export_dialog");
            type(exporter, "ExportFileName", work.file("class1"));
            click(exporter, "Done");
            return exporter.result();
        });
        printed_by([&] { labeling_test::trigger(*view, "Regions By Class"); });
        // The region file's name joins the stem, the tree file the region came from, and .png.
        EXPECT_TRUE(std::filesystem::exists(work.file("class1.disc0.3.bright.tree.png")));
    }

    // Both comparisons with the ground truth.
    void compareWithTheGroundTruth()
    {
        menu("labeled");
        QWidget* labels = window_titled("Compare Labeled Repository to GT");
        ASSERT_NE(labels, nullptr);
        type(*labels, "Labled Repository to Compare", vxq);
        type(*labels, "Path to Ground Truth to Compare", work.file("gt"));
        type(*labels, "Ground Truth Tag", "gt");
        type(*labels, "Comparison Result File", work.file("labels.csv"));
        shoot(*labels, "compare_labeled_repository");
        printed_by([&] { child<QPushButton>(*labels, "Start Comparison")->click(); });

        // The labelled disc is the ground truth's disc.
        EXPECT_EQ(lines_of(read_file(work.file("labels.csv"))).at(1),
                  "disc0.gt.png; 1; 1; 0; 1.000000; 1.000000; 1; 1; 0 ");

        // This time the repository's trees themselves are compared with the truth, using a quality
        // of 0.5.
        menu("pixelbased");
        QWidget* trees = window_titled("Compare Repository to GT");
        ASSERT_NE(trees, nullptr);
        type(*trees, "Repository to Compare", vxr);
        type(*trees, "Path to Ground Truth to Compare", work.file("gt"));
        type(*trees, "Ground Truth Tag", "gt");
        type(*trees, "Quality", "0.5");
        type(*trees, "Comparison Result File", work.file("trees.csv"));
        shoot(*trees, "compare_repository");
        printed_by([&] { child<QPushButton>(*trees, "Start Comparison")->click(); });
        const std::vector<std::string> rows = lines_of(read_file(work.file("trees.csv")));
        // A header and one row per picture; each row must report 1, 1 and 1.000000 after the truth
        // file name.
        ASSERT_EQ(rows.size(), 3u);
        for (int i = 1; i <= 2; ++i)
            EXPECT_NE(rows[i].find(".gt.png; 1; 1; 1.000000;"), std::string::npos) << rows[i];
    }

    // A map trained on a bright table, saved, and opened again.
    void trainTheMap()
    {
        const std::string table = work.file("discs.bright.csv");
        dialogs().answer(q(table));
        menu("SOFM");
        // The title joins SOM for to the path with no space between them.
        QWidget* trainer = window_titled(q("SOM for" + table));
        ASSERT_NE(trainer, nullptr);
        type(*trainer, "Width", "3");
        type(*trainer, "Height", "3");
        type(*trainer, "MaxStep", "200");
        printed_by([&] { click(*trainer, "Start"); });
        shoot(*trainer, "sofm_trainer");
        dialogs().answer(q(work.file("map")));
        printed_by([&] { click(*trainer, "Save"); });
        // The saved map's second line is the path of the table it was trained on.
        EXPECT_EQ(lines_of(read_file(work.file("map.som"))).at(1), table);

        dialogs().answer(q(work.file("map.som")));
        menu("SOFM");
        // Opening the .som through the same menu shows a trainer titled by the map file.
        QWidget* again = window_titled(q("SOM for" + work.file("map.som")));
        ASSERT_NE(again, nullptr);
        // The reloaded map keeps the width 3 it was trained with.
        EXPECT_EQ(again->findChild<qimage_frame*>()->ImageWidth(), 3);
    }
};

TEST_F(Road, FromTheFirstStartToQuit)
{
    // Each step uses files and windows from the steps before it, so the road stops at the first
    // fatal failure.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(analyseTheSquare());
    ASSERT_NO_FATAL_FAILURE(sketchOnTheSquare());
    ASSERT_NO_FATAL_FAILURE(reloadTheProject());
    ASSERT_NO_FATAL_FAILURE(buildTheRepository());
    ASSERT_NO_FATAL_FAILURE(browseTheRepository());
    ASSERT_NO_FATAL_FAILURE(queryTheRepository());
    ASSERT_NO_FATAL_FAILURE(labelADisc());
    ASSERT_NO_FATAL_FAILURE(exportTheLabels());
    ASSERT_NO_FATAL_FAILURE(compareWithTheGroundTruth());
    ASSERT_NO_FATAL_FAILURE(trainTheMap());

    // Quit asks once, analyses and a labelling being open; then it takes
    // every window the menus opened but the trainers; the classification
    // view, which the set-up dialog opened, lives on with its labelling
    // view, and so does the result browser of the query run.
    dialogs().press("&Yes");
    menu("Quit");
    EXPECT_EQ(dialogs().requests().back().title, "End Corvella");
    printed_by([] {
        vx_gui_test::flush_deferred_deletes();
        vx_gui_test::flush_deferred_deletes();
    });
    // The guarded pointer is null only once the main window itself is gone.
    EXPECT_TRUE(window.isNull());
    QStringList left;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            left << widget->windowTitle();
    // Sorted so that the comparison does not depend on the order of the top-level list.
    left.sort();
    EXPECT_EQ(left, QStringList({"Attribute Selection", "Attribute Selection",
                                 q("Browse Query Result: " + work.file("discs.vxq")),
                                 q("Classification View:" + vxr), "Classification: disc0.png",
                                 q("SOM for" + work.file("discs.bright.csv")),
                                 q("SOM for" + work.file("map.som")),
                                 q("Validate: " + work.file("images/disc0.png"))}));
}

}  // namespace
