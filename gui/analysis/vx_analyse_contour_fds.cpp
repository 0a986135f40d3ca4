/*
 * Shows how closely a region's contour is rebuilt from a chosen number of its Fourier
 * coefficients. The constructor copies the contour and image, sizes every coefficient array once,
 * builds the controls and draws the first time through set_samples_from_slider. A new sample count
 * reruns the transform in computeCoefficients. A new coefficient count only reruns update_display,
 * which reduces fresh copies of the stored transform and paints the background, the centred
 * rebuild, the placed rebuild and the contour into the int buffer the frame shows. The sliders and
 * their fields drive each other through signals, so each handler must keep the change from echoing
 * back into its partner.
 */
#include "gui/analysis/vx_analyse_contour_fds.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>

#include "analyse/fourier/fourier_coefficients.h"
#include "analyse/fourier/lFouriercontour.h"
#include "analyse/trees/region_types.h"
#include "gui/foundation/display/qimage_frame.h"
#include "gui/foundation/forms/form_widgets.h"
#include "gui/foundation/memory/memory_refusal.h"
#include "gui/foundation/screen_fit.h"
#include "gui/foundation/window_flags.h"
#include "imagecore/image.h"
#include "imagecore/report.h"
#include "imagecore/text/cnumbers.h"

namespace {

// Passed both to the QWidget constructor and to vx_apply_close_flag, so the window flags and the
// delete-on-close setting come from one value.
constexpr int window_flags = VX_DELETE_ON_CLOSE | Qt::Window;
// The drawing, the picture's copy and the display's screen.
constexpr qint64 view_bytes_per_pixel = 12;

// Background words of the three background modes, and the drawing words of
// the centred reconstruction, the one in place and the region's contour:
// palette colours over the image or black, grey levels over grey.
constexpr int grey_background = 100;
// Indexed by background mode: mode 1 fills with 0, mode 2 with grey_background, the same value the
// drawing starts with.
constexpr int background_words[3] = {0, 0, grey_background};
// One drawing value per kind of point; update_display picks grey_words on the grey background and
// colour_words otherwise.
struct drawing_words {
    int centred, placed, own;
};
constexpr drawing_words colour_words{1535, 1279, 511};
constexpr drawing_words grey_words{10, 255, 170};
// Button labels indexed by mode; after each click the button shows the label of the mode the next
// click selects.
const char* const background_texts[3] = {"No Image", "Grey", "Image"};

// A rebuilt coordinate as a pixel column or row: truncated, shifted, and
// only when it lies inside 0 .. limit - 1 (NaN and huge values never do).
bool pixel_coordinate(double value, int shift, int limit, int& out)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused; the bound also keeps the cast to int in range.
    if (!(value > -1e9 && value < 1e9))
        return false;
    // The cast truncates toward zero: with shift 0, -0.7 becomes column 0 and 12.9 becomes column
    // 12; with shift 100 (half of a 200-wide image), -3.2 lands on column 97.
    out = static_cast<int>(value) + shift;
    return out >= 0 && out < limit;
}

// The view at least as wide as the widest line of the text, beside a
// vertical scroll bar: a wrapped number would read as several.
void widen_to_lines(QPlainTextEdit* view, const QString& text)
{
    const QFontMetrics metrics(view->font());
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Adds the frame and the rounded-up document margin on both sides, the cursor and a vertical
    // scroll bar's width to the text width.
    const int margins = 2 * (view->frameWidth() + qCeil(view->document()->documentMargin())) +
                        view->cursorWidth() +
                        view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    // Only raises the minimum, so a short list after a long one keeps the wider view.
    view->setMinimumWidth(std::max(view->minimumWidth(), widest + margins));
}

}  // namespace

