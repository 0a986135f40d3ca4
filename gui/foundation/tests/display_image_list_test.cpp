/*
 * Tests VxDisplayImageList, a paged grid of thumbnail buttons with a companion list view that is
 * built hidden. The ImageList fixture writes n small PNG pictures into a temporary folder and
 * builds the list over them. page() folds the page label and each button's image index into one
 * string, so a single comparison checks both paging and button contents. list_view finds the
 * companion QTreeWidget among the top-level widgets by its window title, and click_row sends a
 * mouse release into that view's viewport at a chosen row and column. The tests cover page
 * arithmetic, row numbering, the click signals after paging, and the full-size windows a middle
 * click opens.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <memory>
#include <string>
#include <vector>

#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/thumbnails/vx_display_image_list.h"
#include "gui/foundation/thumbnails/vx_image_button.h"
#include "picture_files.h"
#include "testsupport/gui/gui_test.h"
#include "testsupport/vx_test.h"

namespace {

// A list over n pictures (6 x 4, picture i of grey i) labelled "label i".
struct ImageList {
    // Picture i is 6 x 4 filled with qRgb(i, i, i), so picture 1's first pixel is 0x010101, as the
    // middle-click test checks; the title also names the list view window as "List View: " +
    // title, which is why tests that hold several lists give each a different title.
    explicit ImageList(int n, const QString& title = "Set")
    {
        for (int i = 0; i < n; ++i) {
            files << picture_files::write_png(dir, "p" + std::to_string(i) + ".png", 6, 4,
                                              qRgb(i, i, i));
            labels << QString("label %1").arg(i);
        }
        // The list is built only after every file is written, has no parent so it is a top-level
        // widget, and is owned here; resetting this pointer destroys the list, which the last test
        // uses.
        list = std::make_unique<VxDisplayImageList>(files, n, labels, title, nullptr, "List");
    }

    // The page label and the image index of every button.
    QString page() const
    {
        QStringList shown;
        for (VxImageButton* button : buttons())
            shown << QString::number(button->getImageIndex());
        // Empty buttons report index -1, so a part-filled last page reads, for example, "Images
        // from 16 To 20 of 20: 15 16 17 18 19 -1 ...".
        return list->findChild<QLabel*>()->text() + ": " + shown.join(' ');
    }
    QString label() const { return list->findChild<QLabel*>()->text(); }
    QList<VxImageButton*> buttons() const { return list->findChildren<VxImageButton*>(); }

    // Members are destroyed in reverse order of declaration, so the list goes before the temporary
    // folder holding its pictures is removed.
    vx_test::TempDir dir;
    QStringList files;
    QStringList labels;
    std::unique_ptr<VxDisplayImageList> list;
};

// Returns nullptr when no top-level QTreeWidget carries the title "List View: " + title.
QTreeWidget* list_view(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<QTreeWidget*>(widget))
            if (view->windowTitle() == "List View: " + title)
                return view;
    return nullptr;
}

// A click in the list view's viewport on row `row`, column `column`.
void click_row(QTreeWidget* view, int row, int column, Qt::MouseButton which)
{
    const QRect rect = view->visualItemRect(view->topLevelItem(row));
    // The row's rectangle gives the vertical centre; the x position lands 3 pixels inside the
    // column's header section, so the click falls in that column rather than on its left border.
    const QPoint at(view->header()->sectionViewportPosition(column) + 3, rect.center().y());
    // Only a release is sent, with no press before it; the click tests rely on the list view
    // acting on the release alone.
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), which,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &release);
}

}  // namespace

TEST(VxDisplayImageList, ShowsPagesOfFifteenAndEmptiesTheButtonsBeyondTheLastImage)
{
    ImageList seven(7);
    EXPECT_EQ(seven.page(), "Images from 1 To 7 of 7: 0 1 2 3 4 5 6");
    // Button positions are only meaningful once the list is shown and pending events have run.
    seven.list->show();
    QCoreApplication::processEvents();
    const QList<VxImageButton*> buttons = seven.buttons();
    // The grid is five buttons wide: buttons 0 to 4 share a row, and button 5 starts the next row
    // under button 0.
    EXPECT_EQ(buttons[4]->y(), buttons[0]->y());
    EXPECT_GT(buttons[5]->y(), buttons[4]->y());
    EXPECT_EQ(buttons[5]->x(), buttons[0]->x());
    // A button's tool tip is the picture's file path, a newline, and its label.
    EXPECT_EQ(buttons[3]->toolTip(), seven.files[3] + "\nlabel 3");
    // Seven images fit on one page, so moving forward or to the final page leaves it unchanged.
    seven.list->showNext();
    seven.list->showFinal();
    EXPECT_EQ(seven.page(), "Images from 1 To 7 of 7: 0 1 2 3 4 5 6");

    ImageList twenty(20);
    // With 20 images the final page starts at image 15: buttons 0 to 4 show images 15 to 19 and
    // buttons 5 to 14 are emptied to -1.
    twenty.list->showFinal();
    EXPECT_EQ(twenty.page(),
              "Images from 16 To 20 of 20: 15 16 17 18 19 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1");
    EXPECT_EQ(twenty.buttons()[0]->toolTip(), twenty.files[15] + "\nlabel 15");
    // getImageIndexFromButton maps a button of the current page to its image: button 4 holds 15 +
    // 4 = 19, and button 15, past the last of the buttons 0 to 14, gives -1.
    EXPECT_EQ(twenty.list->getImageIndexFromButton(4), 19);
    EXPECT_EQ(twenty.list->getImageIndexFromButton(15), -1);
    // Moving forward from the final page keeps it.
    twenty.list->showNext();
    EXPECT_EQ(twenty.label(), "Images from 16 To 20 of 20");
    // showLast moves one page back, from 16 to 20 to 1 to 15.
    twenty.list->showLast();
    EXPECT_EQ(twenty.page(), "Images from 1 To 15 of 20: 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14");
    twenty.list->showNext();
    twenty.list->showFirst();
    // A start equal to the image count (20) or below zero leaves the first page shown.
    twenty.list->showImageListWindow(20);
    twenty.list->showImageListWindow(-1);
    EXPECT_EQ(twenty.label(), "Images from 1 To 15 of 20");

    // Thirty images make exactly two full pages, so the final page is 16 to 30.
    ImageList thirty(30);
    thirty.list->showFinal();
    EXPECT_EQ(thirty.label(), "Images from 16 To 30 of 30");
}

// Row numbers are zero-padded to one digit more than the count has: 120 has three digits, so rows
// read "0001" to "0120"; 3 has one digit, so the third row reads "03". The file paths need not
// exist.
TEST(VxDisplayImageList, TheListViewNumbersItsRowsWithOneDigitMoreThanTheCount)
{
    QStringList names;
    for (int i = 0; i < 120; ++i)
        names << QString("/none/%1.png").arg(i);
    VxDisplayImageList many(names, 120, names, "Big", nullptr, "Many");
    QTreeWidget* view = list_view("Big");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->objectName(), "Display Image List List View");
    // The list view is built with the list but stays hidden until showFileList.
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->headerItem()->text(1), "View");
    EXPECT_EQ(view->topLevelItem(0)->text(0), "0001");
    EXPECT_EQ(view->topLevelItem(119)->text(0), "0120");
    EXPECT_EQ(view->topLevelItem(119)->text(1), "O");
    EXPECT_EQ(view->topLevelItem(119)->text(2), "/none/119.png");
    many.showFileList();
    EXPECT_TRUE(view->isVisible());

    // Entries and buttons out of range are ignored.
    many.resetButtonImage(3, 2, "/other.png", "new");
    many.resetButtonImage(120, 2, "/lost.png", "");
    many.resetButtonImage(3, 15, "/lost.png", "");
    many.resetButtonImage(-1, "/lost.png", "");
    // The one valid call changed both row 3's path column and button 2's tool tip, so
    // resetButtonImage updates the list view and the thumbnail together.
    EXPECT_EQ(view->topLevelItem(3)->text(2), "/other.png");
    EXPECT_EQ(many.findChildren<VxImageButton*>()[2]->toolTip(), "/other.png\nnew");

    const QStringList few = {"/a.png", "/b.png", "/c.png"};
    VxDisplayImageList three(few, 3, few, "Few", nullptr, "Few");
    EXPECT_EQ(list_view("Few")->topLevelItem(2)->text(0), "03");
}

TEST(VxDisplayImageList, ClicksOnThumbnailsAndRowsReportImageAndButtonAfterPaging)
{
    ImageList twenty(20, "Clicks");
    std::vector<std::string> seen;
    // note(what) builds a callback that records "what a b"; signals carrying only an image index
    // are recorded with b = -1.
    const auto note = [&seen](const char* what) {
        return [&seen, what](int a, int b) {
            seen.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b));
        };
    };
    VxDisplayImageList* list = twenty.list.get();
    QObject::connect(list, &VxDisplayImageList::clickedImageContext,
                     [note](int image) { note("context")(image, -1); });
    QObject::connect(list, &VxDisplayImageList::clickedImageButtonContext, note("context button"));
    QObject::connect(list, &VxDisplayImageList::clickedImage,
                     [note](int image) { note("image")(image, -1); });
    QObject::connect(list, &VxDisplayImageList::clickedImageButton, note("button"));

    // After showNext the page starts at image 15, so button 2 holds image 17 and button 7 would
    // hold image 22, beyond the last image.
    list->showNext();
    QTest::mouseClick(twenty.buttons()[2], Qt::RightButton);
    QTest::mouseClick(twenty.buttons()[2], Qt::LeftButton);
    QTest::mouseClick(twenty.buttons()[7], Qt::LeftButton);  // empty
    // A right click emits the image context signal and then the button context signal (button,
    // image); a left click emits clickedImage and then clickedImageButton. The empty button emits
    // nothing.
    EXPECT_EQ(seen, std::vector<std::string>(
                        {"context 17 -1", "context button 2 17", "image 17 -1", "button 2 17"}));

    // A row's "View" column acts on the row's thumbnail, after showing its
    // page; the other columns only show the page.
    seen.clear();
    list->showFileList();
    QTreeWidget* view = list_view("Clicks");
    // The shown view needs its pending layout events processed before visualItemRect gives real
    // row positions.
    QCoreApplication::processEvents();
    // Row 3's number column brings back page 1 to 15, which holds image 3, and emits no signal.
    click_row(view, 3, 0, Qt::LeftButton);
    EXPECT_EQ(twenty.label(), "Images from 1 To 15 of 20");
    EXPECT_TRUE(seen.empty());
    click_row(view, 18, 1, Qt::RightButton);
    click_row(view, 4, 1, Qt::LeftButton);
    // Row 18 lies on the page starting at 15, so it is button 18 - 15 = 3; row 4 moves back to the
    // first page, where it is button 4.
    EXPECT_EQ(seen, std::vector<std::string>(
                        {"context 18 -1", "context button 3 18", "image 4 -1", "button 4 4"}));
}

// A middle click opens a top-level window titled "Display:" plus the file path, holding a
// qimage_frame with the picture at full size; the window deletes itself when closed.
TEST(VxDisplayImageList, AMiddleClickOpensAFullSizeWindowThatClosesWithTheList)
{
    ImageList three(3);
    QTest::mouseClick(three.buttons()[1], Qt::MiddleButton);
    QWidget* window = vx_gui_test::top_level_widget("Current Display");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Display:" + three.files[1]);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    auto* frame = window->findChild<qimage_frame*>("image display from VxDisplayImageList");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->ImageWidth(), 6);
    EXPECT_EQ(frame->get_t_image()->pixels[0], 0x010101);

    // One closed by hand goes at once; the list's end closes the others.
    QTest::mouseClick(three.buttons()[2], Qt::MiddleButton);
    // Closing one window by hand, with deferred deletes flushed, removes it while the second stays
    // open.
    window->close();
    vx_gui_test::flush_deferred_deletes();
    ASSERT_NE(vx_gui_test::top_level_widget("Current Display"), nullptr);
    // Destroying the list closes every window it opened, and they are gone once deferred deletes
    // run.
    three.list.reset();
    vx_gui_test::flush_deferred_deletes();
    EXPECT_EQ(vx_gui_test::top_level_widget("Current Display"), nullptr);
}
