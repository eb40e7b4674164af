// SPDX-License-Identifier: MIT
#pragma once

// The handful of control operations the event handlers use, and nothing more. Positions and
// sizes are twips; colours are colour values. No control is resized after it is built, so a
// width is the one it was built with, exactly.

#include "common/colour.h"

#include <QString>

class QCheckBox;
class QRadioButton;

namespace tavendro {

class FrameTimer;
class FrameWidget;
class LabelWidget;
class TextBoxWidget;

class TextBox {
public:
    explicit TextBox(TextBoxWidget& widget);

    QString text() const;
    // Replaces the text and raises Change, nested when written from the box's own Change.
    void setText(const QString& text);

private:
    TextBoxWidget* m_widget;
};

class Label {
public:
    Label(LabelWidget& widget, float width);

    void setCaption(const QString& caption);
    float left() const;
    void setLeft(float left);
    float width() const;
    void setBackColor(ColourValue colour);
    void setForeColor(ColourValue colour);

private:
    LabelWidget* m_widget;
    float m_width;
};

class Frame {
public:
    Frame(FrameWidget& widget, float width);

    float width() const;
    ColourValue backColor() const;
    void setBackColor(ColourValue colour);

private:
    FrameWidget* m_widget;
    float m_width;
};

class OptionButton {
public:
    explicit OptionButton(QRadioButton& widget);

    bool value() const;

private:
    QRadioButton* m_widget;
};

class CheckBox {
public:
    explicit CheckBox(QCheckBox& widget);

    // 1 when ticked, 0 when not.
    int value() const;

private:
    QCheckBox* m_widget;
};

class Timer {
public:
    explicit Timer(FrameTimer& timer);

    void setEnabled(bool enabled);

private:
    FrameTimer* m_timer;
};

} // namespace tavendro
