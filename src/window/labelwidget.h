#pragma once

#include <QColor>
#include <QLabel>
#include <QTextLayout>
#include <memory>
#include <optional>

namespace tavendro {

// An opaque label of fixed size that draws its caption from the top, wrapped at word boundaries
// and clipped to its box. It lays out only the part of the caption that can show in the box, once
// per change, so a frame costs the same for a caption of ten characters or ten million.
class LabelWidget : public QLabel {
    Q_OBJECT

public:
    explicit LabelWidget(QWidget* parent = nullptr);
    ~LabelWidget() override;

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
    const QTextLayout& visibleLayout();

    float m_leftTwips = 0.0f;
    std::optional<QColor> m_back;
    std::optional<QColor> m_fore;
    std::unique_ptr<QTextLayout> m_layout; // null until needed after a change
};

} // namespace tavendro
