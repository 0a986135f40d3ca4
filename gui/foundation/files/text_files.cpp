/*
 * Reads whole files as Latin-1 text, writes bytes through checked_file, adds the error pop-up on a
 * failed save, and turns an editor's document back into typed text.
 */
#include "gui/foundation/files/text_files.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>

#include "gui/foundation/vx_message_popup.h"
#include "imagecore/files/checked_file.h"

bool vx_read_text_file(const QString& file, QString* text)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromLatin1(in.readAll());
    return true;
}

bool vx_write_text_file(const QString& file, const QByteArray& bytes)
{
    checked_file out(QFile::encodeName(file).constData(), "wb");
    // If the write fails, close is not tried and false comes back.
    return out.write(bytes.constData(), static_cast<size_t>(bytes.size())) && out.close();
}

bool vx_save_text_file(const QString& file, const QString& text)
{
    if (vx_write_text_file(file, text.toLatin1()))
        return true;
    vx_message(QStringLiteral("!!File Save Error!!"), "Unable to open file for write\n" + file);
    return false;
}

QString vx_editor_text(const QPlainTextEdit& editor)
{
    QString raw = editor.document()->toRawText();
    // Qt keeps block breaks as U+2029 in raw text.
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}
