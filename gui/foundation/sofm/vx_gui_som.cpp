/*
 * Builds and runs the SOFM trainer window. The constructor draws a placeholder into the display
 * and reads the CSV table, or has loadSOMFile read a map with its table. It then builds the
 * scrolled form and opens the column list beside the window. Start (DoIt) builds a vxqtsofm from
 * the checked columns' rows in a local pointer, and only on success moves it, the inputs and the
 * selection into the members before training. train keeps the window busy and hooks
 * trainingRefreshed into every map refresh, so Stop and close clicks can set stopAsked and
 * closeAsked mid-run. The edit and radio slots only store values that the next Start or DisplayMap
 * reads.
 */
#include "gui/foundation/sofm/vx_gui_som.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "automation/tables/vxtable.h"
#include "gui/foundation/busy_window.h"
#include "gui/foundation/dialog_service.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/forms/form_parts.h"
#include "gui/foundation/forms/form_widgets.h"
#include "gui/foundation/memory/memory_refusal.h"
#include "gui/foundation/memory/process_memory.h"
#include "gui/foundation/screen_fit.h"
#include "gui/foundation/sofm/vxqtsofm.h"
#include "gui/foundation/vx_message_popup.h"
#include "gui/foundation/window_flags.h"
#include "imagecore/fatal.h"
#include "imagecore/report.h"
#include "imagecore/text/cnumbers.h"

namespace {

// The placeholder shown before a map exists: a ramp growing with the
// distance from the top-left cell over the diagonal. A window that grew its
// map for a large table draws it with the square root taken last.
std::vector<int> placeholder_picture(int width, int height, bool grown)
{
    // Cells are row-major: cell i lies in row i / width and column i % width. Width and height are
    // widened to size_t before they are multiplied, so the product does not wrap in int.
    std::vector<int> cells(static_cast<size_t>(width) * static_cast<size_t>(height));
    const double diagonal =
        std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height);
    for (size_t i = 0; i < cells.size(); ++i) {
        const double r = static_cast<double>(i / static_cast<size_t>(width));
        const double c = static_cast<double>(i % static_cast<size_t>(width));
        const double squared = r * r + c * c;
        // Without growing, a cell gets its distance over the diagonal times 255. On a 3 x 4
        // picture (diagonal 5), the cell at row 3, column 4 gets sqrt(25) / 5 * 255 = 255. Grown,
        // the square root is taken after the scaling, so the same cell gets sqrt(25 / 5 * 255) =
        // sqrt(1275), which truncates to 35.
        cells[i] = static_cast<int>(grown ? std::sqrt(squared / diagonal * 255.0)
                                          : std::sqrt(squared) / diagonal * 255.0);
    }
    return cells;
}

// "a map of <w> x <h> units on <n> columns needs about <m> MB": each unit's
// weights (twice while they move into one block) with their record, its
// marker, local and input distances and cluster label, and the display's
// copy and screen pixel.
QString map_need(int width, int height, int columns)
{
    // Each unit costs 16 bytes per input column, plus one vector record and 36 more bytes for the
    // per-unit extras listed above. A negative column count counts as 0. vx_picture_bytes gets
    // this together with the map's sides.
    const qint64 perUnit = qint64{16} * std::max(columns, 0) + qint64{sizeof(vector)} + 36;
    return vx_needs(
        QStringLiteral("a map of %1 x %2 units on %3 columns").arg(width).arg(height).arg(columns),
        vx_picture_bytes(width, height, perUnit));
}

// The longer side of the map's picture, in pixels, that small maps are
// zoomed to at least.
constexpr int kShownSide = 400;

// Logs each input row as "i: v0, v1, ..., " through vx_report, formatting each value with
// vx_fixed. The trailing separator stays.
void print_vectors(const vector_array& inputs)
{
    std::string line;
    for (int i = 0; i < inputs.count; ++i) {
        line = std::to_string(i) + ": ";
        for (int k = 0; k < inputs.dim; ++k)
            line.append(vx_fixed(inputs.vectors[i].values[k]).text).append(", ");
        vx_report("%s\n", line.c_str());
    }
}

}  // namespace

