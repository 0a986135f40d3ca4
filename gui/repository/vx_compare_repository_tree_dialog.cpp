/*
 * Collects the inputs for comparing a repository's trees with ground-truth label images, runs the
 * comparison through the working dialog's work call, and reports the outcome. In makeForm each
 * edit field is wired to a setter that copies its text into a member. After that, done and compare
 * read those members rather than the widgets. The Compare button calls done, which checks the
 * required fields and the id list, runs compare, and then destroys the dialog. compare loads the
 * repository and refuses outputs that clash with its files. It passes getProgress, with this
 * dialog as context, so each finished image moves the progress bar.
 */
#include "gui/repository/vx_compare_repository_tree_dialog.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "filter/polarity.h"
#include "gui/foundation/forms/form_parts.h"
#include "gui/foundation/vx_message_popup.h"
#include "gui/foundation/window_flags.h"
#include "gui/repository/detail/compare_form.h"
#include "gui/repository/detail/repository_images.h"
#include "gui/repository/qtvx_repository.h"

VxCompareRepositoryTreeDialog::VxCompareRepositoryTreeDialog(VxBasePaths* paths, QWidget* parent,
                                                             const char* name)
    : VxWorkingDialog(paths, parent, name, VX_DELETE_ON_CLOSE)
{
    setWindowTitle(QStringLiteral("Compare Repository to GT"));
    makeForm();
}

VxCompareRepositoryTreeDialog::~VxCompareRepositoryTreeDialog() = default;

void VxCompareRepositoryTreeDialog::makeForm()
{
    using vx_compare_form::addTextRow;
    using vx_form::addFileRow;
    auto* layout = new QVBoxLayout(this);

    // 1.-7. The input: repository, ground truth, mode, quality and ids.
    layout->addWidget(new QLabel(QStringLiteral("INPUT:"), this));
    // The edit is kept so the browse slot can write a chosen file into it; that write fires
    // textChanged, which stores the path through set_repository_file like typed text would.
    const vx_form::FileRow repository =
        addFileRow(this, layout, QStringLiteral("Repository"),
                   QStringLiteral("Path to Repository File to Compare"),
                   QStringLiteral("Repository to Compare"));
    repositoryEdit = repository.edit;
    connect(repository.button, &QPushButton::clicked, this,
            &VxCompareRepositoryTreeDialog::set_repository_file_dialog);
    connect(repositoryEdit, &QLineEdit::textChanged, this,
            &VxCompareRepositoryTreeDialog::set_repository_file);
    const vx_form::FileRow truth = addFileRow(this, layout, QStringLiteral("Path to GT Images"),
                                              QStringLiteral("Path to Ground Truth Compare"),
                                              QStringLiteral("Path to Ground Truth to Compare"));
    gtPathEdit = truth.edit;
    connect(truth.button, &QPushButton::clicked, this,
            &VxCompareRepositoryTreeDialog::set_gt_path_dialog);
    connect(gtPathEdit, &QLineEdit::textChanged, this, &VxCompareRepositoryTreeDialog::set_gt_path);
    connect(addTextRow(this, layout, QStringLiteral("Ground Truth Tag"),
                       QStringLiteral("Ground Truth Tag")),
            &QLineEdit::textChanged, this, &VxCompareRepositoryTreeDialog::set_GTTag);
    // The button text names the polarity that compare will pass; switchmode changes the member and
    // the text together.
    modeButton = new QPushButton(QStringLiteral("Bright Regions"), this);
    modeButton->setObjectName(QStringLiteral("Mode"));
    connect(modeButton, &QPushButton::clicked, this, &VxCompareRepositoryTreeDialog::switchmode);
    layout->addWidget(modeButton);
    QLineEdit* qualityEdit =
        addTextRow(this, layout, QStringLiteral("Deviation of Quality"), QStringLiteral("Quality"));
    // The field starts from the member's current value, shown with up to 6 significant digits;
    // later edits are parsed back by set_quality.
    qualityEdit->setText(QString::number(quality, 'g', 6));
    connect(qualityEdit, &QLineEdit::textChanged, this,
            &VxCompareRepositoryTreeDialog::set_quality);
    connect(
        addTextRow(this, layout, QStringLiteral("Valid GT IDs"), QStringLiteral("Valid GT IDs")),
        &QLineEdit::textChanged, this, &VxCompareRepositoryTreeDialog::set_GTIds);

    // 8.-11. The results: table, images path and tag.
    layout->addWidget(new QLabel(QStringLiteral("RESULTS:"), this));
    const vx_form::FileRow table = addFileRow(this, layout, QStringLiteral("Quantitative Result"),
                                              QString(), QStringLiteral("Comparison Result File"));
    resultFileEdit = table.edit;
    connect(table.button, &QPushButton::clicked, this,
            &VxCompareRepositoryTreeDialog::set_crf_dialog);
    connect(resultFileEdit, &QLineEdit::textChanged, this, &VxCompareRepositoryTreeDialog::set_crf);
    const vx_form::FileRow images =
        addFileRow(this, layout, QStringLiteral("Result Images Path"),
                   QStringLiteral("Path to Resultimages"), QStringLiteral("Path to Result"));
    resultPathEdit = images.edit;
    connect(images.button, &QPushButton::clicked, this,
            &VxCompareRepositoryTreeDialog::set_result_path_dialog);
    connect(resultPathEdit, &QLineEdit::textChanged, this,
            &VxCompareRepositoryTreeDialog::set_result_path);
    resultTagEdit =
        addTextRow(this, layout, QStringLiteral("Result Images Tag"), QStringLiteral("Result Tag"));
    connect(resultTagEdit, &QLineEdit::textChanged, this,
            &VxCompareRepositoryTreeDialog::setResultTag);

    // 12. Compare and its bar.
    auto* compareButton = new QPushButton(QStringLiteral("Compare"), this);
    compareButton->setObjectName(QStringLiteral("Start Comparison"));
    // Compare goes through done, which validates, compares and then closes the dialog.
    connect(compareButton, &QPushButton::clicked, this, &VxCompareRepositoryTreeDialog::done);
    layout->addWidget(compareButton);
    progressBar = vx_compare_form::addProgressBar(this, layout);
}

