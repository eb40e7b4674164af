// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>
#include <QLabel>
#include <optional>

namespace tavendro {

// An opaque label of fixed size that draws its caption from the top, wrapped at word boundaries
// and clipped to its box. It lays out only the part of the caption that can show in the box, once
// per change, into a coverage mask; a frame then only colours the mask, so it costs the same for
// a caption of ten characters or ten million, in any colours.
class LabelWidget : public QLabel {
    Q_OBJECT

public:
    explicit LabelWidget(QWidget* parent = nullptr);

    void setCaption(const QString& caption);

    // The position in twips as last written; the pixel position is derived from it.
    float leftTwips() const { return m_leftTwips; }
    void setLeftTwips(float left);

    void setBackColour(const QColor& colour);
    void setForeColour(const QColor& colour);

    // The fixed box, never the size of the caption (which may be millions of characters).
    QSize sizeHint() const override { return size(); }
    QSize minimumSizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const QImage& textMask();

    float m_leftTwips = 0.0f;
    std::optional<QColor> m_back;
    std::optional<QColor> m_fore;
    QImage m_mask; // the caption's text as coverage, 0..255 a pixel; null until needed
    QImage m_shown; // the mask in the label's colours, remade on each paint
};

} // namespace tavendro
