// SPDX-License-Identifier: MIT
#pragma once

#include "text/textbuffer.h"
#include "visibletext.h"

#include <QColor>
#include <QLabel>
#include <memory>
#include <optional>

namespace tavendro {

// An opaque label of fixed size that shows its caption as a word-wrapped label of its box, font
// and alignment would. The lines that can show are laid out once per change of caption, font or
// size, and drawn on every paint in the current colours, so a frame costs the same for a caption
// of ten characters or ten million.
class LabelWidget : public QLabel {
    Q_OBJECT

public:
    explicit LabelWidget(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    // The caption as a snapshot of a text box's text: shared, never copied whole.
    void setCaption(const TextBuffer& caption);
    const TextBuffer& caption() const { return m_caption; }
    // The whole caption, for a caller that asks for it as one string. The label's own text is
    // only as much of it as a reader is given (see setCaption).
    QString text() const { return m_caption.toString(); }

    // The position in twips as last written; the pixel position is derived from it.
    float leftTwips() const { return m_leftTwips; }
    void setLeftTwips(float left);

    void setBackColour(const QColor& colour);
    void setForeColour(const QColor& colour);

    // Where the caption is laid out: the contents less the margin and the indent.
    QRect textBox() const;

    // The fixed box, never the size of the caption (which may be millions of characters).
    QSize sizeHint() const override { return size(); }
    QSize minimumSizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const VisibleText& visibleText();

    float m_leftTwips = 0.0f;
    std::optional<QColor> m_back;
    std::optional<QColor> m_fore;
    TextBuffer m_caption;
    std::unique_ptr<VisibleText> m_text; // null until needed
};

} // namespace tavendro