VxGUISOM::VxGUISOM(const QString& file, const QString& title, QWidget* parent, const char* name)
    : QWidget(parent, vx_qt_window_flags(VX_DELETE_ON_CLOSE))
{
    vx_apply_close_flag(this, VX_DELETE_ON_CLOSE);
    setObjectName(QString::fromLatin1(name));

    // 1.-2. Title, placeholder and the display made from it.
    setWindowTitle(title + file);
    placeholder = placeholder_picture(mapWidth, mapHeight, false);
    // The display is made before the table is read, so that showPlaceholderForRows can resize it
    // for a large table.
    display = new qimage_frame(mapWidth, mapHeight, placeholder.data(), this, nullptr, 0);

    // 3.-4. The table, or the map with the table it names.
    if (file.endsWith(QLatin1String(".csv"))) {
        if (QFile(file).open(QIODevice::ReadOnly)) {
            table = std::make_unique<VxTable>(QFile::encodeName(file).constData(), ',');
            somFileName = QStringLiteral("Unnamed.som");
            // Only columns of type DOUBLE are preselected. Their indices become the checked items
            // of the column list.
            for (int c = 0; c < table->getColumns(); ++c)
                if (table->getColumnType(c) == VxTable::DOUBLE)
                    selection.push_back(static_cast<unsigned>(c));
            // Grows the map when the table has more rows than a quarter of the default 128 x 128
            // units.
            showPlaceholderForRows(table->getRows());
        } else {
            popUp(QStringLiteral("SOM Table"), "Could not read the table:\n" + file);
        }
    } else if (file.endsWith(QLatin1String(".som"))) {
        somFileName = file;
        loadSOMFile();
    } else {
        popUp(QStringLiteral("SOM Table"), "Neither a table (.csv) nor a SOM (.som):\n" + file);
    }
    // Every failed branch reaches this check with no table. The window closes before
    // buildControls, maxSteps and initAttributeSelection, all of which dereference table.
    if (!table) {
        close();
        return;
    }
    enlargeSmallMap();

    // 5.-7. Steps, controls and the column list.
    maxSteps = table->getRows();
    buildControls();
    initAttributeSelection();
}

VxGUISOM::~VxGUISOM()
{
    vx_report("Delete SOFM GUI\n");
    // The map is released before the inputs and the display that were handed to its constructor.
    // Then the column list, which has no Qt parent, and the table go.
    map.reset();
    vectors.reset();
    delete display;
    columnList.reset();
    table.reset();
    vx_report("Deleting SOM GUI\n");
}

void VxGUISOM::showPlaceholderForRows(int rows)
{
    // Keeps the size when there are already at least four units per row. The product is taken in
    // long long so that large sides cannot overflow int.
    if (static_cast<long long>(mapWidth) * mapHeight >= 4LL * rows)
        return;
    // The new square side is floor(sqrt(4 * rows)) + 1. For example, 5000 rows give floor(141.42)
    // + 1 = 142, and 142 * 142 = 20164 covers the 20000 units wanted.
    mapWidth = mapHeight = static_cast<int>(std::sqrt(4.0 * rows)) + 1;
    // The display shows the old picture in place until it holds its copy
    // of the new one.
    std::vector<int> grown = placeholder_picture(mapWidth, mapHeight, true);
    display->reset_qimage(mapWidth, mapHeight, grown.data(), nullptr, -1);
    placeholder = std::move(grown);
}