vx_analyse_contour_fds::vx_analyse_contour_fds(int w, int h, tregionnode* region, const image* img,
                                               QWidget* parent, const char* title)
    : QWidget(parent, vx_qt_window_flags(window_flags)),
      width(std::max(w, 0)),
      height(std::max(h, 0))
{
    vx_apply_close_flag(this, window_flags);
    setObjectName(QString::fromLatin1(title));
    setWindowTitle(QString::fromLatin1(title));

    // 1. Contour, counts and the arrays, sized for the largest sample count
    //    the controls reach: the power of two above the initial count.
    if (region != nullptr && region->contour != nullptr && region->contour_size > 0)
        contour.assign(region->contour, region->contour + region->contour_size);
    const int length = static_cast<int>(contour.size());
    // The top of the coefficient controls: 30% of the contour length, at least 2 (a 100-pixel
    // contour gives 30).
    maxCoeffs = std::max(2, static_cast<int>(0.3 * length));
    initialSamples = std::max(2, pow_of_2_samples(length));
    samples = initialSamples;
    vx_report("CLen %d, Samples%d\n", length, initialSamples);
    // The sample controls reach at most initialSamples, and the sample count is pow_of_2_samples
    // of that value, so applying it once more here gives room for the largest count and the arrays
    // never need to grow.
    const auto capacity = static_cast<size_t>(pow_of_2_samples(initialSamples));
    for (std::vector<double>* a :
         {&descRe, &descIm, &fftRe, &fftIm, &orderedMag, &orderedPhase, &reducedDescRe,
          &reducedDescIm, &reducedFftRe, &reducedFftIm, &centredX, &centredY, &placedX, &placedY})
        a->assign(capacity, 0.0);

    // 2. The drawing buffer, the image copy and the frame over the buffer.
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Starts as the grey background; the first update_display repaints it.
    drawing.assign(pixels, grey_background);
    imageCopy.assign(pixels, 0);
    // Copies as many pixels as both sizes allow: a smaller image leaves the rest of the copy 0, a
    // larger one is cut off.
    if (img != nullptr && img->pixels != nullptr)
        std::copy_n(img->pixels,
                    std::min(pixels, static_cast<size_t>(std::max(img->width, 0)) *
                                         static_cast<size_t>(std::max(img->height, 0))),
                    imageCopy.begin());
    // The frame is given the buffer's pointer; update_display passes it again with every
    // display_image call.
    display = std::make_unique<qimage_frame>(width, height, drawing.data(), this, nullptr, 0);
    display->createGreyValueDisplayPalette1();
    display->setDisplayMode(1);

    buildLayout();
    // Uses the contour length as a slider value: clamped into 2 .. initialSamples, it sets the
    // first sample count, computes the coefficients and draws before the window is shown.
    set_samples_from_slider(length);
    show();
}

vx_analyse_contour_fds::~vx_analyse_contour_fds() = default;

vx_analyse_contour_fds* vx_analyse_contour_fds::open(int width, int height, tregionnode* region,
                                                     const image* img, QWidget* parent,
                                                     const char* title)
{
    // Stays null unless vx_user_action runs the constructing lambda; the second lambda states the
    // memory the view needs.
    vx_analyse_contour_fds* view = nullptr;
    vx_user_action(
        QStringLiteral("the Fourier descriptors were shown"),
        [&] { view = new vx_analyse_contour_fds(width, height, region, img, parent, title); },
        [&] {
            return vx_needs(QStringLiteral("a view of a %1 x %2 picture").arg(width).arg(height),
                            vx_picture_bytes(width, height, view_bytes_per_pixel));
        });
    return view;
}

