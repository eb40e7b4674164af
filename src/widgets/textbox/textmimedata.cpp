// SPDX-License-Identifier: MIT
#include "textmimedata.h"

#include "x11selection.h"
#include "x11selectionserver.h"

#include <QGuiApplication>

namespace tavendro {

QVariant TextMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (!hasFormat(mimeType))
        return {};
    if (type.id() == QMetaType::QString)
        return m_text.toString();
    return m_text.toUtf8();
}

void offerText(TextBuffer text, QClipboard::Mode mode)
{
    serveX11Selections();
    QGuiApplication::clipboard()->setMimeData(new TextMimeData(std::move(text)), mode);
}

TextBuffer clipboardText(QClipboard::Mode mode)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data)
        return {};
    if (const auto* ours = qobject_cast<const TextMimeData*>(data))
        return ours->buffer();
    if (!data->hasText())
        return {};
    if (std::optional<TextBuffer> read = readX11Selection(mode))
        return std::move(*read);
    // The toolkit decodes all of it at once, while it still holds the bytes; the string then
    // becomes one piece, not copied again.
    return TextBuffer(data->text());
}

} // namespace tavendro