void VxGUISOM::buildControls()
{
    // Widgets are created with this window as parent, but adding them to a layout on the content
    // widget makes them its children. setFormEnabled relies on that when it searches the content's
    // direct children.
    auto* layout = new QHBoxLayout(vx_scrolled_content(this));

    // The training parameters.
    auto* parameters = new QVBoxLayout;
    layout->addLayout(parameters);
    enum class Number { count, real };
    auto addEdit = [&](const char* label, const char* name, const QString& text, Number number) {
        parameters->addWidget(new QLabel(QString::fromLatin1(label), this));
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QString::fromLatin1(name));
        // Counts accept whole numbers from 1 to 1000000, and rates accept decimals from 0 to 1000.
        // Each edit's textChanged feeds one setter below.
        if (number == Number::count)
            vx_form::acceptIntegers(edit, 1, 1000000);
        else
            vx_form::acceptDecimals(edit, 0, 1000, 5);
        parameters->addWidget(edit);
        return edit;
    };
    connect(addEdit("DisplaySteps", "DispalySteps", QString::number(displaySteps), Number::count),
            &QLineEdit::textChanged, this, &VxGUISOM::set_DispalySteps);
    // Each edit starts from the member's current value, so Width and Height show a size that
    // showPlaceholderForRows may already have grown.
    connect(addEdit("Width", "Width", QString::number(mapWidth), Number::count), &QLineEdit::textChanged,
            this, &VxGUISOM::set_width);
    connect(addEdit("Height", "Height", QString::number(mapHeight), Number::count),
            &QLineEdit::textChanged, this, &VxGUISOM::set_height);
    connect(addEdit("MaxStep", "MaxStep", QString::number(maxSteps), Number::count),
            &QLineEdit::textChanged, this, &VxGUISOM::set_maxstep);
    connect(addEdit("Learn Rate", "LearnRate", QString::number(learnRate, 'g', 6), Number::real),
            &QLineEdit::textChanged, this, &VxGUISOM::set_learnrate);
    connect(addEdit("Scope", "Scope", QString::number(learnScope, 'g', 6), Number::real),
            &QLineEdit::textChanged, this, &VxGUISOM::set_scope);
    // Function buttons get ids from 1 and normalisation buttons from 0, so idClicked hands the
    // codes straight to set_function and set_normalize. The last argument checks the code in
    // force.
    functionGroup = vx_form::addRadioGroup(
        this, parameters, QStringLiteral("Function"),
        {QStringLiteral("Gauss"), QStringLiteral("Pyramid"), QStringLiteral("Cone")}, 1, function);
    connect(functionGroup, &QButtonGroup::idClicked, this, &VxGUISOM::set_function);
    normalizationGroup = vx_form::addRadioGroup(
        this, parameters, QStringLiteral("Normalization"),
        {QStringLiteral("No Normalize"), QStringLiteral("Euclidean"), QStringLiteral("Intervall")},
        0, normalization);
    connect(normalizationGroup, &QButtonGroup::idClicked, this, &VxGUISOM::set_normalize);
    auto* run = new QHBoxLayout;
    QPushButton* start = vx_form::fixedButton("Start", this);
    connect(start, &QPushButton::clicked, this, &VxGUISOM::DoIt);
    run->addWidget(start);
    stopButton = vx_form::fixedButton("Stop", this);
    // Stop is usable only during training, where setFormEnabled(false) enables it.
    stopButton->setEnabled(false);
    run->addWidget(stopButton);
    connect(stopButton, &QPushButton::clicked, this, &VxGUISOM::stopTraining);
    run->addStretch();
    parameters->addLayout(run);
    parameters->addStretch();

    // Beside them the map with its files and display buttons.
    auto* mapColumn = new QVBoxLayout;
    layout->addLayout(mapColumn);
    const vx_form::FileRow load =
        vx_form::addFileRow(this, mapColumn, QStringLiteral("Load"), QStringLiteral("Load"),
                            QStringLiteral("Load SOM Name"), somFileName);
    loadNameEdit = load.edit;
    connect(load.button, &QPushButton::clicked, this, &VxGUISOM::loadSOM);
    connect(loadNameEdit, &QLineEdit::textChanged, this, &VxGUISOM::setSOMLoadFilename);
    connect(loadNameEdit, &QLineEdit::returnPressed, this, &VxGUISOM::loadSOMFile);
    mapColumn->addWidget(display);
    // Under the map the training's step. The line wraps within the map's
    // width and keeps room for two lines, so that its changing text never
    // resizes the window.
    stepLine = new QLabel(this);
    stepLine->setObjectName(QStringLiteral("Step Line"));
    stepLine->setWordWrap(true);
    // The Ignored horizontal policy lets the column decide the label's width, so long text wraps
    // instead of widening the window.
    stepLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    stepLine->setMinimumHeight(2 * stepLine->fontMetrics().lineSpacing());
    mapColumn->addWidget(stepLine);
    const vx_form::FileRow save =
        vx_form::addFileRow(this, mapColumn, QStringLiteral("Save"), QStringLiteral("Save"),
                            QStringLiteral("Save SOM Name"), QStringLiteral("Unnamed.som"));
    saveNameEdit = save.edit;
    connect(save.button, &QPushButton::clicked, this, &VxGUISOM::saveSOM);
    connect(saveNameEdit, &QLineEdit::textChanged, this, &VxGUISOM::setSOMFilename);
    connect(saveNameEdit, &QLineEdit::returnPressed, this, &VxGUISOM::writeSOMFile);
    displayModeButton = new QPushButton(QStringLiteral("Distance Map"), this);
    displayModeButton->setObjectName(QStringLiteral("Display Mode"));
    displayModeButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(displayModeButton, &QPushButton::clicked, this, &VxGUISOM::selectDisplayMode);
    mapColumn->addWidget(displayModeButton);
    auto* markers = new QPushButton(QStringLiteral("Marker"), this);
    markers->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(markers, &QPushButton::clicked, this, &VxGUISOM::selectMarkerMode);
    mapColumn->addWidget(markers);
    mapColumn->addStretch();
}

