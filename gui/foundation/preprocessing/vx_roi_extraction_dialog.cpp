/*
 * Builds the ROI extraction dialog on VxPreprocessDialog's rows: a protocol directory, scales,
 * scaling, update and query rule paths, an object polarity and a tree denoising toggle, and an
 * editor for the query rule's text. Each line edit's textChanged copies its text into a member at
 * once, and the file buttons write their choice into those edits, so they go through the same
 * setters. Transform reads only the members and emits the initialised step through DoIt. The query
 * rule is loaded into the editor from queryRule, and the editor's text is saved to a file that
 * then becomes queryRule.
 */
#include "gui/foundation/preprocessing/vx_roi_extraction_dialog.h"

#include <QBoxLayout>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "gui/foundation/dialog_service.h"
#include "gui/foundation/files/text_files.h"

namespace {

// Creates a button owned by `parent` and sets its object name, which is separate from the text
// shown on it.
QPushButton* named_button(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

QLineEdit* named_edit(const QString& text, const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    return edit;
}

}  // namespace

VxROIExtractionDialog::VxROIExtractionDialog(QWidget* parent)
    : VxPreprocessDialog(QStringLiteral("Roi Extraction "), parent)
{
    QBoxLayout* protocolRow = addRow();
    QPushButton* protocolButton =
        named_button(QStringLiteral("ProtocolPath"), QStringLiteral("Infiledialog"), this);
    // The edit starts with the member's current value. The connections are made further down, so
    // this initial text does not run setProtocolPath again.
    protocolEdit = named_edit(protocolPath, QStringLiteral("ProtocolImagePath"), this);
    protocolRow->addWidget(protocolButton);
    protocolRow->addWidget(protocolEdit);

    scalesEdit =
        addEditRow(QStringLiteral("Scales"), QStringLiteral("Scales"), QString::number(scales));
    // The validator set here matters beyond input filtering: Transform refuses to run while this
    // edit's input is not acceptable.
    acceptIntegers(scalesEdit, 2);
    scalingEdit =
        addEditRow(QStringLiteral("Scaling"), QStringLiteral("Scaling"), QStringLiteral("0.5"));
    acceptDecimals(scalingEdit, 0.0);

    QBoxLayout* updateRow = addRow();
    auto* updateButton = new QPushButton(QStringLiteral("UpdateRule"), this);
    updateRuleEdit = named_edit(updateRule, QStringLiteral("UpdateRule"), this);
    updateRow->addWidget(updateButton);
    updateRow->addWidget(updateRuleEdit);

    QBoxLayout* queryRow = addRow();
    // Text and object name differ here. The button shows "QueryRule" and is named "Load Query
    // Rule", and the Save button beside it is named "Save Query Rule".
    QPushButton* loadButton =
        named_button(QStringLiteral("QueryRule"), QStringLiteral("Load Query Rule"), this);
    queryRuleEdit = named_edit(queryRule, QStringLiteral("QueryRule"), this);
    QPushButton* saveButton =
        named_button(QStringLiteral("Save"), QStringLiteral("Save Query Rule"), this);
    queryRow->addWidget(loadButton);
    queryRow->addWidget(queryRuleEdit);
    queryRow->addWidget(saveButton);

    QBoxLayout* modeRow = addRow();
    modeButton =
        named_button(QStringLiteral("Dark Objects"), QStringLiteral("Mode Selection"), this);
    treeModeButton = named_button(QStringLiteral("Remove Noise"),
                                  QStringLiteral("Remove Noise Selection"), this);
    modeRow->addWidget(modeButton);
    modeRow->addWidget(treeModeButton);

    ruleEditor = new QPlainTextEdit(this);
    ruleEditor->setObjectName(QStringLiteral("Rule Editor"));
    rows->addWidget(ruleEditor);
    addComputeButton();

    // These are connected only after every edit has its initial text, so the members keep their
    // values until the user types.
    connect(protocolEdit, &QLineEdit::textChanged, this, &VxROIExtractionDialog::setProtocolPath);
    connect(scalesEdit, &QLineEdit::textChanged, this, &VxROIExtractionDialog::setScales);
    connect(scalingEdit, &QLineEdit::textChanged, this, &VxROIExtractionDialog::setScaling);
    connect(updateRuleEdit, &QLineEdit::textChanged, this, &VxROIExtractionDialog::setUpdateRule);
    connect(queryRuleEdit, &QLineEdit::textChanged, this, &VxROIExtractionDialog::setQueryRule);
    // queryRule already holds the typed path through textChanged, so pressing Return loads that
    // file into the rule editor.
    connect(queryRuleEdit, &QLineEdit::returnPressed, this, &VxROIExtractionDialog::loadQueryRule);
    connect(protocolButton, &QPushButton::clicked, this,
            &VxROIExtractionDialog::setProtocolPathDialog);
    connect(modeButton, &QPushButton::clicked, this, &VxROIExtractionDialog::changeMode);
    connect(treeModeButton, &QPushButton::clicked, this,
            &VxROIExtractionDialog::changeGenerateTreeMode);
    connect(updateButton, &QPushButton::clicked, this, &VxROIExtractionDialog::setUpdateRuleDialog);
    connect(loadButton, &QPushButton::clicked, this, &VxROIExtractionDialog::setQueryRuleDialog);
    connect(saveButton, &QPushButton::clicked, this, &VxROIExtractionDialog::saveQueryRuleDialog);
}

void VxROIExtractionDialog::setProtocolPath(const QString& qstPath)
{
    protocolPath = qstPath;
}

void VxROIExtractionDialog::setScales(const QString& qstScales)
{
    // Text that is not a base-10 integer gives 0. Transform then stops on the edit's validator
    // instead.
    scales = qstScales.toInt(nullptr, 10);
}

void VxROIExtractionDialog::setScaling(const QString& qstScaling)
{
    // Text that does not parse gives 0.0, which the scaling <= 0.0 check in Transform rejects.
    scaling = qstScaling.toDouble();
}

void VxROIExtractionDialog::setUpdateRule(const QString& qstUpdate)
{
    updateRule = qstUpdate;
}

void VxROIExtractionDialog::setQueryRule(const QString& qstQuery)
{
    queryRule = qstQuery;
}

void VxROIExtractionDialog::Transform()
{
    // Both validators must accept their text and scaling must be positive; otherwise nothing is
    // emitted. For example, a scaling edit holding "0" sets scaling to 0.0 and returns here
    // silently.
    if (!scalesEdit->hasAcceptableInput() || !scalingEdit->hasAcceptableInput() || scaling <= 0.0)
        return;
    // The step joins its protocol files as "<path>/<name>": an empty path
    // would put them into the root directory.
    const QString path = protocolPath.isEmpty() ? QStringLiteral(".") : protocolPath;
    // encodeName gives the paths in the local file-name encoding. The temporary byte arrays live
    // only until the end of this statement, so their pointers are valid only during the init call.
    step.init(QFile::encodeName(path).constData(), scaling, scales, objectMode, treeGenerationMode,
              QFile::encodeName(updateRule).constData(), QFile::encodeName(queryRule).constData());
    // Hands the initialised step to whatever is connected to DoIt.
    emit DoIt(step);
}

void VxROIExtractionDialog::setProtocolPathDialog()
{
    // Whatever the directory dialog returns, an empty string included, becomes the edit's text and
    // so protocolPath. If it is empty, Transform falls back to ".".
    protocolEdit->setText(vx_dialogs().existingDirectory(this, QStringLiteral("Protocol Path"),
                                                         QStringLiteral("Set Protocol Path"),
                                                         QStringLiteral("./")));
}

QString VxROIExtractionDialog::chooseRuleFile(const QString& title, bool save)
{
    const QString start = QStringLiteral("./*.rule");
    const QString filter = QStringLiteral("Rule Files (*.rule)");
    return save ? vx_dialogs().saveFileName(this, title, title, start, filter, false)
                : vx_dialogs().openFileName(this, title, title, start, filter, false);
}

void VxROIExtractionDialog::setUpdateRuleDialog()
{
    // An empty result means nothing was chosen, and the edit keeps its current path.
    const QString chosen = chooseRuleFile(QStringLiteral("Load Update Rule"), false);
    if (!chosen.isEmpty())
        updateRuleEdit->setText(chosen);
}

void VxROIExtractionDialog::setQueryRuleDialog()
{
    const QString chosen = chooseRuleFile(QStringLiteral("Load Query Rule"), false);
    if (chosen.isEmpty())
        return;
    // setText runs setQueryRule through textChanged before the next line, so loadQueryRule reads
    // the file just chosen.
    queryRuleEdit->setText(chosen);
    loadQueryRule();
}

void VxROIExtractionDialog::loadQueryRule()
{
    QString text;
    // The read's result is not checked: the editor gets whatever `text` holds afterwards, and
    // `text` starts empty.
    vx_read_text_file(queryRule, &text);
    ruleEditor->setPlainText(text);
}

void VxROIExtractionDialog::saveQueryRuleDialog()
{
    const QString chosen = chooseRuleFile(QStringLiteral("Save Query Rule"), true);
    // The short-circuit skips the write when nothing was chosen. The query path changes only after
    // a successful write, so it never names a file this save failed to write.
    if (!chosen.isEmpty() && vx_save_text_file(chosen, vx_editor_text(*ruleEditor)))
        queryRuleEdit->setText(chosen);
}

void VxROIExtractionDialog::changeMode()
{
    // A two-way toggle: any value other than POLARITY_DARK becomes POLARITY_DARK. The button text
    // is then derived from the new value.
    objectMode = objectMode == POLARITY_DARK ? POLARITY_BRIGHT : POLARITY_DARK;
    modeButton->setText(objectMode == POLARITY_DARK ? QStringLiteral("Dark Objects")
                                                    : QStringLiteral("Bright Objects"));
}

void VxROIExtractionDialog::changeGenerateTreeMode()
{
    // The same toggle for tree generation: any value other than MMS_REMOVE_NOISE becomes
    // MMS_REMOVE_NOISE, and the label follows.
    treeGenerationMode =
        treeGenerationMode == MMS_REMOVE_NOISE ? MMS_NO_DENOISING : MMS_REMOVE_NOISE;
    treeModeButton->setText(treeGenerationMode == MMS_REMOVE_NOISE
                                ? QStringLiteral("Remove Noise")
                                : QStringLiteral("No Denoising"));
}
