/*
 * Helpers shared by the GUI test suites: finding windows, flushing deferred deletes, saving
 * screenshots and counting their dark pixels, and running an out-of-memory scenario in a child
 * process. The dialog script they read is the VxScriptedDialogs installed by the suite's main.
 */
#include "testsupport/gui/gui_test.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

#include "gui/foundation/files/text_files.h"
#include "testsupport/memory_limit.h"

namespace vx_gui_test {

VxScriptedDialogs& dialogs()
{
    // The static cast holds only because the suite's main installs a VxScriptedDialogs as the
    // dialog service.
    return static_cast<VxScriptedDialogs&>(vx_dialogs());
}

void flush_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* top_level_widget(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName)
            return widget;
    return nullptr;
}

QImage save_screenshot(QWidget& widget, const QString& name)
{
    widget.show();
    // Processing events lets the shown widget lay itself out before it is grabbed.
    QCoreApplication::processEvents();
    const QString directory = QStringLiteral(VX_SCREENSHOT_DIR);
    const QString path = directory + "/" + name + ".png";
    QDir().mkpath(directory);
    QByteArray png;
    QBuffer buffer(&png);
    // The picture is encoded to PNG in memory and then written as a file; the image returned is
    // read back from that file, so checks see what was written.
    const bool saved = buffer.open(QIODevice::WriteOnly) &&
                       widget.grab().toImage().save(&buffer, "PNG") &&
                       vx_write_text_file(path, png);
    EXPECT_TRUE(saved) << "screenshot " << path.toStdString() << " not written";
    return QImage(path);
}

int dark_pixels(const QImage& picture, const QRect& area)
{
    const QRect inside = area & picture.rect();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += qGray(picture.pixel(x, y)) < 96;
    return count;
}

void print_popups()
{
    // labels.value(1) gives an empty text when a request has fewer than two labels.
    for (const VxDialogRequest& request : dialogs().requests())
        if (request.kind == VxDialogRequest::Exec)
            std::fprintf(stderr, "pop-up %s: %s\n", request.title.toStdString().c_str(),
                         request.labels.value(1).toStdString().c_str());
}

void expect_memory_ran_out(size_t headroom, const QStringList& files,
                           const std::function<void()>& action,
                           const std::function<bool()>& stillOpen, const std::string& doingAndNeed)
{
    // In the child process the limit is set first, then the answers are queued and the action run;
    // std::_Exit skips destructors and exit handlers, and the regular expression has to match the
    // whole of standard error.
    EXPECT_EXIT(
        {
            vx_test::limit_address_space(headroom);
            for (const QString& file : files)
                dialogs().answer(file);
            dialogs().press("Acknowlege");
            action();
            print_popups();
            std::_Exit(stillOpen() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^pop-up Not enough memory: Memory ran out while " + doingAndNeed +
            ".\nEverything open stays as it was.\n$");
}

}  // namespace vx_gui_test
