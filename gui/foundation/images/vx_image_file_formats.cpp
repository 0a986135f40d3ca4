/*
 * Holds the writer's formats in upper case. Once initGraphicalSelection has built the buttons, the
 * dialog records which one the user presses. A modal dialog closes on that press, and Selection
 * reads the result back.
 */
#include "gui/foundation/images/vx_image_file_formats.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VxImageFileFormats::VxImageFileFormats(QWidget* parent, const char* name, int flags)
    : QDialog(parent)
{
    setModal(flags != 0);
    if (name != nullptr) {
        setObjectName(QString::fromLatin1(name));
        setWindowTitle(QString::fromLatin1(name));
    }
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        formats << QString::fromLatin1(format).toUpper();
    // formatCount caches the list length, which FormatSelection checks indexes against and
    // initGraphicalSelection loops over.
    formatCount = static_cast<int>(formats.size());
    // This resets the modal flag set above, so the caller must call setModal(true) again for
    // FormatSelection to accept the dialog.
    setModal(false);
}

int VxImageFileFormats::knownFormat(const QString& format) const
{
    return static_cast<int>(formats.indexOf(format.toUpper()));
}

void VxImageFileFormats::initGraphicalSelection(QString& text)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new QLabel(text, this));

    auto* box = new QGroupBox(QStringLiteral("File Format Selection"), this);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < formatCount; ++i) {
        auto* button = new QPushButton(formats[i], box);
        button->setObjectName(QStringLiteral("Format Selection Button"));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        column->addWidget(button);
        group->addButton(button, i);
    }
    layout->addWidget(box);
    // idReleased passes the button's id, which is its index in formats, so FormatSelection can
    // index the list directly.
    connect(group, &QButtonGroup::idReleased, this, &VxImageFileFormats::FormatSelection);
}

QString VxImageFileFormats::Selection() const
{
    return selectedIndex < 0 ? defaultSelection : formats[selectedIndex];
}

void VxImageFileFormats::FormatSelection(int iFormatIndex)
{
    if (iFormatIndex < 0 || iFormatIndex >= formatCount)
        return;
    selectedIndex = iFormatIndex;
    emit selectedImageFormat(formats[selectedIndex]);
    if (isModal())
        accept();
}
