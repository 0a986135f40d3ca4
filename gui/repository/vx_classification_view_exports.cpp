// VxClassificationView: the ".vxq" file and the exports of the labels.
#include <QDialog>
#include <QFile>
#include <utility>

#include "gui/foundation/dialog_service.h"
#include "gui/foundation/forms/vx_attribute_selection.h"
#include "gui/foundation/vx_message_popup.h"
#include "gui/repository/detail/browser_parts.h"
#include "gui/repository/detail/export_memory.h"
#include "gui/repository/detail/repository_images.h"
#include "gui/repository/qtvx_labeled_repository.h"
#include "gui/repository/vx_class_export_dialog.h"
#include "gui/repository/vx_classification_view.h"
#include "gui/repository/vx_rurevudu_dialog.h"
#include "imagecore/report.h"

namespace {

// Converts to the local file-system encoding that the repository calls take.
QByteArray encoded(const QString& name)
{
    return QFile::encodeName(name);
}

// A save dialog whose object name is its caption.
QString save_name(QWidget* parent, const QString& caption, const QString& start,
                  const QString& filter)
{
    return vx_dialogs().saveFileName(parent, caption, caption, start, filter, false);
}

// The file and the class chosen in a class export dialog; an empty file
// when it was left without one.
std::pair<QString, int> class_export(VxLabeledRepository& labeled, QWidget* parent,
                                     const QString& caption, const QString& filter,
                                     const QString& ending, const char* name)
{
    // The dialog lives on the stack for the exec. When it is not accepted, the result is an empty
    // file with class 0, and callers test only the file.
    VxClassExportDialog dialog(labeled.getNumberOfClasses(), labeled.getClassNames(), caption,
                               filter, ending, parent, name, 0);
    if (vx_dialogs().exec(dialog) != QDialog::Accepted)
        return {QString(), 0};
    return {dialog.getFileName(), dialog.getClass()};
}

}  // namespace

bool VxClassificationView::writeLabels(const QString& file)
{
    // Only a return of 1 counts as success; any other value gets the write-error pop-up.
    if (labeled->write(encoded(file).constData()) == 1)
        return true;
    vx_write_error(file);
    return false;
}

void VxClassificationView::WriteClassification()
{
    // The suggested name is the repository name with ".Classified.vxq" appended. autosaveName is
    // set only after a successful write, so a failed save keeps the dialog coming back at the next
    // validation.
    const QString file =
        save_name(this, QStringLiteral("Store Repository"),
                  vx_browser::repositoryNameWith(*labeled, QStringLiteral(".Classified.vxq")),
                  QStringLiteral("Labeled Repository (*.vxq)"));
    if (!file.isEmpty() && writeLabels(file))
        autosaveName = file;
}

QString VxClassificationView::chooseUpdateRule()
{
    const QString caption = QStringLiteral("Select Update rule");
    // The dialog starts at the current update rule, but the chosen file is returned and never
    // stored into updateRule.
    return vx_dialogs().openFileName(this, caption, caption, QFile::decodeName(updateRule.c_str()),
                                     QStringLiteral("Update (*.rule)"), false);
}

void VxClassificationView::exportRegionsTable()
{
    const QString rule = chooseUpdateRule();
    // The table is written for the current Bright/Dark mode.
    if (!rule.isEmpty())
        vx_browser::exportClassifiedTable(
            this, *labeled,
            vx_browser::repositoryNameWith(*labeled, QStringLiteral(".Classified.csv")), rule,
            mode);
}

void VxClassificationView::presentAttributeSelection(const char* rule)
{
    // The dialog is reused only when it exists and the rule is the same. Two C4.5 exports under
    // "A.rule" show the same ticks; switching to "B.rule" rebuilds the list from initAttributes.
    if (attributeSelection && selectionRule == rule) {
        vx_report("Show Existing Attribureselection\n");
        attributeSelection->exec();
        return;
    }
    vx_report("New Attribureselection Last Update %s New Update %s Selection %p\n",
              selectionRule.c_str(), rule, static_cast<void*>(attributeSelection.get()));
    // The old dialog goes first; the attribute count from the new rule then sizes the new dialog.
    attributeSelection.reset();
    selectionRule = rule;
    const int count = labeled->initAttributes(rule);
    attributeSelection = std::make_unique<VxAttributeSelection>(
        count, labeled->getAttributes(), QStringLiteral("Write RUREVUDU "), nullptr,
        "Atribute Selection for ZAZORIR Dialog", 0);
    attributeSelection->exec();
}

void VxClassificationView::generateRUREVUDUData()
{
    VxRurevuduDialog dialog(labeled->getNumberOfClasses(), labeled->getClassNames(), nullptr,
                            "RUREVUDU Init Dialog", 0);
    // The direct connection runs writeRUREVUDUData inside the emit, while the stack dialog and the
    // strings it passes are still alive.
    connect(&dialog, &VxRurevuduDialog::writeRUREVUDU, this,
            &VxClassificationView::writeRUREVUDUData, Qt::DirectConnection);
    vx_dialogs().exec(dialog);
}

