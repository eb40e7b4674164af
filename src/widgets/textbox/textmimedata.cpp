// SPDX-License-Identifier: MIT
#include "textmimedata.h"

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

namespace {

constexpr qsizetype kDecodeBlock = 8 * 1024 * 1024;

TextBuffer decodedFromTheEnd(QByteArray bytes)
{
    TextBuffer text;
    while (!bytes.isEmpty()) {
        qsizetype cut = std::max<qsizetype>(0, bytes.size() - kDecodeBlock);
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        text.prepend(TextBuffer(QString::fromUtf8(bytes.constData() + cut, bytes.size() - cut)));
        bytes.truncate(cut);
        bytes.squeeze();
    }
    return text;
}

} // namespace

TextBuffer clipboardText(QClipboard::Mode mode)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (!data)
        return {};
    if (const auto* ours = qobject_cast<const TextMimeData*>(data))
        return ours->m_text;
    // Asked for by its X name, the other program's text comes as it was sent, not yet decoded.
    QByteArray bytes = data->data(QStringLiteral("UTF8_STRING"));
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    if (!bytes.isEmpty() && bytes.isDetached())
        return decodedFromTheEnd(std::move(bytes));
    return TextBuffer(data->text());
}

} // namespace tavendro