void vx_analyse_contour_fds::buildLayout()
{
    // Only the picture scrolls: the controls and the numbers stay in view
    // beside a picture wider than the screen.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* controls = new QVBoxLayout;
    row->addLayout(controls);
    controls->addWidget(new QLabel(QStringLiteral("Coefficients"), this));
    auto* arrows = new QHBoxLayout;
    controls->addLayout(arrows);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::LeftArrow);
    coeffSlider = new QSlider(Qt::Horizontal, this);
    coeffSlider->setRange(2, maxCoeffs);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::RightArrow);
    arrows->addWidget(down);
    arrows->addWidget(coeffSlider);
    arrows->addWidget(up);
    // coeffs still holds its initial value here, so the field starts at the lower bound.
    coeffField = vx_form::numberField(QString::number(coeffs), 2, maxCoeffs, this);
    controls->addWidget(coeffField);
    controls->addWidget(new QLabel(QStringLiteral("Samples"), this));
    samplesSlider = new QSlider(Qt::Horizontal, this);
    // The top is fixed at the initial count, so the sample count can be lowered and raised again
    // but never beyond it.
    samplesSlider->setRange(2, initialSamples);
    controls->addWidget(samplesSlider);
    samplesField = vx_form::numberField(QString::number(samples), 2, initialSamples, this);
    controls->addWidget(samplesField);
    QPushButton* list = vx_form::fixedButton("Coeffs", this);
    controls->addWidget(list);
    controls->addStretch();
    backgroundButton = vx_form::fixedButton(background_texts[0], this);
    controls->addWidget(backgroundButton);

    // Only this part goes into the scrolled area; the controls and the coefficient view are added
    // to row directly.
    auto* picture = new QHBoxLayout(vx_scrolled_part(this, row));
    picture->setContentsMargins(0, 0, 0, 0);
    picture->setSpacing(0);
    vx_form::addFrameColumn(picture, display.get(), this);
    coefficientView = vx_form::textView("Coefficients", this);
    coefficientView->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Sized for the header line and one number before anything is listed.
    widen_to_lines(coefficientView, QStringLiteral("<Threshold>\n0.000000"));
    row->addWidget(coefficientView);

    // A slider move writes the field, whose textChanged sets the slider to the same value; QSlider
    // emits valueChanged only on a change, so the round trip ends there.
    connect(coeffSlider, &QSlider::valueChanged, this,
            &vx_analyse_contour_fds::set_coeffs_from_slider);
    connect(coeffField, &QLineEdit::textChanged, this,
            &vx_analyse_contour_fds::set_coeffs_and_slider);
    connect(coeffField, &QLineEdit::returnPressed, this, &vx_analyse_contour_fds::update_display);
    // sliderMoved fires only for user drags, not for setValue, so a slider positioned by
    // showSampleCount or set_samples_and_slider does not call back.
    connect(samplesSlider, &QSlider::sliderMoved, this,
            &vx_analyse_contour_fds::set_samples_from_slider);
    connect(samplesField, &QLineEdit::textChanged, this,
            &vx_analyse_contour_fds::set_samples_and_slider);
    // A typed sample count is drawn only on Return; textChanged just recomputes.
    connect(samplesField, &QLineEdit::returnPressed, this, &vx_analyse_contour_fds::update_display);
    // The arrows write the field, whose textChanged path moves the slider and, through
    // valueChanged, redraws.
    connect(down, &QToolButton::clicked, this, &vx_analyse_contour_fds::down_coeffs);
    connect(up, &QToolButton::clicked, this, &vx_analyse_contour_fds::up_coeffs);
    connect(list, &QPushButton::clicked, this, &vx_analyse_contour_fds::show_coeffs);
    connect(backgroundButton, &QPushButton::clicked, this,
            &vx_analyse_contour_fds::toggle_background_image);
}

void vx_analyse_contour_fds::computeCoefficients()
{
    // fftcoeffs gets the contour, the image width, the contour length and the current sample
    // count, and writes into the six result arrays, all sized for the largest count.
    fftcoeffs(contour.data(), width, static_cast<int>(contour.size()), samples, descRe.data(),
              descIm.data(), fftRe.data(), fftIm.data(), orderedMag.data(), orderedPhase.data());
    // Entries above the sample count are listed as zeros, not as what an
    // earlier count left there.
    for (std::vector<double>* a : {&orderedMag, &orderedPhase})
        std::fill(a->begin() + samples, a->end(), 0.0);
}

void vx_analyse_contour_fds::put(int column, int row, int value)
{
    // Callers must pass a column below width and a row below height; update_display ensures this
    // through pixel_coordinate.
    drawing[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] =
        value;
}

void vx_analyse_contour_fds::update_display()
{
    // 1. The reduction works in place: on copies of the kept coefficients.
    const auto n = static_cast<std::ptrdiff_t>(samples);
    // Only the first samples entries are copied; coeff_reduce works on the copies, so the
    // unreduced transform stays for the next coefficient count without rerunning fftcoeffs.
    std::copy(descRe.begin(), descRe.begin() + n, reducedDescRe.begin());
    std::copy(descIm.begin(), descIm.begin() + n, reducedDescIm.begin());
    std::copy(fftRe.begin(), fftRe.begin() + n, reducedFftRe.begin());
    std::copy(fftIm.begin(), fftIm.begin() + n, reducedFftIm.begin());
    // Its outputs placedX/Y and centredX/Y are read below for the first samples indices.
    coeff_reduce(samples, coeffs, reducedDescRe.data(), reducedDescIm.data(), reducedFftRe.data(),
                 reducedFftIm.data(), placedX.data(), placedY.data(), centredX.data(),
                 centredY.data());

    // 2. Background.
    if (background == 0)
        drawing = imageCopy;
    else
        std::fill(drawing.begin(), drawing.end(), background_words[background]);

    // 3. The points, each only where its column and row lie in the image.
    const drawing_words& words = background == 2 ? grey_words : colour_words;
    const int length = static_cast<int>(contour.size());
    const long long pixels = static_cast<long long>(drawing.size());
    for (int i = 0; i < samples; ++i) {
        int column = 0;
        int row = 0;
        // Centred points are shifted by half the image size, so a rebuild around the origin lands
        // in the middle.
        if (pixel_coordinate(centredX[i], width / 2, width, column) &&
            pixel_coordinate(centredY[i], height / 2, height, row))
            put(column, row, words.centred);
        // Placed points are used as pixel coordinates unshifted.
        if (pixel_coordinate(placedX[i], 0, width, column) &&
            pixel_coordinate(placedY[i], 0, height, row))
            put(column, row, words.placed);
        // Contour entries are flat positions row * width + column, checked only against the buffer
        // size; only the first samples of them are drawn. Drawn last, the contour covers rebuilt
        // points on the same pixel.
        if (i < length && contour[i] >= 0 && contour[i] < pixels)
            drawing[static_cast<size_t>(contour[i])] = words.own;
    }
    display->display_image(drawing.data());
}

