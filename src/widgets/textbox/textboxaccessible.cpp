// SPDX-License-Identifier: MIT
#include "textboxaccessible.h"

#include "../text/textboundaries.h"
#include "textboxwidget.h"

#include <QAccessibleWidget>

namespace tavendro {

namespace {

class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit TextBoxAccessible(TextBoxWidget* box)
        : QAccessibleWidget(box, QAccessible::EditableText)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        return type == QAccessible::Value ? text(0, characterCount())
                                          : QAccessibleWidget::text(type);
    }

    void setText(QAccessible::Text type, const QString& text) override
    {
        if (type == QAccessible::Value)
            box().setTextFromUser(text);
        else
            QAccessibleWidget::setText(type, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.selectable = true;
        state.selected = box().hasSelectedText();
        state.hasPopup = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && box().hasSelectedText()) {
            *startOffset = box().selectionStart();
            *endOffset = *startOffset + box().selectionLength();
        }
    }

    int selectionCount() const override { return box().hasSelectedText() ? 1 : 0; }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            box().deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0) {
            // Outwards, over every character the offsets touch.
            const bool forwards = endOffset >= startOffset;
            const int start = stop(startOffset, !forwards);
            box().setSelection(start, stop(endOffset, forwards) - start);
        }
    }
    int cursorPosition() const override { return box().cursorPosition(); }
    // A reader's caret, as a key's, never stops inside a character.
    void setCursorPosition(int position) override
    {
        box().setCursorPosition(stop(position, false));
    }
    QString text(int startOffset, int endOffset) const override
    {
        const TextItem range
            = boundedRange(slicer(), box().control().size(), startOffset, endOffset);
        return box().control().slice(range.start, range.end - range.start);
    }
    int characterCount() const override { return static_cast<int>(box().control().size()); }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
        int* endOffset) const override
    {
        return item(TextRelation::Before, offset, type, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
        int* endOffset) const override
    {
        return item(TextRelation::At, offset, type, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* startOffset,
        int* endOffset) const override
    {
        return item(TextRelation::After, offset, type, startOffset, endOffset);
    }
    QRect characterRect(int offset) const override
    {
        const QRect local = box().characterRect(offset);
        return QRect(box().mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return box().positionAt(box().mapFromGlobal(point));
    }
    void scrollToSubstring(int startIndex, int) override { box().setCursorPosition(startIndex); }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

    // Each is one range edit, filtered in a colour box as any insertion is.
    void deleteText(int startOffset, int endOffset) override
    {
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        box().edit(startOffset, endOffset, text, TextBoxWidget::EditKind::Accessibility);
    }

private:
    TextBoxWidget& box() const { return *static_cast<TextBoxWidget*>(widget()); }
    // An offset inside a character moves to the character's end (start); one off the text stays,
    // for the box to refuse.
    int stop(int offset, bool toEnd) const
    {
        const TextBoxControl& control = box().control();
        if (offset <= 0 || offset >= control.size())
            return offset;
        const qsizetype start = control.characterStop(offset);
        return static_cast<int>(start == offset || !toEnd ? start : control.nextCharacter(start));
    }
    TextSlicer slicer() const
    {
        return [this](qsizetype from, qsizetype length) {
            return box().control().slice(from, length);
        };
    }

    // Every boundary is found here, from the text around the offset: the toolkit's own search
    // reads the whole text, and never returns at the end of one that ends in a word.
    QString item(TextRelation relation, int offset, QAccessible::TextBoundaryType type,
        int* startOffset, int* endOffset) const
    {
        if (offset == -2) // the caret, as a line edit takes it
            offset = cursorPosition();
        const TextItem found
            = findTextItem(slicer(), box().control().size(), type, relation, offset);
        *startOffset = static_cast<int>(found.start);
        *endOffset = static_cast<int>(found.end);
        return found.start < 0 ? QString()
                               : box().control().slice(found.start, found.end - found.start);
    }
};

QAccessibleInterface* createTextBoxAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(TextBoxWidget::staticMetaObject.className()) && object
        && object->isWidgetType())
        return new TextBoxAccessible(static_cast<TextBoxWidget*>(object));
    return nullptr;
}

} // namespace

void installTextBoxAccessibility()
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(createTextBoxAccessible);
        return true;
    }();
}

} // namespace tavendro
