// SPDX-License-Identifier: MIT
#pragma once

#include "textbuffer.h"

#include <QClipboard>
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

// Puts text on the clipboard or the selection, where other programs take it from the pieces.
void offerText(TextBuffer text, QClipboard::Mode mode);

// The plain text on the clipboard or the selection: our own pieces when this program put it
// there, shared as they are; otherwise another program's, read from the X server a chunk at a
// time where there is one, else as the string the toolkit makes.
TextBuffer clipboardText(QClipboard::Mode mode);

} // namespace tavendro
