// VxDrawRegion: the update rule and the files of a sketch (picture, table
// and rule).
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <cmath>
#include <cstring>
#include <string>

#include "automation/tables/vxtable.h"
#include "gui/analysis/vx_draw_region.h"
#include "gui/foundation/dialog_service.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/files/text_files.h"
#include "gui/foundation/forms/form_parts.h"
#include "gui/foundation/forms/vx_attribute_selection.h"
#include "gui/foundation/images/image_loading.h"
#include "gui/foundation/images/image_writing.h"
#include "gui/foundation/vx_message_popup.h"
#include "imagecore/text/cnumbers.h"

namespace {

// The columns the table carries for its own bookkeeping: the rule language
// knows no attribute of these names.
bool bookkeeping_column(const char* name)
{
    // Compares the name with the five columns that makeTable puts in front of the attributes. Any
    // of them gives true and every other name gives false, so writeRule leaves these columns out
    // of the rule.
    for (const char* own : {"Classlabel", "RegionID", "TFatherID", "TSonID", "TNumAttr"})
        if (std::strcmp(name, own) == 0)
            return true;
    return false;
}

// The update rule's lines up to the first empty one or the first holding
// "RULES:", each with its line break.
std::string declarations(const QByteArray& rule)
{
    std::string copied;
    for (const QByteArray& line : rule.split('\n')) {
        // The first empty line or "RULES:" line ends the copy, and that line is not kept. For
        // "a\nb\n\nRULES:\n" the result is "a\nb\n". A rule with neither kind of line is copied
        // whole, and each of its lines gets a break.
        if (line.isEmpty() || line.contains("RULES:"))
            break;
        copied.append(line.constData(), static_cast<size_t>(line.size())).push_back('\n');
    }
    return copied;
}

}  // namespace

// ---- the update rule ----

void VxDrawRegion::setUpdateFileDialog()
{
    const QString caption = QStringLiteral("Select Update rule");
    // The dialog starts at the current update rule. A cancelled dialog gives an empty name, which
    // leaves the field and the rule as they were.
    const QString file = vx_dialogs().openFileName(this, caption, caption, updateRule,
                                                   QStringLiteral("Update (*.rule)"), false);
    if (!file.isEmpty())
        updateRuleField->setText(file);
}

void VxDrawRegion::setUpdateFile(QString s)
{
    updateRule = s;
    // The selection indexes the columns of the old rule's table. Once it is gone, attributesReady
    // refuses every export until computeAttributes builds a new selection.
    attributeSelection.reset();
}

// ---- helpers ----

QString VxDrawRegion::askSaveName(const QString& start, const QString& filter,
                                  const QString& caption, const QString& ending)
{
    return vx_form::withEnding(
        vx_dialogs().saveFileName(this, caption, caption, start, filter, false), ending);
}

bool VxDrawRegion::attributesReady()
{
    // Both are needed: the table supplies the values and column names, and the selection supplies
    // the ticked column indices that the writers read.
    if (table && attributeSelection)
        return true;
    vx_message(QStringLiteral("No Attributes"),
               QStringLiteral("Please compute the region attributes first (\"Attributes\")"));
    return false;
}

bool VxDrawRegion::writeSketch(const QString& file)
{
    // Works on the plain labels 0..254, so each value fits the low byte of an RGB32 pixel, which
    // is blue.
    const image_handle plain = plainLabels();
    QImage picture(plain->width, plain->height, QImage::Format_RGB32);
    for (int y = 0; y < plain->height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < plain->width; ++x)
            row[x] = 0xFF000000u | static_cast<QRgb>(plain->pixels[y * plain->width + x]);
    }
    return vx_write_image(picture, file, QStringLiteral("PNG"), this);
}

bool VxDrawRegion::writeTable(const QString& file)
{
    // The ticked indices become the unsigned column numbers that writeCSV takes. Only the ticked
    // columns are written.
    const std::vector<int> selected = attributeSelection->getSelection();
    const std::vector<unsigned> columns(selected.begin(), selected.end());
    if (table->writeCSV(QFile::encodeName(file).constData(), static_cast<unsigned>(columns.size()),
                        columns.data()))
        return true;
    vx_write_error(file);
    return false;
}

