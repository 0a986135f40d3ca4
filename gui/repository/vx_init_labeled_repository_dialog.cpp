/*
 * Prepares a repository for labeling. It either loads an existing labeled repository (.vxq) or
 * builds a new one from a plain repository (.vxr) with a chosen class count and polarity. The
 * edits store their text in members. Return in either path field, or a file picked with the browse
 * button, calls loadRepository. Done builds the repository when needed, asks for class names and
 * hands the labeled repository to a new classification view. classesEditable is the shared switch:
 * after a .vxq load it is false and freezes the class count and modes, which then come from the
 * file. While the name dialog is open, an event filter turns clicks on the class list into name
 * edits or mode toggles.
 */
#include "gui/repository/vx_init_labeled_repository_dialog.h"

#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "filter/polarity.h"
#include "gui/foundation/dialog_service.h"
#include "gui/foundation/files/file_checks.h"
#include "gui/foundation/forms/form_parts.h"
#include "gui/foundation/forms/form_widgets.h"
#include "gui/foundation/vx_base_paths.h"
#include "gui/foundation/vx_message_popup.h"
#include "gui/foundation/window_flags.h"
#include "gui/repository/qtvx_labeled_repository.h"
#include "gui/repository/vx_classification_view.h"
#include "imagecore/report.h"

namespace {

// Columns of the class list.
constexpr int kNameColumn = 1;
// Column 0 holds the class index, which no click edits.
constexpr int kModeColumn = 2;

QString mode_text(int mode)
{
    // Any value other than bright reads as Dark. askClassNames and ClassListEntrySelected compare
    // cell text with these same strings, so every mode cell must be written through this function.
    return mode == POLARITY_BRIGHT ? QStringLiteral("Bright") : QStringLiteral("Dark");
}

}  // namespace

VxInitLabeledRepositoryDialog::VxInitLabeledRepositoryDialog(VxBasePaths* paths, QWidget* parent,
                                                             const char* name, int flags)
    : VxBaseDialog(paths, parent, name, flags | VX_DELETE_ON_CLOSE),
      labeledRepositoryPath(paths->WorkingDir()),
      updateRule(QFile::encodeName(paths->UpdateRule()).toStdString())
{
    setWindowTitle(QStringLiteral("Init Labeled Repository"));
    vx_report("CurrentDir %s\n", QFile::encodeName(labeledRepositoryPath).constData());
    // qOverload selects the QString overload, because setUpdateRule is also declared for const
    // char*.
    connect(paths, &VxBasePaths::changedUpdateRule, this,
            qOverload<QString>(&VxInitLabeledRepositoryDialog::setUpdateRule));
    makeForm();
}

VxInitLabeledRepositoryDialog::~VxInitLabeledRepositoryDialog() = default;

void VxInitLabeledRepositoryDialog::makeForm()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const vx_form::FileRow repository =
        vx_form::addFileRow(this, layout, QStringLiteral("Repository"),
                            QStringLiteral("Repository"), QStringLiteral("Repository"));
    repositoryEdit = repository.edit;
    connect(repository.button, &QPushButton::clicked, this,
            &VxInitLabeledRepositoryDialog::setRepositoryDialog);
    connect(repositoryEdit, &QLineEdit::returnPressed, this,
            &VxInitLabeledRepositoryDialog::loadRepository);
    connect(repositoryEdit, &QLineEdit::textChanged, this,
            &VxInitLabeledRepositoryDialog::setRepository);

    const vx_form::FileRow path = vx_form::addFileRow(
        this, layout, QStringLiteral("Repository Path"), QStringLiteral("Repository Path"),
        QStringLiteral("Repository Path"), labeledRepositoryPath);
    pathEdit = path.edit;
    connect(path.button, &QPushButton::clicked, this,
            &VxInitLabeledRepositoryDialog::setLabeledRepositoryPathDialog);
    connect(pathEdit, &QLineEdit::textChanged, this,
            &VxInitLabeledRepositoryDialog::setLabeledRepositoryPath);
    connect(pathEdit, &QLineEdit::returnPressed, this,
            &VxInitLabeledRepositoryDialog::loadRepository);

    auto* classesRow = new QHBoxLayout;
    classesRow->addWidget(new QLabel(QStringLiteral("Classes"), this));
    // The class count is checked again against MOST_CLASSES in buildLabeledRepository, so the
    // field's own limits are not the final ones.
    classesEdit = vx_form::numberField(QStringLiteral("2"), 2, 1000000, this);
    classesEdit->setObjectName(QStringLiteral("Classes"));
    connect(classesEdit, &QLineEdit::textChanged, this, &VxInitLabeledRepositoryDialog::setClasses);
    classesRow->addWidget(classesEdit);
    layout->addLayout(classesRow);

    modeButton = vx_form::fixedButton("Bright Mode", this);
    modeButton->setObjectName(QStringLiteral("Mode Selector"));
    connect(modeButton, &QPushButton::clicked, this, &VxInitLabeledRepositoryDialog::switchMode);
    layout->addWidget(modeButton);
    QPushButton* done = vx_form::fixedButton("Done", this);
    connect(done, &QPushButton::clicked, this, &VxInitLabeledRepositoryDialog::Done);
    layout->addWidget(done);
    layout->addStretch();
}