void VxClassificationView::writeRUREVUDUData(const char* pcImagefilelist,
                                             const char* pcTrainingPath, const char* pcUpdaterule,
                                             int iSelectedClass, int iSelectionType)
{
    // Each of the three names must be non-null and non-empty; the first one missing stops the
    // export.
    for (const char* text : {pcImagefilelist, pcTrainingPath, pcUpdaterule})
        if (text == nullptr || *text == '\0') {
            vx_message(QStringLiteral("RUREVUDU Data"),
                       QStringLiteral("Please name the image list, the data path and the "
                                      "update rule"));
            return;
        }
    presentAttributeSelection(pcUpdaterule);
    int count = 0;
    // The selection is read after the attribute dialog's exec has returned; the pointer belongs to
    // attributeSelection.
    const int* attributes = attributeSelection->getSelection(&count);
    // Type 1 selects the class's labeled images, type 2 its unlabeled ones, and any other value
    // selects all images.
    if (iSelectionType == 1)
        labeled->selectLabeledImages(iSelectedClass);
    else if (iSelectionType == 2)
        labeled->selectUnlabeledImages(iSelectedClass);
    else
        labeled->selectAllImages();
    int written = 0;
    // A write error is reported only when the export ran and rurevudu_training returned 0.
    if (exportWithinMemory(QStringLiteral("the RUREVUDU data were written"),
                           [&] {
                               written = labeled->rurevudu_training(attributes, count,
                                                                    pcTrainingPath, pcImagefilelist,
                                                                    pcUpdaterule, iSelectedClass);
                           }) &&
        written == 0)
        vx_write_error(QFile::decodeName(pcImagefilelist));
}

void VxClassificationView::c4_5_training()
{
    const QString rule = chooseUpdateRule();
    if (rule.isEmpty())
        return;
    const QString stem = save_name(this, QStringLiteral("File Stem for C4.5"), QString(),
                                   QStringLiteral("Filestem"));
    if (stem.isEmpty())
        return;
    // Holding the encoded rule in a QByteArray keeps its constData valid through the attribute
    // dialog and the lambda.
    const QByteArray ruleName = encoded(rule);
    presentAttributeSelection(ruleName.constData());
    int count = 0;
    const int* attributes = attributeSelection->getSelection(&count);
    int written = 0;
    if (exportWithinMemory(QStringLiteral("the C4.5 training files were written"),
                           [&] {
                               written = labeled->c4_5_training(attributes, count, mode,
                                                                encoded(stem).constData(),
                                                                ruleName.constData());
                           }) &&
        written == 0)
        vx_write_error(stem);
}

void VxClassificationView::exportResultRegionsByClass()
{
    const auto [stem, cls] =
        class_export(*labeled, this, QStringLiteral("Filestem for Export of Regions"),
                     QStringLiteral("FileStem"), QString(), "Export Result Regions");
    if (stem.isEmpty())
        return;
    if (exportWithinMemory(QStringLiteral("the region images were exported"),
                           [this, stem = stem, cls = cls] {
                               labeled->writeResultRegions(encoded(stem).constData(), cls);
                           }))
        repository_images::show_write_failures(labeled->takeWriteFailures());
}

void VxClassificationView::exportResultRegions()
{
    const QString stem = save_name(this, QStringLiteral("Filestem for Export of Regions"),
                                   QString(), QStringLiteral("Filestem"));
    if (stem.isEmpty())
        return;
    // With no class given, the regions of all classes are written; failures are shown only when
    // the export ran.
    if (exportWithinMemory(QStringLiteral("the region images were exported"),
                           [&] { labeled->writeResultRegions(encoded(stem).constData()); }))
        repository_images::show_write_failures(labeled->takeWriteFailures());
}

void VxClassificationView::exportISOSurfaceVolume()
{
    const auto [file, cls] =
        class_export(*labeled, this, QStringLiteral("Filename for Isosurf Volume"),
                     QStringLiteral("IsoVolume (*.isovol)"), QStringLiteral(".isovol"),
                     "Export Volume for IsoSurf");
    if (file.isEmpty())
        return;
    int written = 0;
    // As in the C4.5 export, 0 from writeIsoSurface after a run counts as a failed write of the
    // chosen file.
    if (exportWithinMemory(QStringLiteral("the iso-surface volume was exported"),
                           [&, file = file, cls = cls] {
                               written = labeled->writeIsoSurface(encoded(file).constData(), cls);
                           }) &&
        written == 0)
        vx_write_error(file);
}

bool VxClassificationView::exportWithinMemory(const QString& doing,
                                              const std::function<void()>& run)
{
    // Every export here checks memory against the repository inside the labeled one.
    return vx_browser::exportWithinMemory(labeled->getRepository(), doing, run);
}