bool VxDrawRegion::writeRule(int count, const int* columns)
{
    // Without a table there are no column ranges, so nothing is written and no message is shown.
    if (!table)
        return false;
    QString rule;
    // The declarations are read from the update rule file as it is on disk at this moment. If the
    // read fails, a message is shown and the method stops before the rule file is touched.
    if (!vx_read_text_file(updateRule, &rule)) {
        vx_message(QStringLiteral("Could not read update rule"), "Unable to open\n" + updateRule);
        return false;
    }

    // 1. The update rule's declarations, then a top-down interval block.
    std::string text = declarations(rule.toLatin1()) + "RULES:\nTD:\nNNIV:\n0.0\n";

    // 2. One interval per ticked number column: its range over the regions,
    //    widened by the tolerance on each side.
    for (int k = 0; k < count; ++k) {
        // A column without a name is skipped, the same as a text column or a bookkeeping column.
        const char* name = table->getColumnName(columns[k]);
        double low = 0.0;
        double high = 0.0;
        // Text columns have no range; "nan" or "inf" would not parse.
        if (name == nullptr || bookkeeping_column(name) ||
            !table->getMinMax(columns[k], &low, &high) || !std::isfinite(low) ||
            !std::isfinite(high))
            continue;
        // An interval of zero width is infinitely far from every other value:
        // a column that is 0 in every sketched region would reject the rest.
        if (low == 0.0 && high == 0.0)
            continue;
        // Each bound moves out by a share of its own magnitude, so the sign does not matter. With
        // tolerance 0.2, the range 2..10 becomes 1.6..12 and the range -5..4 becomes -6..4.8.
        low -= tolerance * std::fabs(low);
        high += tolerance * std::fabs(high);
        // Each interval line reads name(low, high, 0.0); with both bounds printed by vx_fixed.
        text +=
            std::string(name) + "(" + vx_fixed(low).text + ", " + vx_fixed(high).text + ", 0.0);\n";
    }
    // Closes the interval block and the rules block that step 1 opened.
    text += "\n#NNIV\n#RULES\n";

    // The whole text is written at once. The signal goes out only after a successful write, and
    // carries the rule file and the update rule it was built from.
    if (!vx_write_text_file(ruleFile, QByteArray::fromStdString(text))) {
        vx_write_error(ruleFile);
        return false;
    }
    emit validSketchQueryRule(ruleFile, updateRule);
    return true;
}

// ---- exports ----

void VxDrawRegion::saveImage()
{
    const QString caption = QStringLiteral("Set Save File");
    QString file =
        vx_dialogs().saveFileName(this, caption, caption, exportStem + ".and.overlay.png",
                                  QStringLiteral("(PNG Image) *.png"), false);
    if (file.isEmpty())
        return;
    // Only the exact endings ".png" and ".PNG" count, so "view.Png" is saved as "view.Png.png".
    if (!file.endsWith(QStringLiteral(".png")) && !file.endsWith(QStringLiteral(".PNG")))
        file += ".png";
    display->write_image(QFile::encodeName(file).constData(), "PNG");
}

void VxDrawRegion::exportSketch()
{
    // Needs no attributes, because the sketch depends only on the labels. The chosen name stays in
    // sketchImageFile even when the write fails.
    sketchImageFile =
        askSaveName(exportStem + ".sketch.png", QStringLiteral("Sketch Images (*.sketch.png)"),
                    QStringLiteral("Set Table Savefile"), QStringLiteral(".png"));
    if (!sketchImageFile.isEmpty() && writeSketch(sketchImageFile))
        emit validSketchImage(sketchImageFile);
}

