#pragma once

// Helpers of the GUI test suites (built with vx_add_gui_test_suite, whose
// main builds the QApplication and installs VxScriptedDialogs).
//
// Each test starts with an empty script. Queue the answers of the dialogs a
// test will meet before the action that asks:
//     vx_gui_test::dialogs().answer("/tmp/x.rule");   // a chosen file
//     vx_gui_test::dialogs().answer(QString());        // Cancel
//     vx_gui_test::dialogs().press("Acknowlege");      // a pop-up's button
// and read dialogs().requests() afterwards. A request without an answer, an
// answer left unused, and any Qt warning fail the test.

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "gui/foundation/scripted_dialogs.h"

class QWidget;

// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace vx_gui_test {

inline QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The dialog service the suite runs with.
VxScriptedDialogs& dialogs();

// Deletes now what deleteLater() has queued (a closed window with the
// delete-on-close flag, a destroyed dialog).
void flush_deferred_deletes();

// The top-level widget with this object name, null when there is none.
QWidget* top_level_widget(const QString& objectName);

// Shows the widget, lets it lay itself out, grabs it into
// screenshots/<name>.png in the build tree and returns the picture read back
// from that file.
QImage save_screenshot(QWidget& widget, const QString& name);

// The pixels of the area (clipped to the picture) darker than 96 of 255:
// text and frames drawn on the light widget background.
int dark_pixels(const QImage& picture, const QRect& area);

// Prints each pop-up asked for so far as "pop-up <title>: <text>" on
// standard error, for a death test's expected output.
void print_popups();

// Runs the action in a child process (EXPECT_EXIT) whose address space is
// limited to `headroom` bytes above what it holds, the file dialogs before
// the pop-up answered with `files` in turn and the pop-up with
// "Acknowlege", and expects exactly one pop-up: "Not enough memory",
// "Memory ran out while " + `doingAndNeed` (a regular expression) + ".\n
// Everything open stays as it was.", with `stillOpen` true afterwards.
// Call it after skipping under the sanitizers (vx_test::under_sanitizer),
// which reserve more than the limit leaves, with large arrays unmapped when
// freed from the test's start (vx_test::unmap_freed_arrays), so that the
// work before leaves the action no free heap.
void expect_memory_ran_out(size_t headroom, const QStringList& files,
                           const std::function<void()>& action,
                           const std::function<bool()>& stillOpen, const std::string& doingAndNeed);

}  // namespace vx_gui_test