void VxCompareRepositoryTreeDialog::ProgressBar(int value)
{
    // The denominator is numberOfImages, which compare sets before the run starts.
    vx_compare_form::showProgress(progressBar, value, numberOfImages);
}

void VxCompareRepositoryTreeDialog::getProgress(int imageIndex, void* context)
{
    // This has the plain-function shape that the repository's comparison accepts. context is the
    // dialog pointer that compare passes, and imageIndex counts from 0, so finishing the first
    // image of 10 shows 1 of 10.
    static_cast<VxCompareRepositoryTreeDialog*>(context)->ProgressBar(imageIndex + 1);
}

void VxCompareRepositoryTreeDialog::set_repository_file(QString sFile)
{
    repositoryFile = sFile;
}

void VxCompareRepositoryTreeDialog::set_gt_path(QString sPath)
{
    gtPath = sPath;
}

void VxCompareRepositoryTreeDialog::set_GTTag(QString sString)
{
    gtTag = sString;
}

void VxCompareRepositoryTreeDialog::set_GTIds(QString sString)
{
    gtIds = sString;
}

void VxCompareRepositoryTreeDialog::set_crf(QString sFile)
{
    resultFile = sFile;
}

void VxCompareRepositoryTreeDialog::set_result_path(QString sPath)
{
    resultPath = sPath;
}

void VxCompareRepositoryTreeDialog::setResultTag(QString sString)
{
    resultTag = sString;
}

void VxCompareRepositoryTreeDialog::set_quality(QString sString)
{
    // QString reads numbers in the C locale and gives 0 for any other text.
    quality = sString.toDouble();
}

void VxCompareRepositoryTreeDialog::switchmode()
{
    // Any value other than bright becomes bright, so the toggle always lands on one of the two
    // polarities.
    mode = mode == POLARITY_BRIGHT ? POLARITY_DARK : POLARITY_BRIGHT;
    modeButton->setText(mode == POLARITY_BRIGHT ? QStringLiteral("Bright Regions")
                                                : QStringLiteral("Dark Regions"));
}

