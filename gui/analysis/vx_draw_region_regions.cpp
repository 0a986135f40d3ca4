// VxDrawRegion: the regions of the sketch, their attributes, statistics and
// Fourier descriptors.
#include <QFile>
#include <QPlainTextEdit>
#include <cstdlib>
#include <cstring>

#include "analyse/display/region_texts.h"
#include "analyse/features/labeled_region_node.h"
#include "automation/compare/vx_object_statistics.h"
#include "automation/tables/vxtable.h"
#include "gui/analysis/vx_analyse_contour_fds.h"
#include "gui/analysis/vx_draw_region.h"
#include "gui/foundation/forms/vx_attribute_selection.h"
#include "gui/foundation/vx_message_popup.h"
#include "imagecore/pixels/label.h"

namespace {

// The text of a number for the statistics lines.
QString num(int value)
{
    return QString::number(value);
}

}  // namespace

image_handle VxDrawRegion::plainLabels() const
{
    // Works on a copy, so the label image keeps its +256 encoding. Here 259 becomes 3 and 0 stays
    // 0.
    image_handle plain(create_copy_image(labels.get()));
    const int n = plain->width * plain->height;
    for (int p = 0; p < n; ++p)
        plain->pixels[p] = plain->pixels[p] > 256 ? plain->pixels[p] - 256 : 0;
    return plain;
}

// ---- attributes ----

void VxDrawRegion::computeAttributes()
{
    attributesView->clear();
    fdRegion = 0;
    // Only an update rule ending in ".rule" is computed. With any other name the previous regions
    // and table stay, and without a table the method returns below.
    if (updateRule.endsWith(QStringLiteral(".rule"))) {
        if (computeRegions()) {
            makeTable();
        } else {
            regions.clear();
            // On failure both the regions and the table are dropped, so no table from an earlier
            // run can be exported.
            table.reset();
            vx_message(QStringLiteral("Update rule failed"),
                       "No region attributes from the update rule\n" + updateRule);
        }
        updateDisplay();
    }
    if (!table)
        return;
    // The selection is built only once and is kept when the attributes are computed again with the
    // same rule. A new selection starts with the place and tree columns unticked.
    if (!attributeSelection) {
        attributeSelection = std::make_unique<VxAttributeSelection>(
            table->getColumns(), table->getColumnNames(),
            QStringLiteral("Select Region Atributes "), this, "Select Region Atributes ", 0);
        uncheckPlaceColumns();
    }
    attributeSelection->showModeless();
}

void VxDrawRegion::uncheckPlaceColumns()
{
    const auto uncheck = [this](const char* column) {
        // Every column with a matching name is unticked, not just the first one found.
        for (int i = 0; i < table->getColumns(); ++i) {
            const char* name = table->getColumnName(i);
            if (name != nullptr && std::strcmp(name, column) == 0)
                attributeSelection->uncheckAttribute(i);
        }
    };
    // A sketched region stands alone: without father, sons, scales or a
    // number in a tree its tree attributes never agree with those of a tree
    // region of the same pixels.
    for (const char* column : {"age", "birth", "sons", "node", "decompentropy"})
        uncheck(column);
    // Its place in the image would keep the query to the sketched spots.
    for (const char* column : {"centroidX", "centroidY", "centroidXn", "centroidYn", "minx", "maxx",
                               "miny", "maxy", "border"})
        uncheck(column);
}

bool VxDrawRegion::computeRegions()
{
    // Entry 0 stays an empty handle, so region r sits at index r.
    regions.clear();
    regions.emplace_back();
    const int w = labels->width;
    const int h = labels->height;
    const int n = w * h;

    // 1. Each 4-connected patch of one label gets the next region number,
    //    in raster order of its first pixel.
    for (int p = 0; p < n; ++p)
        workImage->pixels[p] = -labels->pixels[p];
    int count = 1;
    // Negating the labels keeps unlabelled pixels at 0 and turns label 3 (259) into -259. Each
    // pixel that is still negative then starts a fill of its patch with the next region number.
    // count ends one past the last region: three patches leave count at 4.
    for (int p = 0; p < n; ++p)
        if (workImage->pixels[p] < 0)
            label_iterate_local(workImage->pixels, offsets, 4, count++, workImage->pixels[p], p, w,
                                h, fillQueue.get());

    // 2. The pixels of each region, in raster order.
    std::vector<int> first(static_cast<size_t>(count) + 1, 0);
    // A counting sort: first[v + 1] counts the pixels of region v, and unlabelled pixels go to
    // bucket 0.
    for (int p = 0; p < n; ++p)
        ++first[static_cast<size_t>(workImage->pixels[p]) + 1];
    // After the running sum, region r's pixels start at first[r] and end before first[r + 1].
    for (size_t r = 1; r < first.size(); ++r)
        first[r] += first[r - 1];
    std::vector<int> positions(static_cast<size_t>(n));
    // next is a write cursor for each region. Because p runs in raster order, *begin below is each
    // region's first pixel in raster order.
    std::vector<int> next(first.begin(), first.end() - 1);
    for (int p = 0; p < n; ++p)
        positions[static_cast<size_t>(next[static_cast<size_t>(workImage->pixels[p])]++)] = p;

    // 3. The node of each region, made on an image that holds this region
    //    alone: touching or enclosing patches of other labels then neither
    //    cut its outer contour nor leave the contour walk without a start.
    image_handle alone(create_image(w, h, 0));
    const QByteArray rule = QFile::encodeName(updateRule);
    for (int r = 1; r < count; ++r) {
        const int* begin = positions.data() + first[static_cast<size_t>(r)];
        const int* end = positions.data() + first[static_cast<size_t>(r) + 1];
        for (const int* p = begin; p != end; ++p)
            alone->pixels[*p] = r;
        // The update rule computes the node's attributes over the template, with r as the region's
        // label and updateMode as the polarity.
        tregionnode* node = computeNodeFromLabeledRegion(rule.constData(), alone.get(),
                                                         templateImage.get(), r, updateMode);
        for (const int* p = begin; p != end; ++p)
            alone->pixels[*p] = 0;
        // A null node means the rule gave no attributes. regions then holds only the nodes made so
        // far, and computeAttributes clears them.
        if (node == nullptr)
            return false;
        // The label at the region's first pixel, minus the 256 offset, is its class label.
        node->label = labels->pixels[*begin] - 256;
        regions.emplace_back(node);
    }
    return true;
}