void VxGUISOM::initAttributeSelection()
{
    // The list has no parent, which makes it a separate top-level window. It is owned through
    // columnList and destroyed with the trainer.
    columnList = std::make_unique<QTreeWidget>();
    columnList->setObjectName(QStringLiteral("Attribute Selection"));
    columnList->setWindowTitle(QStringLiteral("Attribute Selection"));
    // Sorting stays off so that item c remains table column c. checkedColumns and the loop below
    // depend on this.
    columnList->setSortingEnabled(false);
    columnList->setHeaderLabels({QStringLiteral("Table Columns")});
    for (int c = 0; c < table->getColumns(); ++c) {
        auto* item = new QTreeWidgetItem(columnList.get());
        item->setText(0, QString::fromUtf8(table->getColumnName(c)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    // topLevelItem returns null for an index past the last item, so a stored selection that does
    // not fit the table is skipped.
    for (unsigned c : selection)
        if (QTreeWidgetItem* item = columnList->topLevelItem(static_cast<int>(c)))
            item->setCheckState(0, Qt::Checked);
    // The trainer first: the list goes beside it, where the trainer cannot
    // hide it.
    show();
    // vx_show_beside places the list against the trainer's frame, which exists only because show()
    // ran first.
    vx_show_beside(columnList.get(), this);
}

std::vector<unsigned> VxGUISOM::checkedColumns() const
{
    std::vector<unsigned> columns;
    for (int c = 0; c < columnList->topLevelItemCount(); ++c)
        if (columnList->topLevelItem(c)->checkState(0) == Qt::Checked)
            columns.push_back(static_cast<unsigned>(c));
    return columns;
}

void VxGUISOM::popUp(const QString& title, const QString& message)
{
    VxMessagePopUp box(VxMessagePopUp::notice, title, message);
    vx_dialogs().exec(box);
}

void VxGUISOM::DoIt()
{
    // 1. The checked columns; the rows of the table are the inputs.
    std::vector<unsigned> columns = checkedColumns();
    // When the table is empty and no column is checked, the pop-up reports the empty table.
    if (table->getRows() == 0 || columns.empty()) {
        popUp(QStringLiteral("SOFM not started"),
              table->getRows() == 0
                  ? "The table has no rows:\n" + QString::fromUtf8(table->FileName())
                  : QStringLiteral("No table column is checked."));
        return;
    }

    // 2.-3. The vectors, printed.
    vector_array_handle inputs(
        table->extractVArray(static_cast<unsigned>(columns.size()), columns.data(), "Class"));
    print_vectors(*inputs);

    // 4. The new map replaces the old one once it could be built, then trains.
    std::unique_ptr<vxqtsofm> trained;
    // When vx_user_action returns false the build did not happen, and map_need supplies the memory
    // it asked for. The old map, inputs and selection stay as they were.
    if (!vx_user_action(
            QStringLiteral("the SOFM was built"),
            [&] {
                trained = std::make_unique<vxqtsofm>(display, mapWidth, mapHeight, inputs.get(),
                                                     learnRate, learnScope, maxSteps, function,
                                                     normalization);
            },
            [&] { return map_need(mapWidth, mapHeight, inputs->dim); }))
        return;
    // A map built with no units is refused. trained is freed on return and the current map stays.
    if (trained->sofm()->units == 0) {
        popUp(QStringLiteral("SOFM not started"),
              QStringLiteral("No map of %1 x %2 units can be built.").arg(mapWidth).arg(mapHeight));
        return;
    }
    // Assigning map destroys the old map before vectors releases the old inputs that map was built
    // on.
    map = std::move(trained);
    vectors = std::move(inputs);
    selection = std::move(columns);
    // The new map has reset the display to its own size, so the zoom is worked out again.
    enlargeSmallMap();
    update();
    train();
}

void VxGUISOM::train()
{
    // training gates stopTraining and closeEvent. stopAsked is cleared so that trainingRefreshed
    // reports the cluster phase only after a Stop in this run.
    training = true;
    stopAsked = false;
    bool ranOut = false;
    {
        // For its lifetime, the busy window disables the form through setFormEnabled and leaves
        // Stop usable. It ends with this block, after the refresh hook has been removed.
        const VxBusyWindow modal(
            this, [this](bool enabled) { setFormEnabled(enabled); }, stopButton);
        // Other windows' events run in the refreshes: memory that runs out
        // there is not this training's.
        map->setRefreshed([this] {
            const out_of_memory_recovery theirs(false);
            trainingRefreshed();
        });
        // sofm_run refreshes every displaySteps steps. A memory failure inside it makes
        // vx_within_memory return false instead of leaving this method.
        ranOut = !vx_within_memory([this] { map->sofm_run(displaySteps); });
        // Unhooked so that later refreshes of the map, such as those from DisplayMap, do not run
        // trainingRefreshed outside training.
        map->setRefreshed(nullptr);
    }
    training = false;
    if (ranOut)
        vx_memory_ran_out(QStringLiteral("the SOFM was trained"),
                          map_need(map->width(), map->height(), map->sofm()->dim));
    const sofm_params* p = map->sofm();
    // A step below max_steps means the run ended early. For example, step 40 of 100 reads "Stopped
    // at step 40 of 100".
    stepLine->setText((p->step < p->max_steps ? QStringLiteral("Stopped at step %1 of %2")
                                              : QStringLiteral("Step %1 of %2"))
                          .arg(p->step)
                          .arg(p->max_steps));
    // training is false by now, so this close reaches QWidget::closeEvent and the window really
    // closes.
    if (closeAsked)
        close();
}

void VxGUISOM::trainingRefreshed()
{
    // A refresh after the training's end belongs to the cluster map.
    const sofm_params* p = map->sofm();
    QString line = QStringLiteral("Step %1 of %2").arg(p->step).arg(p->max_steps);
    // After a Stop, or once every step is done, further refreshes come from building the cluster
    // map. Stop can no longer change anything, so it is greyed.
    if (stopAsked || p->step >= p->max_steps) {
        line += QStringLiteral(": building the cluster map");
        stopButton->setEnabled(false);
    }
    stepLine->setText(line);
    // repaint paints at once because the GUI thread is inside sofm_run. processEvents then
    // delivers clicks such as Stop and close, which is the only way they arrive during training.
    stepLine->repaint();
    QCoreApplication::processEvents();
}

void VxGUISOM::stopTraining()
{
    // Outside training the call returns at once, so a close without training does not touch map.
    if (!training)
        return;
    stopAsked = true;
    // The map ends after its current step and then builds the cluster map (see trainingRefreshed).
    map->stop_training();
    stopButton->setEnabled(false);
}

void VxGUISOM::closeEvent(QCloseEvent* event)
{
    if (!training) {
        QWidget::closeEvent(event);
        return;
    }
    // The event is ignored here. train() calls close() again once sofm_run has returned.
    closeAsked = true;
    stopTraining();
    event->ignore();
}

void VxGUISOM::setFormEnabled(bool enabled)
{
    // Covers the direct children of the content widget, that is, everything added through its
    // layouts. Stop and the step line are skipped, and Stop is then set to the opposite of the
    // form.
    for (QWidget* child :
         vx_window_content(this)->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != stopButton && child != stepLine)
            child->setEnabled(enabled);
    stopButton->setEnabled(!enabled);
}

void VxGUISOM::enlargeSmallMap()
{
    const int width = display->ImageWidth();
    const int height = display->ImageHeight();
    const int longer = std::max(width, height);
    if (longer < 1 || longer >= kShownSide)
        return;
    // zoom is kShownSide / longer rounded up. A 128 x 128 map gets (400 + 127) / 128 = 4 and is
    // shown at 512 x 512; a 142-sided map gets 3 and is shown at 426. Sides of 400 or more, and an
    // empty image, are left as they are.
    const int zoom = (kShownSide + longer - 1) / longer;
    display->resizeFrame(width * zoom, height * zoom);
    display->setZoomWindow(zoom, 0, 0);
    display->updateZoomWindow();
}

void VxGUISOM::showCodes()
{
    for (auto [group, code] :
         {std::pair{functionGroup, function}, {normalizationGroup, normalization}}) {
        // Exclusive groups keep one button checked: a code without a button
        // unchecks them all.
        group->setExclusive(false);
        // Each button is checked exactly when its id equals the code. While exclusivity is off, a
        // code that matches no id leaves every button unchecked.
        for (QAbstractButton* button : group->buttons())
            button->setChecked(group->id(button) == code);
        group->setExclusive(true);
    }
}

void VxGUISOM::set_width(QString qstInput)
{
    // toInt gives 0 for empty or non-numeric text. The value is read by the next Start.
    mapWidth = qstInput.toInt();
}

void VxGUISOM::set_height(QString qstInput)
{
    mapHeight = qstInput.toInt();
}

void VxGUISOM::set_maxstep(QString qstInput)
{
    maxSteps = qstInput.toInt();
}

void VxGUISOM::set_learnrate(QString qstInput)
{
    learnRate = qstInput.toDouble();
}

void VxGUISOM::set_scope(QString qstInput)
{
    learnScope = qstInput.toDouble();
}

void VxGUISOM::set_function(int ID)
{
    // The button id is the code itself, from 1 to 3.
    function = ID;
}

void VxGUISOM::setSOMFilename(QString qstName)
{
    // Both name edits write this one member, so the edit changed last names the file for saving
    // and for loading.
    somFileName = qstName;
}

void VxGUISOM::set_DispalySteps(QString qstSteps)
{
    // The number of steps between refreshes of the picture during the next training.
    displaySteps = qstSteps.toInt();
}

void VxGUISOM::set_normalize(int ID)
{
    normalization = ID;
}

void VxGUISOM::setSOMLoadFilename(QString qstFName)
{
    somFileName = qstFName;
}

void VxGUISOM::DisplayMap()
{
    if (!map)
        return;
    // Any other mode value redraws nothing, but the marker still applies.
    if (displayMode == 2)
        map->displayDistanceMap();
    else if (displayMode == 3)
        map->displayLocalDistanceMap();
    else if (displayMode == 1)
        map->displayClusterLabelMap();
    // Overlays the inputs' cells on whichever map is shown.
    if (marker)
        map->setMarkerForInput();
}

void VxGUISOM::selectDisplayMode()
{
    // Without a map, neither the mode nor the button changes.
    if (!map)
        return;
    // Cycles through 2 -> 3 -> 1 -> 2. The text set names the map the following click shows; for
    // example, moving to 1 sets "Distance Map" because 2 comes next.
    if (displayMode == 2) {
        displayMode = 3;
        displayModeButton->setText(QStringLiteral("Label Map"));
    } else if (displayMode == 3) {
        displayMode = 1;
        displayModeButton->setText(QStringLiteral("Distance Map"));
    } else if (displayMode == 1) {
        displayMode = 2;
        displayModeButton->setText(QStringLiteral("Local Distance"));
    }
    DisplayMap();
}

void VxGUISOM::selectMarkerMode()
{
    // The flag toggles even without a map, and DisplayMap then does nothing until a map exists.
    marker = !marker;
    DisplayMap();
}