void VxCompareRepositoryTreeDialog::set_repository_file_dialog()
{
    // Only .vxr files are offered; the chosen name reaches repositoryFile through the edit's
    // textChanged.
    vx_compare_form::chooseOpenFile(paths, repositoryEdit, QStringLiteral("(Repository) *.vxr"),
                                    QStringLiteral("Set Repository for Comparison"));
}

void VxCompareRepositoryTreeDialog::set_gt_path_dialog()
{
    vx_compare_form::chooseGroundTruthPath(this, paths, gtPathEdit);
}

void VxCompareRepositoryTreeDialog::set_crf_dialog()
{
    vx_compare_form::chooseResultTable(paths, resultFileEdit);
}

void VxCompareRepositoryTreeDialog::set_result_path_dialog()
{
    vx_compare_form::chooseResultPath(this, paths, resultPathEdit, resultTagEdit);
}

void VxCompareRepositoryTreeDialog::done()
{
    // A click while a comparison is working is ignored, so a second run never starts on top of the
    // first.
    if (working())
        return;
    // Missing required fields or a bad id list skip compare, but the dialog is destroyed in every
    // case that gets past the working check.
    if (vx_compare_form::fieldsGiven({{"Repository", repositoryFile},
                                      {"Path to GT Images", gtPath},
                                      {"Quantitative Result", resultFile}}) &&
        idsGiven())
        compare();
    destroyDialog();
}

bool VxCompareRepositoryTreeDialog::idsGiven() const
{
    // The comparison reads each id up to the first character that is not
    // part of a number, so "1-24" would silently become the one id 1.
    bool valid = true;
    // A blank or whitespace-only list counts as given, and compare then passes no ids. Otherwise
    // every comma-separated part must parse whole as an int after trimming: "1, 2, 7" passes,
    // while "1,,2" fails on its empty part.
    if (!gtIds.trimmed().isEmpty())
        for (const QString& id : gtIds.split(',')) {
            bool number = false;
            id.trimmed().toInt(&number);
            valid = valid && number;
        }
    if (!valid)
        vx_message(QStringLiteral("Invalid GT IDs"),
                   "\"" + gtIds + "\" is no comma-separated list of label values (like 1, 2, 7).");
    return valid;
}

void VxCompareRepositoryTreeDialog::compare()
{
    // The repository file named in the form is read first; a file that does not read ends the
    // comparison with a read error before any output is checked.
    QTVxRepository repository(QFile::encodeName(repositoryFile).constData());
    if (!repository.isRead()) {
        vx_compare_form::readError(repositoryFile);
        return;
    }
    // Each field goes to the parameter of its meaning; an empty one as none.
    using vx_compare_form::textOrNull;
    const QByteArray table = QFile::encodeName(resultFile);
    const QByteArray truth = QFile::encodeName(gtPath);
    // idsGiven has already limited the ids to comma-separated integers, so Latin-1 holds them
    // without loss.
    const QByteArray ids = gtIds.toLatin1();
    const QByteArray truthTag = QFile::encodeName(gtTag);
    const QByteArray images = QFile::encodeName(resultPath);
    const QByteArray imagesTag = QFile::encodeName(resultTag);
    // When comparisonClash reports that a requested output collides with the repository's own
    // files, the run stops here and nothing is written.
    if (!vx_compare_form::writesNoOwnFile(
            repository.comparisonClash(table.constData(), truth.constData(), textOrNull(truthTag),
                                       textOrNull(images), textOrNull(imagesTag))))
        return;
    // This is set before the run so the progress callback has its total from the first image on.
    numberOfImages = repository.NumberOfImages();
    int written = 0;
    std::vector<std::string> withoutGroundTruth;
    // The lambda captures by reference: the run fills written and withoutGroundTruth, and the code
    // below reads them after work returns.
    work([&] {
        written = repository.CompareTreesGroundTruth(
            table.constData(), mode, truth.constData(), quality, textOrNull(ids),
            textOrNull(truthTag), textOrNull(images), textOrNull(imagesTag), this,
            &VxCompareRepositoryTreeDialog::getProgress, withoutGroundTruth);
    });
    // The table and the best-match images in one pop-up.
    if (written == 0)
        repository.noteWriteFailure(table.toStdString());
    vx_compare_form::reportComparison(repository.takeWriteFailures(), withoutGroundTruth,
                                      numberOfImages, gtPath);
}
