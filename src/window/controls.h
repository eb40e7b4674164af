// SPDX-License-Identifier: MIT
#pragma once

// The handful of control operations the event handlers use, and nothing more. Positions and
// sizes are twips; colours are colour values. No control is resized after it is built, so a
// width is the one it was built with, exactly.

#include "common/colour.h"
#include "widgets/text/textbuffer.h"

#include <QString>

class QCheckBox;
class QRadioButton;

namespace tavendro {

class FrameTimer;
class FrameWidget;
class LabelWidget;
class TextBoxWidget;

// A text box's text as a handler reads it: a snapshot shared with the box, which later edits
// leave as it is. It becomes a whole string where a handler asks for one (the one read that
// costs the text's length) and passes to a caption as it is.
class TextValue {
public:
    explicit TextValue(TextBuffer text)
        : m_text(std::move(text))
    {
    }

    operator QString() const { return m_text.toString(); }
    bool isEmpty() const { return m_text.isEmpty(); }
    qsizetype size() const { return m_text.size(); }
    const TextBuffer& buffer() const { return m_text; }

private:
    TextBuffer m_text;
};

class TextBox {
public:
    explicit TextBox(TextBoxWidget& widget);

    TextValue text() const;
    // Replaces the text and raises Change, nested when written from the box's own Change.
    void setText(const QString& text);

private:
    TextBoxWidget* m_widget;
};

class Label {
public:
    Label(LabelWidget& widget, float width);

    void setCaption(const QString& caption);
    // A text box's text as the caption, shared with the box rather than copied.
    void setCaption(const TextValue& caption);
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