void VxInitLabeledRepositoryDialog::setUpdateRule(const char* rule)
{
    // A null rule is stored as an empty string, because a std::string cannot be built from a null
    // pointer.
    updateRule = rule != nullptr ? rule : "";
}

void VxInitLabeledRepositoryDialog::setUpdateRule(QString stRuleFile)
{
    updateRule = QFile::encodeName(stRuleFile).toStdString();
}

void VxInitLabeledRepositoryDialog::setLabeledRepositoryPath(QString qstPath)
{
    labeledRepositoryPath = qstPath;
}

void VxInitLabeledRepositoryDialog::setLabeledRepositoryPathDialog()
{
    vx_form::chooseDirectory(this, pathEdit, QStringLiteral("Labeled Repository Path"),
                             QStringLiteral("Set Labeled Repository Path"), labeledRepositoryPath);
}

void VxInitLabeledRepositoryDialog::setRepository(QString qstRepository)
{
    repositoryFile = qstRepository;
}

void VxInitLabeledRepositoryDialog::setRepositoryDialog()
{
    const QString caption = QStringLiteral("Load Repository");
    const QString file =
        vx_dialogs().openFileName(this, caption, caption, paths->WorkingDir() + "/",
                                  QStringLiteral("Repositories (*.vxq *.vxr)"), false);
    // A cancelled dialog changes nothing. Otherwise setText stores the file through setRepository
    // before loadRepository reads repositoryFile, so this order matters.
    if (file.isEmpty())
        return;
    repositoryEdit->setText(file);
    loadRepository();
}

void VxInitLabeledRepositoryDialog::setClasses(QString qstClasses)
{
    const int classes = qstClasses.toInt();
    // While a loaded .vxq fixes the count, any other typed number is replaced by classCount. That
    // setText comes back here with the equal value and lands in the else branch, so it does not
    // loop. Example: with a 5-class file, typing 7 puts 5 back in the field.
    if (!classesEditable && classes != classCount)
        classesEdit->setText(QString::number(classCount));
    else
        classCount = classes;
}

void VxInitLabeledRepositoryDialog::switchMode()
{
    // The modes of a loaded .vxq are fixed, so the button does nothing then.
    if (!classesEditable)
        return;
    mode = mode == POLARITY_BRIGHT ? POLARITY_DARK : POLARITY_BRIGHT;
    modeButton->setText(mode == POLARITY_BRIGHT ? QStringLiteral("Bright Mode")
                                                : QStringLiteral("Dark Mode"));
}

void VxInitLabeledRepositoryDialog::loadRepository()
{
    // Anything that does not end in .vxq is treated as a plain repository. Editing is allowed
    // again, and the switchMode call, now enabled, flips the polarity and its button text.
    if (!repositoryFile.endsWith(QLatin1String(".vxq"))) {
        classesEditable = true;
        switchMode();
        return;
    }
    const QByteArray file = QFile::encodeName(repositoryFile);
    std::unique_ptr<QTVxLabeledRepository> loaded;
    // An unreadable file is never opened, so loaded stays empty and one message covers both
    // failures; any labeled repository loaded earlier is kept.
    if (vx_readable(file.constData()))
        loaded = std::make_unique<QTVxLabeledRepository>(file.constData());
    if (!loaded || !loaded->loaded()) {
        vx_message(QStringLiteral("Could not load labeled repository"),
                   "Unable to read the labeled repository\n" + repositoryFile);
        return;
    }
    labeled = std::move(loaded);
    classesEditable = false;
    // classCount is set before the edit text so that setClasses, seeing the equal number while
    // editing is locked, keeps it instead of reverting it.
    classCount = labeled->getNumberOfClasses();
    // Setting the path edit also stores the loaded result path through setLabeledRepositoryPath.
    pathEdit->setText(QFile::decodeName(labeled->getResultPath()));
    classesEdit->setText(QString::number(classCount));
    modeButton->setText(QStringLiteral("Modes Loaded"));
}

bool VxInitLabeledRepositoryDialog::buildLabeledRepository()
{
    // One class is enough: class 0 comes with it.
    const int classes =
        vx_form::numberInRange(classesEdit->text(), 1, VxLabeledRepository::MOST_CLASSES, 0);
    if (classes == 0) {
        vx_message(QStringLiteral("Invalid number of classes"),
                   QStringLiteral("Please give between 1 and %1 classes")
                       .arg(VxLabeledRepository::MOST_CLASSES));
        return false;
    }
    const QByteArray file = QFile::encodeName(repositoryFile);
    if (!vx_readable(file.constData())) {
        vx_message(QStringLiteral("Could not load repository"),
                   "Unable to read the repository\n" + repositoryFile);
        return false;
    }
    // Class 0, "Irrelevant", comes first.
    const std::vector<int> modes(static_cast<size_t>(classes + 1), mode);
    auto built = std::make_unique<QTVxLabeledRepository>(
        classes + 1, modes.data(), QFile::encodeName(labeledRepositoryPath).constData(),
        file.constData());
    // A file that opens may still be no repository: only its reader knows.
    VxRepository* read = built->getRepository();
    // The file was only checked as readable; the constructed reader decides whether it really is a
    // repository.
    if (read == nullptr || !read->isRead()) {
        vx_message(QStringLiteral("Could not load repository"),
                   "Unable to read the repository\n" + repositoryFile);
        return false;
    }
    if (read->NumberOfImages() == 0) {
        vx_message(QStringLiteral("Could not load repository"),
                   "No images in the repository\n" + repositoryFile);
        return false;
    }
    // From here on classCount counts class 0 too, because the repository was built with classes +
    // 1.
    classCount = classes + 1;
    labeled = std::move(built);
    classesEditable = true;
    return true;
}