void vx_analyse_contour_fds::set_coeffs_and_slider(QString qsInput)
{
    // 0 marks text outside 2 .. maxCoeffs; it cannot be a real count because the range starts at
    // 2.
    const int value = vx_form::numberInRange(qsInput, 2, maxCoeffs, 0);
    if (value == 0)
        return;
    coeffs = value;
    // No redraw here: a changed value emits valueChanged and set_coeffs_from_slider draws; an
    // unchanged one waits for Return.
    coeffSlider->setValue(value);
}

void vx_analyse_contour_fds::set_coeffs_from_slider(int ivalue)
{
    // Clamped although the slider's range already bounds it, because the slot is public.
    coeffs = std::clamp(ivalue, 2, maxCoeffs);
    coeffField->setText(QString::number(coeffs));
    update_display();
}

void vx_analyse_contour_fds::show_coeffs()
{
    // The listed magnitudes come from the last computeCoefficients, with zeros past the sample
    // count.
    QString text = QString::asprintf("FDs:\n %d\n<Threshold>\n", coeffs);
    for (int i = 0; i < coeffs; ++i)
        text += QString::fromLatin1(vx_fixed(orderedMag[static_cast<size_t>(i)]).text) + '\n';
    text += QStringLiteral("#FDs\n");
    // Widened before the text is set, so the longest number never wraps into two lines.
    widen_to_lines(coefficientView, text);
    coefficientView->setPlainText(text);
}

void vx_analyse_contour_fds::set_samples_and_slider(QString qsInput)
{
    const int value = vx_form::numberInRange(qsInput, 2, initialSamples, 0);
    if (value == 0)
        return;
    // setValue does not emit sliderMoved, so this does not reach set_samples_from_slider; the
    // field keeps the typed value while samples becomes pow_of_2_samples of it.
    samplesSlider->setValue(value);
    samples = pow_of_2_samples(value);
    // Recomputes without drawing; Return on the field draws.
    computeCoefficients();
}

void vx_analyse_contour_fds::set_samples_from_slider(int ivalue)
{
    // The clamp keeps the value inside 2 .. initialSamples before the power-of-two step, so
    // samples never exceeds the arrays' capacity.
    samples = pow_of_2_samples(std::clamp(ivalue, 2, initialSamples));
    // The field and slider are set with their signals blocked, before the recompute.
    showSampleCount();
    computeCoefficients();
    update_display();
}

void vx_analyse_contour_fds::showSampleCount()
{
    // The field's slot would take the shown count for a typed one, and the
    // slider's a snap during a drag for a move, and double it.
    const QSignalBlocker fieldBlocker(samplesField);
    const QSignalBlocker sliderBlocker(samplesSlider);
    samplesField->setText(QString::number(samples));
    samplesSlider->setValue(samples);
}

void vx_analyse_contour_fds::down_coeffs()
{
    // Writing the field rather than coeffs sends the change through set_coeffs_and_slider and the
    // slider, which redraws.
    if (coeffs > 2)
        coeffField->setText(QString::number(coeffs - 1));
}

void vx_analyse_contour_fds::up_coeffs()
{
    // Stops one below the maximum: with maxCoeffs 30, 28 becomes 29 and 29 stays, although the
    // slider and field reach 30.
    if (coeffs + 1 < maxCoeffs)
        coeffField->setText(QString::number(coeffs + 1));
}

void vx_analyse_contour_fds::toggle_background_image()
{
    // Cycles 0 image, 1 black, 2 grey.
    background = (background + 1) % 3;
    backgroundButton->setText(QString::fromLatin1(background_texts[background]));
    update_display();
}
