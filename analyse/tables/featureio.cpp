/*
 * Writes comma separated region tables and C4.5 file pairs through checked_file, whose close
 * result decides the 1 or 0 returned. The file-name entry points open a checked_file and delegate
 * to the checked_file overloads, so the header and rows always share the text built by
 * table_header and table_row. fio_writeEntireTreeTable first runs va_update_region_tree on scale 0
 * of the grey image, so the rows carry freshly computed attributes. Rows follow the order of the
 * tree's node array.
 */
#include "analyse/tables/featureio.h"

#include <cstdio>
#include <string>

#include "analyse/attributes/attribute_print.h"
#include "analyse/attributes/attributes.h"
#include "analyse/attributes/detail/attribute_text.h"
#include "analyse/detail/text_builder.h"
#include "analyse/runs/visual_analyse.h"
#include "analyse/trees/detail/label_node_array.h"
#include "imagecore/files/checked_file.h"
#include "imagecore/report.h"

namespace {

const char* text_or_empty(const char* text)
{
    // Null names and labels print as empty text, so a row keeps its column count.
    return text != nullptr ? text : "";
}

std::string table_header(region_tree* tree)
{
    // Column names come from the template vector, the first son's vector, while each row prints
    // its own node's vector.
    const attrib_array* names = get_root_attrib_vector(tree);
    return "Imagename, RegionID, " +
           attribute_text(names, [names](char* b) { buffer_print_attribnames(names, b, ','); }) +
           "\n";
}

std::string table_row(const char* image_name, const tregionnode* node)
{
    text_builder row;
    // Example: image "a.png" and file index 11 give the prefix "a.png, 11, ".
    row.printf("%s, %d, ", text_or_empty(image_name), node->file_index);
    const attrib_array* values = node->attribs;
    row.str() +=
        attribute_text(values, [values](char* b) { buffer_print_attribs(values, b, ','); });
    row.str() += '\n';
    return row.str();
}

int write_table(const char* file, const char* image_name, region_tree* tree)
{
    // The bool results of the two writes are not checked here; the outcome is taken from close.
    checked_file out(file, "w");
    fio_writeTreeTableHeader(out, tree);
    fio_writeTreeTableByNodeArray(out, image_name, tree->nodes, tree->regions);
    return out.close() ? 1 : 0;
}

}  // namespace

bool fio_writeTreeTableHeader(checked_file& out, region_tree* tree)
{
    return out.write(table_header(tree));
}

bool fio_writeTreeTableByNodeArray(checked_file& out, const char* image_name, tregionnode** nodes,
                                   int count)
{
    // A null array writes no rows, null entries are skipped, and the first failed write stops the
    // loop.
    for (int i = 0; i < count && nodes != nullptr; ++i)
        if (nodes[i] != nullptr && !out.write(table_row(image_name, nodes[i])))
            return false;
    return out.record(true);
}

int fio_writeTreeTableHeader(const char* file, region_tree* tree)
{
    checked_file out(file, "w");
    fio_writeTreeTableHeader(out, tree);
    return out.close() ? 1 : 0;
}

int fio_writeTreeTableByNodeArray(const char* file, const char* image_name, tregionnode** nodes,
                                  int count)
{
    // Append mode lets the rows follow a header written earlier by the file overload of
    // fio_writeTreeTableHeader.
    checked_file out(file, "a");
    fio_writeTreeTableByNodeArray(out, image_name, nodes, count);
    return out.close() ? 1 : 0;
}

int fio_writeTreeTableByNodelist(const char* file, const char* image_name, region_tree* tree)
{
    return fio_writeTreeTableByNodeArray(file, image_name, tree->nodes, tree->regions);
}

int fio_writeEntireTreeTable(const char* file, region_tree* tree, vx_image* grey,
                             const char* update_rule, const char* image_name, int polarity)
{
    checked_file out(file, "w");
    // close is reached only after the attributes, header and rows all succeeded.
    return fio_writeEntireTreeTable(out, tree, grey, update_rule, image_name, polarity) &&
                   out.close()
               ? 1
               : 0;
}

bool fio_writeEntireTreeTable(checked_file& out, region_tree* tree, vx_image* grey,
                              const char* update_rule, const char* image_name, int polarity)
{
    // Without a grey image, null is passed, which va_update_region_tree answers with 0, so no
    // table is written.
    if (va_update_region_tree(grey != nullptr ? get_scale(grey, 0) : nullptr, tree, update_rule,
                              polarity) == 0) {
        vx_report("Could not compute the attributes for %s\n", out.path().c_str());
        // The unfinished file is given up, so an older table stays in place.
        out.discard();
        return false;
    }
    return fio_writeTreeTableHeader(out, tree) &&
           fio_writeTreeTableByNodeArray(out, image_name, tree->nodes, tree->regions);
}

int fio_writeEntireTreeTable_csv(const char* file, const char* image_name, region_tree* tree)
{
    // Puts every node below the root at its file index in tree->nodes, so rows come out in
    // file-index order.
    rebuild_label_node_array(tree);
    return write_table(file, image_name, tree);
}

int writeClassifiedTreeC4_5(const char* base, region_tree* tree, tregionnode** nodes, char** labels,
                            int count, const int* selected, int nselected, const char* classes)
{
    const attrib_array* names = get_root_attrib_vector(tree);
    std::string text =
        std::string(text_or_empty(classes)) + ".\n\n" + attribute_text(names, [&](char* b) {
            buffer_print_c4_5_selected_attribnames(names, b, selected, nselected);
        });
    // pop_back needs a non-empty text; the ".\n\n" after the classes guarantees at least three
    // characters.
    text.pop_back();
    text += '\n';
    const std::string stem = text_or_empty(base);
    checked_file names_file((stem + ".names").c_str(), "w");
    names_file.write(text);
    // The names file is closed before the data file opens; its result is kept so that a failure
    // there still yields 0.
    const bool names_ok = names_file.close();

    checked_file data((stem + ".data").c_str(), "w");
    for (int i = 0; i < count && nodes != nullptr; ++i) {
        const tregionnode* node = nodes[i];
        if (node == nullptr)
            continue;
        const attrib_array* values = node->attribs;
        std::string row = attribute_text(values, [&](char* b) {
            buffer_print_c4_5_selected_attribs(values, b, selected, nselected);
        });
        row += ',';
        // labels is indexed with the same i as nodes, so it must hold count entries; a null labels
        // array leaves the class column empty.
        row += labels != nullptr ? text_or_empty(labels[i]) : "";
        row += '\n';
        // A failed write stops the rows, and the function then returns 0 through data.close().
        if (!data.write(row))
            break;
    }
    return data.close() && names_ok ? 1 : 0;
}

int write_regionnode_list_table(const char* file)
{
    // Opening with "w" and closing at once leaves an empty file.
    checked_file out(file, "w");
    return out.close() ? 1 : 0;
}