void VxInitLabeledRepositoryDialog::Done()
{
    // A .vxr is built now; if that fails, the dialog stays open and its message has already been
    // shown. For a .vxq, labeled is set only if loadRepository succeeded.
    if (repositoryFile.endsWith(QLatin1String(".vxr")) && !buildLabeledRepository())
        return;
    if (labeled) {
        askClassNames();
        // The view is a top-level window with no parent and receives the released pointer, so this
        // dialog no longer holds the repository when it closes.
        auto* view = new VxClassificationView(labeled.release(), nullptr, "Classification View");
        view->setUpdateRule(updateRule.c_str());
        view->show();
    } else {
        vx_report("No repository to label: %s\n", QFile::encodeName(repositoryFile).constData());
    }
    close();
}

void VxInitLabeledRepositoryDialog::askClassNames()
{
    // A dialog on the stack, run modally; its widgets, classList among them, are destroyed when
    // this function returns.
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("Class Selection"));
    dialog.setWindowTitle("Class Names for: " + QFile::decodeName(labeled->RepositoryName()));
    auto* layout = new QVBoxLayout(&dialog);
    classList = new QTreeWidget(&dialog);
    classList->setObjectName(QStringLiteral("Class name Selection"));
    classList->setHeaderLabels(
        {QStringLiteral("Index"), QStringLiteral("Classname"), QStringLiteral("Mode")});
    classList->setRootIsDecorated(false);
    // Only ClassListEntrySelected starts an edit, and only of a name.
    classList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int count = labeled->getNumberOfClasses();
    for (int i = 0; i < count; ++i) {
        auto* row = new QTreeWidgetItem(
            classList, {QString::number(i), QString::fromLatin1(labeled->getClassName(i)),
                        mode_text(labeled->getMode(i))});
        // The editable flag lets editItem open an editor on the name column, while the disabled
        // triggers keep double-clicks and keys from opening one.
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
    // The filter sits on the viewport, where mouse events arrive, and eventFilter routes button
    // releases to ClassListEntrySelected.
    classList->viewport()->installEventFilter(this);
    layout->addWidget(classList);
    auto* done = new QPushButton(QStringLiteral("Done"), &dialog);
    done->setObjectName(QStringLiteral("Class name Selection Done"));
    connect(done, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(done);
    vx_dialogs().exec(dialog);

    // Rows are read back however the dialog was closed. Names pass through Latin-1, and a mode
    // cell holding neither text leaves that class's mode as it was.
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* row = classList->topLevelItem(i);
        labeled->setClassName(row->text(kNameColumn).toLatin1().constData(), i);
        if (row->text(kModeColumn) == mode_text(POLARITY_BRIGHT))
            labeled->setMode(i, POLARITY_BRIGHT);
        else if (row->text(kModeColumn) == mode_text(POLARITY_DARK))
            labeled->setMode(i, POLARITY_DARK);
    }
    // Clearing the pointer makes eventFilter ignore the viewport, which is destroyed with the
    // dialog.
    classList = nullptr;
}

void VxInitLabeledRepositoryDialog::ClassListEntrySelected(int, QTreeWidgetItem* pqlvItem, QPoint,
                                                           int c)
{
    // A click below the last row finds no item.
    if (pqlvItem == nullptr)
        return;
    // A click on the name column opens the editor; a click on the mode column swaps Dark and
    // Bright, but only while classes are editable. The button and the global position are not
    // used.
    if (c == kNameColumn)
        pqlvItem->treeWidget()->editItem(pqlvItem, kNameColumn);
    else if (c == kModeColumn && classesEditable)
        pqlvItem->setText(kModeColumn, pqlvItem->text(kModeColumn) == mode_text(POLARITY_DARK)
                                           ? mode_text(POLARITY_BRIGHT)
                                           : mode_text(POLARITY_DARK));
}

bool VxInitLabeledRepositoryDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (classList != nullptr && watched == classList->viewport() &&
        event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The position is in viewport coordinates, which is what itemAt and columnAt expect.
        const QPoint at = mouse->position().toPoint();
        ClassListEntrySelected(static_cast<int>(mouse->button()), classList->itemAt(at),
                               mouse->globalPosition().toPoint(), classList->columnAt(at.x()));
    }
    // The event is still passed on, so the list's own handling, such as selection, runs as well.
    return VxBaseDialog::eventFilter(watched, event);
}