void VxDrawRegion::exportTable()
{
    if (!attributesReady())
        return;
    // tableFile keeps the answer even when the dialog was cancelled (empty) or the write fails.
    // Only a successful write is announced.
    tableFile =
        askSaveName(exportStem + ".sketch.csv", QStringLiteral("Sketch Tables (*.sketch.csv)"),
                    QStringLiteral("Set Table Savefile"), QStringLiteral(".csv"));
    if (!tableFile.isEmpty() && writeTable(tableFile))
        emit validSketchTable(tableFile);
}

void VxDrawRegion::exportRule()
{
    if (!attributesReady())
        return;
    ruleFile =
        askSaveName(exportStem + ".sketch.rule", QStringLiteral("Sketch Images (*.sketch.rule)"),
                    QStringLiteral("Set Table Savefile"), QStringLiteral(".rule"));
    if (ruleFile.isEmpty())
        return;
    int count = 0;
    // The selection gives the ticked columns as a count and an array, which are passed on
    // unchanged to the rule writer.
    int* columns = attributeSelection->getSelection(&count);
    exportRule(count, columns);
}

void VxDrawRegion::exportRule(int count, int* columns)
{
    // The result of writeRule is not used here. Success shows only through validSketchQueryRule,
    // and failure only through its pop-ups.
    writeRule(count, columns);
}

void VxDrawRegion::exportAll()
{
    if (!attributesReady())
        return;
    // One dialog asks for the stem. The three names below add fixed endings to it, and the stem
    // itself gets no ending.
    const QString stem =
        askSaveName(exportStem, QStringLiteral("(Stem for sketch.csv, sketch.png)"),
                    QStringLiteral("Set Save File"), QString());
    if (stem.isEmpty())
        return;
    sketchImageFile = stem + ".sketch.png";
    tableFile = stem + ".sketch.csv";
    ruleFile = stem + ".sketch.rule";
    // Each file only after the one before it was written.
    if (!writeSketch(sketchImageFile))
        return;
    // The image is announced before the rule is tried, so it stays announced even if the rule or
    // the table fails later.
    emit validSketchImage(sketchImageFile);
    int count = 0;
    const int* columns = attributeSelection->getSelection(&count);
    // writeRule sends the rule's own signal. The table is written only after the rule succeeded,
    // so a failed rule also skips the table and its signal.
    if (writeRule(count, columns) && writeTable(tableFile))
        emit validSketchTable(tableFile);
}

// ---- loading ----

void VxDrawRegion::loadSketch()
{
    const QString caption = QStringLiteral("Choose a Sketch to open");
    const QString file = vx_dialogs().openFileName(
        this, caption, caption, QString(), QStringLiteral("Sketches (*.sketch.png)"), false);
    if (file.isEmpty())
        return;
    const QString refused = QStringLiteral("Sketch not loaded");
    QString failure;
    const QImage picture = vx_read_platform_picture(file, &failure);
    if (picture.isNull()) {
        vx_message(refused, "Unable to read\n" + file + "\n" + failure);
        return;
    }
    // The labels must match the template pixel for pixel, so the picture must have exactly the
    // template's size.
    if (picture.width() != labels->width || picture.height() != labels->height) {
        vx_message(refused, file + QString::asprintf("\nis no picture of %d x %d", labels->width,
                                                     labels->height));
        return;
    }
    // Labels sit in the blue channel: a word above 254 is another picture.
    std::vector<int> words(static_cast<size_t>(labels->width) * labels->height);
    // A pixel with blue 3 and red and green 0 gives the word 3. Any red or green raises the word
    // above 254, and the check below then refuses the whole file.
    vx_copy_picture_words(picture, words.data(), false);
    for (const int word : words)
        if (word > 254) {
            vx_message(refused, file + "\nholds values other than labels 0..254");
            return;
        }
    // The labels are replaced only after every word has passed. Word 0 stays unlabelled and label
    // 3 becomes 259, the same encoding the painting uses.
    for (size_t p = 0; p < words.size(); ++p)
        labels->pixels[p] = words[p] > 0 ? words[p] + 256 : 0;
    // Every pixel may have changed, so the whole frame is refreshed and not only the visible part.
    updateEntireDisplay();
}
