// vx_analyse_control: the tables, contour files and the project.
#include <QFile>
#include <QStringList>
#include <cstdio>

#include "analyse/files/treeio.h"
#include "analyse/runs/visual_analyse.h"
#include "analyse/tables/featureio.h"
#include "automation/projects/project_file.h"
#include "gui/analysis/detail/tree_files.h"
#include "gui/analysis/vx_analyse_control.h"
#include "gui/foundation/files/file_checks.h"
#include "gui/foundation/files/text_files.h"
#include "gui/foundation/vx_message_popup.h"
#include "imagecore/files/checked_file.h"
#include "imagecore/files/checked_files.h"

namespace {

QString file_text(const std::string& name)
{
    return QFile::decodeName(name.c_str());
}

std::string table_name(const std::string& tree)
{
    return tree + ".csv";
}

}  // namespace

bool vx_analyse_control::writeTable(const QString& file, region_tree* tree, tregionnode** active,
                                    int size)
{
    // Header and rows replace an older table only together.
    checked_file out(QFile::encodeName(file).constData(), "w");
    if (tree != nullptr) {
        fio_writeTreeTableHeader(out, tree);
        fio_writeTreeTableByNodeArray(out, imagename(), active, size);
    }
    const bool written = out.close();
    if (!written)
        vx_write_error(file);
    return written;
}

bool vx_analyse_control::write_bright_result_table(const QString& file)
{
    return writeTable(file, brightTree, opennodelist(), brightListSize);
}

bool vx_analyse_control::write_dark_result_table(const QString& file)
{
    return writeTable(file, darkTree, closenodelist(), darkListSize);
}

bool vx_analyse_control::writeContours(const std::string& file, region_tree* tree,
                                       tregionnode** active, int size)
{
    std::string text;
    char buffer[48];
    int number = 0;
    for (int i = 0; tree != nullptr && active != nullptr && i < size; ++i) {
        const tregionnode* node = active[i];
        if (node == nullptr)
            continue;
        std::snprintf(buffer, sizeof buffer, "%d, %d, ", number++, node->contour_size);
        text += buffer;
        for (int k = 0; k < node->contour_size; ++k) {
            const int p = node->contour[k];
            std::snprintf(buffer, sizeof buffer, "(%d, %d) ", p % tree->width, p / tree->width);
            text += buffer;
        }
        text += '\n';
    }
    const bool written = vx_write_text_file(file_text(file), QByteArray::fromStdString(text));
    if (!written)
        vx_write_error(file_text(file));
    return written;
}

bool vx_analyse_control::write_bright_result_contours()
{
    return writeContours(names.brightResults, brightTree, opennodelist(), brightListSize);
}

bool vx_analyse_control::write_dark_result_contours()
{
    return writeContours(names.darkResults, darkTree, closenodelist(), darkListSize);
}

bool vx_analyse_control::writeProject(const char* file, const TextFiles& texts)
{
    const QString project = QFile::decodeName(file);
    if (refusedWhileBusy("writeProject"))
        return false;
    if (!fits(brightTree, working) || !fits(darkTree, working)) {
        vx_message(QStringLiteral("!!Write Error!!"),
                   "No trees of the image to save in\n" + project);
        return false;
    }
    // Nothing is written unless every file can be.
    QStringList targets = {project, file_text(names.openingTree), file_text(names.closingTree),
                           file_text(table_name(names.openingTree)),
                           file_text(table_name(names.closingTree))};
    for (const auto& text : texts)
        targets << text.first;
    for (const QString& target : targets)
        if (!vx_creatable(target)) {
            vx_write_error(target);
            return false;
        }
    const QString failed = writeProjectFiles(project, texts);
    if (!failed.isEmpty())
        vx_write_error(failed);
    return failed.isEmpty();
}

QString vx_analyse_control::writeProjectFiles(const QString& project, const TextFiles& texts)
{
    // The writers number the trees by their file order.
    const vx_kept_labels brightLabels(brightTree);
    const vx_kept_labels darkLabels(darkTree);

    // Every file is written to a temporary one first, and they replace the
    // older ones only together, the project file last: the folder holds the
    // whole older project or the whole new one. The tables compute the
    // attributes with their own volume references.
    checked_files files;
    const vx_image_handle grey(init_vximage_from_single_image(working, 1, 0));
    const std::string file = QFile::encodeName(project).toStdString();
    bool written = write_elemset_region_tree(brightTree, files.open(names.openingTree, "wb")) &&
                   write_elemset_region_tree(darkTree, files.open(names.closingTree, "wb")) &&
                   fio_writeEntireTreeTable(files.open(table_name(names.openingTree), "w"),
                                            brightTree, grey.get(), updaterule(), imagename(), 2) &&
                   fio_writeEntireTreeTable(files.open(table_name(names.closingTree), "w"),
                                            darkTree, grey.get(), updaterule(), imagename(), 1);
    for (int k = 0; written && k < texts.size(); ++k)
        written =
            files.open(QFile::encodeName(texts[k].first).toStdString(), "wb")
                .write(texts[k].second.constData(), static_cast<size_t>(texts[k].second.size()));
    if (written)
        files.open(file, "wb").write(project_file_text(names, file));
    // After a failure the commit gives every file up and names the one that
    // failed.
    const QString failed = files.commit() ? QString() : file_text(files.failed());

    // Labels, node arrays (the selection is indexed by label) and the
    //    attributes the analysis works with are given back.
    brightLabels.restore();
    darkLabels.restore();
    va_update_region_tree(working, brightTree, updaterule(), 1);
    va_update_region_tree(working, darkTree, updaterule(), 1);
    return failed;
}
