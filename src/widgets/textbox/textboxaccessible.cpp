// SPDX-License-Identifier: MIT
#include "textboxaccessible.h"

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
        return type == QAccessible::Value ? box().text() : QAccessibleWidget::text(type);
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
        if (selectionIndex == 0)
            box().setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return box().cursorPosition(); }
    void setCursorPosition(int position) override { box().setCursorPosition(position); }
    QString text(int startOffset, int endOffset) const override
    {
        const TextBoxControl& text = box().control();
        const qsizetype first = std::clamp<qsizetype>(startOffset, 0, text.size());
        const qsizetype last = std::clamp<qsizetype>(endOffset, first, text.size());
        return text.slice(first, last - first);
    }
    int characterCount() const override { return static_cast<int>(box().control().size()); }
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
    static const bool installed = [] {
        QAccessible::installFactory(createTextBoxAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tavendro
