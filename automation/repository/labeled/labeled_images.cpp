// Images of the labels of a labeled repository: label images over the grey
// pictures, and result images of the regions or contours of the classes.
#include <string>
#include <utility>
#include <vector>

#include "automation/detail/handles.h"
#include "automation/detail/text.h"
#include "automation/repository/detail/repository_paths.h"
#include "automation/repository/labeled/detail/class_trees.h"
#include "automation/repository/labeled/vx_labeled_repository.h"
#include "imagecore/report.h"

namespace {

using region_part = VxLabeledRepository::region_part;

// Positions are linear pixel indices into the target; any outside width times height, computed in
// long to avoid int overflow, are skipped. A null position list paints nothing.
void paint_region(image* target, const tregionnode* region, region_part part, int value)
{
    const bool pixels = part == region_part::pixels;
    const int* positions = pixels ? region->pixels : region->contour;
    const int count = pixels ? region->size : region->contour_size;
    const long size = static_cast<long>(target->width) * target->height;
    for (int k = 0; positions != nullptr && k < count; ++k)
        if (positions[k] >= 0 && positions[k] < size)
            target->pixels[positions[k]] = value;
}

bool valid_mode(int mode)
{
    return mode == 1 || mode == 2;
}

// Paints every class k >= 1 with values[k] >= 0 of the record into the
// target from the tree of the class's mode.
void paint_record(class_trees& trees, const LabeledImage& record, const std::vector<int>& modes,
                  image* target, region_part part, const std::vector<int>& values,
                  const char* method)
{
    // Class 0 is never painted, and the loop stops at the shorter of values and the record's ids;
    // a negative value leaves a class out.
    for (size_t k = 1; k < values.size() && k < record.ids.size(); ++k) {
        if (values[k] < 0)
            continue;
        if (!valid_mode(modes[k])) {
            vx_report("Wrong mode in method %s\n", method);
            continue;
        }
        // Classes of the same mode share one lazily loaded tree.
        const region_tree* tree = trees.tree(modes[k]);
        if (tree == nullptr)
            continue;
        // A size mismatch skips the class, since its linear positions belong to the tree's
        // dimensions, not the target's.
        if (tree->width != target->width || tree->height != target->height) {
            vx_report("Tree %s is %d x %d, the image %d x %d: class %d left out\n",
                      trees.file(modes[k]).c_str(), tree->width, tree->height, target->width,
                      target->height, static_cast<int>(k));
            continue;
        }
        // Where regions of classes overlap, the later class's value wins.
        for (int id : record.ids[k]) {
            const tregionnode* region = region_of(tree, id);
            if (region == nullptr)
                vx_report("Region %d is not in tree %s\n", id, trees.file(modes[k]).c_str());
            else
                paint_region(target, region, part, values[k]);
        }
    }
}

}  // namespace

// Gives the bright (mode 1) or dark (mode 2) tree file of record i through its repository image
// index, or "" on bad input or a "-" tree name; class_trees takes "" as no tree.
std::string VxLabeledRepository::treeFile(int i, int mode)
{
    if (repository == nullptr || i < 0 || i >= getNumberOfImages() || !valid_mode(mode))
        return "";
    const int index = records[i].imageIndex;
    const char* name =
        mode == 1 ? repository->BrightTreeName(index) : repository->DarkTreeName(index);
    if (name == nullptr || std::string(name) == "-") {
        vx_report("Image %s has no %s tree: skipped\n", records[i].name.c_str(),
                  mode == 1 ? "bright" : "dark");
        return "";
    }
    return mode == 1 ? repository->BrightTreeFilename(index) : repository->DarkTreeFilename(index);
}

void VxLabeledRepository::paintClasses(int i, image* target, region_part part,
                                       const std::vector<int>& values, const char* method)
{
    if (target == nullptr || i < 0 || i >= getNumberOfImages())
        return;
    // The trees are loaded at most once during this call and freed when it returns.
    class_trees trees([this, i](int polarity) { return treeFile(i, polarity); });
    paint_record(trees, records[i], modes, target, part, values, method);
}

image* VxLabeledRepository::classImage(int i, region_part part, const std::vector<int>& values,
                                       const char* method)
{
    if (i < 0 || i >= getNumberOfImages())
        return nullptr;
    // The blank image takes the size of the first painted class whose tree loads. With values {0,
    // -1, 200} and modes {0, 1, 2}, class 1 is skipped and the dark tree sets the size.
    class_trees trees([this, i](int polarity) { return treeFile(i, polarity); });
    const region_tree* sized = nullptr;
    for (size_t k = 1; sized == nullptr && k < values.size() && k < modes.size(); ++k)
        if (values[k] >= 0 && valid_mode(modes[k]))
            sized = trees.tree(modes[k]);
    if (sized == nullptr) {
        vx_report("No tree of image %s: skipped\n", records[i].name.c_str());
        return nullptr;
    }
    image* target = create_image(sized->width, sized->height, 0);
    paint_record(trees, records[i], modes, target, part, values, method);
    return target;
}

// Paints the labelled regions into the record's grey picture with value 255 + k for class k, so
// class 1 becomes 256 and class 3 becomes 258, and writes the result to name.
bool VxLabeledRepository::writeClassifiedRegionsImage(int i, char* name)
{
    if (repository == nullptr || i < 0 || i >= getNumberOfImages() || name == nullptr)
        return false;
    image_handle grey(repository->getImageGrey(records[i].imageIndex));
    if (grey == nullptr) {
        vx_report("Could not read image %s: no label image\n", records[i].name.c_str());
        return false;
    }
    std::vector<int> values(static_cast<size_t>(numberOfClasses));
    for (int k = 1; k < numberOfClasses; ++k)
        values[k] = 255 + k;
    paintClasses(i, grey.get(), region_part::pixels, values,
                 "VxLabeledRepository::writeClassifiedRegionsImage(..)");
    // Success means writeImage added no failure to failedWrites during this call.
    const long failed = failedWrites.noted();
    writeImage(name, grey.get());
    return failedWrites.noted() == failed;
}

