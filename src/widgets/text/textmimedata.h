// SPDX-License-Identifier: MIT
#pragma once

#include "textbuffer.h"

#include <QMimeData>

namespace tavendro {

// Plain text on the clipboard, a drag or the selection, held as the box's own pieces: the string
// or its UTF-8 is made only when another program, or a paste, asks for it, and the UTF-8 straight
// from the pieces, without a whole UTF-16 copy on the way.
class TextMimeData : public QMimeData {
    Q_OBJECT

public:
    explicit TextMimeData(TextBuffer text)
        : m_text(std::move(text))
    {
    }

    const TextBuffer& buffer() const { return m_text; }

    QStringList formats() const override { return { QStringLiteral("text/plain") }; }
    bool hasFormat(const QString& mimeType) const override
    {
        return mimeType == QLatin1String("text/plain");
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    TextBuffer m_text;
};

} // namespace tavendro
