// SPDX-License-Identifier: MIT
#pragma once

#include <QGroupBox>
#include <QPixmap>
#include <QRegion>
#include <optional>

namespace tavendro {

// An opaque titled frame whose border and title are drawn once and kept until the palette, style,
// font, size or state changes. Its background may change on every frame: the style would otherwise
// measure and render the frame anew for each new colour, and cache every one of them, and a
// palette change would travel to every child.
class FrameWidget : public QGroupBox {
    Q_OBJECT

public:
    FrameWidget(const QString& title, QWidget* parent = nullptr);

    // The colour last set, or the palette's until one is.
    QColor backColour() const;
    void setBackColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void drawDecoration();

    std::optional<QColor> m_back;
    QPixmap m_decoration; // border and title over a transparent background
    QRegion m_border; // all but the contents: where the decoration is drawn
};

} // namespace tavendro
