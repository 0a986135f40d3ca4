#pragma once

// Opening the sketch tool, whose images grow with the picture: memory that
// runs out ends the opening, not the program (memory_refusal.h).

#include <QString>

class VxBasePaths;
class VxDrawRegion;

// What the opening is, for the pop-up: "the sketch tool was opened".
QString vx_sketch_opening();

// "sketching on a <w> x <h> picture needs about <m> MB": the picture as
// read, the tool's copies of it, its label, undo and work images, its fill
// queue and its display.
QString vx_sketch_need(int width, int height);

// A sketch tool that deletes itself when closed, on the picture of the file
// in grey, titled `title` and exporting under the given stem; not shown.
// Null after one pop-up when the file cannot be read or memory runs out.
VxDrawRegion* vx_open_sketch_tool(VxBasePaths* paths, const QString& file, const QString& title,
                                  const QString& exportStem);