void VxDrawRegion::makeTable()
{
    table.reset();
    // Entry 0 is empty, so the count is one less than the number of entries.
    const int count = static_cast<int>(regions.size()) - 1;
    if (count < 1)
        return;
    std::vector<tregionnode*> nodes;
    for (int r = 1; r <= count; ++r)
        nodes.push_back(regions[static_cast<size_t>(r)].get());
    table = std::make_unique<VxTable>(nodes.data(), static_cast<unsigned>(count));
    // TNumAttr gets the attribute count of the first region, and that value goes into every row.
    const attrib_array* first = nodes[0]->attribs;
    table->prependColumn("TNumAttr", first != nullptr ? first->count : 0);
    table->prependColumn("TSonID", -1);
    table->prependColumn("TFatherID", 1);
    table->prependColumn(VxTable::INT, "RegionID");
    // Each prepend goes in front, so the final order is Classlabel, RegionID, TFatherID, TSonID,
    // TNumAttr. That is why the loop below writes columns 0 and 1.
    table->prependColumn(VxTable::INT, "Classlabel");
    for (int row = 0; row < count; ++row) {
        table->setEntry(row, 0, nodes[static_cast<size_t>(row)]->label);
        // RegionID row + 1 is the region's number, i.e. its index in regions.
        table->setEntry(row, 1, row + 1);
    }
}

void VxDrawRegion::mousePressMidButton(int iX, int iY)
{
    // workImage still holds the region numbers from the last computeRegions. A position outside
    // the template, or an unlabelled pixel, gives 0.
    const int r =
        inside(iX, iY) ? workImage->pixels[static_cast<size_t>(iY) * workImage->width + iX] : 0;
    if (r <= 0 || r >= static_cast<int>(regions.size()) || !regions[static_cast<size_t>(r)]) {
        attributesView->clear();
        return;
    }
    // The text is freed with std::free after use. A null text shows only the "Label" line.
    char* text = va_fixed_attribute_output(regions[static_cast<size_t>(r)].get());
    attributesView->setPlainText(QString::asprintf("Label %d\n", r) +
                                 QString::fromLatin1(text != nullptr ? text : ""));
    std::free(text);
    fdRegion = r;
}

void VxDrawRegion::analyse_fds()
{
    if (fdRegion <= 0 || fdRegion >= static_cast<int>(regions.size()) ||
        !regions[static_cast<size_t>(fdRegion)])
        return;
    // The view gets the chosen region's node and the grey that the sketch shows.
    auto* view = vx_analyse_contour_fds::open(labels->width, labels->height,
                                              regions[static_cast<size_t>(fdRegion)].get(),
                                              shownGrey.get(), nullptr, "FDS for Drawn Region");
    if (view == nullptr)
        return;
    // The destructor emits close_fds, so every view opened here is closed together with this
    // window.
    connect(this, &VxDrawRegion::close_fds, view, &QWidget::close);
    // fdWindow is a QPointer, so it becomes null by itself when the view is destroyed.
    fdWindow = view;
}

// ---- statistics ----

void VxDrawRegion::computeStatistics()
{
    // Any earlier statistics window is destroyed before the new one is built.
    statisticsWindow.reset();
    // Counts the plain labels 0..254, so the +256 offset does not show in the class numbers.
    const VxObjectStatistics statistics(plainLabels().get());
    QString text = "# Objects: " + num(statistics.NumObjects()) +
                   "\n# Classes: " + num(statistics.NumClasses()) +
                   "\n# RangeOfClasses: " + num(statistics.RangeOfClasses()) + "\n\nClasses\n";
    // Lists only the classes that have pixels.
    for (int i = 0; i < statistics.RangeOfClasses(); ++i)
        if (statistics.NumberInClass(i) > 0)
            text += "C." + num(i) + ", Size " + num(statistics.NumberInClass(i)) + "\n";
    text += "\nObjects\n";
    const int w = labels->width;
    for (int j = 0; j < statistics.NumObjects(); ++j) {
        // The object's first listed pixel is shown as a position, split into column and row by the
        // template width.
        const int first = statistics.ObjectPixels(j)[0];
        text += "O." + num(j) + ", Size " + num(statistics.ObjectSize(j)) + ", Label " +
                num(statistics.ObjectLabel(j)) + ", Pos (" + num(first % w) + "," + num(first / w) +
                ")\n";
    }
    statisticsWindow = std::make_unique<QPlainTextEdit>();
    statisticsWindow->setReadOnly(true);
    statisticsWindow->setWindowTitle(QStringLiteral("Statistics for Sketched Regions"));
    statisticsWindow->setPlainText(text);
    statisticsWindow->show();
}