bool VxLabeledRepository::writeClassifiedRegionsImage(int i)
{
    if (i < 0 || i >= getNumberOfImages())
        return false;
    // The record's name goes through a local buffer because the overload above takes a writable
    // char*.
    char name[1024];
    copy_cut(name, sizeof name, records[i].name, "writeClassifiedRegionsImage");
    return writeClassifiedRegionsImage(i, name);
}

// For each record still naming its repository picture and holding at least one labelled region,
// writes a label image under resultPath and points the record at it; the repository file is
// rewritten only if some record changed.
void VxLabeledRepository::updateClassifiedImageFiles(const char* format)
{
    // The failure count is reset so each run counts only its own failed writes.
    failedWrites = WriteFailures();
    if (repository == nullptr)
        return;
    bool changed = false;
    for (int i = 0; i < getNumberOfImages(); ++i) {
        LabeledImage& record = records[i];
        const char* image = repository->ImageName(record.imageIndex);
        // A record whose name differs from its picture's file already names a label image and is
        // left alone.
        if (image == nullptr || record.name != repository->ImageFilename(record.imageIndex))
            continue;
        bool labelled = false;
        for (int k = 1; k < numberOfClasses; ++k)
            labelled = labelled || !record.ids[k].empty();
        if (!labelled)
            continue;
        // With resultPath "/r" and format "png", the name is "/r/labeled." plus the picture's file
        // part plus ".png".
        const std::string name =
            resultPath + "/labeled." + file_part(image) + "." + text_or_empty(format);
        vx_report("Updating %s to %s\n", record.name.c_str(), name.c_str());
        // The file never names a label image that was not written.
        std::string previous = std::exchange(record.name, name);
        // The new name is set first because the write reads it from the record; on failure the old
        // name is put back.
        if (writeClassifiedRegionsImage(i))
            changed = true;
        else
            record.name = std::move(previous);
    }
    if (changed) {
        vx_report("Rewrite Labeled Repository as %s\n", fileName.c_str());
        write(fileName.c_str());
    }
}

void VxLabeledRepository::updateClassifiedImageFiles(const char* file, const char* format)
{
    fileName = text_or_empty(file);
    updateClassifiedImageFiles(format);
}

// Rewrites the label image of every record whose name is not its repository picture's file, that
// is, every record that already names a label image.
void VxLabeledRepository::recomputeImageFiles()
{
    failedWrites = WriteFailures();
    if (repository == nullptr)
        return;
    for (int i = 0; i < getNumberOfImages(); ++i)
        if (records[i].name != repository->ImageFilename(records[i].imageIndex))
            writeClassifiedRegionsImage(i);
}

// Class k gets classGrey(k); slot 0 stays 0 and painting never uses it.
std::vector<int> VxLabeledRepository::classGreys() const
{
    std::vector<int> values(static_cast<size_t>(numberOfClasses));
    for (int k = 1; k < numberOfClasses; ++k)
        values[k] = classGrey(k);
    return values;
}

// Writes one image per record, named prefix.imagename.png, with each class in its own grey;
// records whose trees fail are skipped.
void VxLabeledRepository::writeClassImages(const char* prefix, region_part part, const char* method)
{
    failedWrites = WriteFailures();
    for (int i = 0; i < getNumberOfImages(); ++i) {
        image_handle result(classImage(i, part, classGreys(), method));
        if (result == nullptr)
            continue;
        char name[1024];
        copy_cut(name, sizeof name,
                 std::string(text_or_empty(prefix)) + "." +
                     text_or_empty(repository->ImageName(records[i].imageIndex)) + ".png",
                 method);
        writeImage(name, result.get());
    }
}

void VxLabeledRepository::writeResultRegions(const char* prefix)
{
    writeClassImages(prefix, region_part::pixels, "VxLabeledRepository::writeResultRegions(..)");
}

// Paints only class c, at 255, into one image per record, named after the tree of class c's mode.
void VxLabeledRepository::writeResultRegions(const char* prefix, int c)
{
    failedWrites = WriteFailures();
    if (c < 1 || c >= numberOfClasses) {
        vx_report("VxLabeledRepository: no class %d\n", c);
        return;
    }
    if (!valid_mode(modes[c])) {
        vx_report("Wrong mode in method QueryResult::writeImageRegions(..)\n");
        return;
    }
    // A value of -1 excludes every other class from painting.
    std::vector<int> values(static_cast<size_t>(numberOfClasses), -1);
    values[c] = 255;
    for (int i = 0; i < getNumberOfImages(); ++i) {
        image_handle result(
            classImage(i, region_part::pixels, values, "QueryResult::writeImageRegions(..)"));
        if (result == nullptr)
            continue;
        const int index = records[i].imageIndex;
        char name[1024];
        copy_cut(name, sizeof name,
                 std::string(text_or_empty(prefix)) + "." +
                     text_or_empty(modes[c] == 1 ? repository->BrightTreeName(index)
                                                 : repository->DarkTreeName(index)) +
                     ".png",
                 "writeResultRegions");
        writeImage(name, result.get());
    }
}

void VxLabeledRepository::writeResultContours(const char* prefix)
{
    writeClassImages(prefix, region_part::outer_contour,
                     "VxLabeledRepository::writeResultContours(..)");
}
