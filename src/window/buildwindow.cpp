// SPDX-License-Identifier: MIT
#include "window/buildwindow.h"

#include "widgets/checkboxwidget.h"
#include "widgets/commandbuttonwidget.h"
#include "widgets/frametimer.h"
#include "widgets/framewidget.h"
#include "widgets/labelwidget.h"
#include "widgets/textbox/textboxwidget.h"
#include "widgets/twips.h"
#include "window/layout.h"
#include "window/windowicon.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>

namespace tavendro {

namespace {

// Sized so that every caption fits its control at 96 dpi.
constexpr qreal kCaptionPointSize = 7.5;

QObject* createControl(const ControlRow& row, QWidget* container)
{
    const QString text = toQString(row.text);
    switch (row.kind) {
    case ControlKind::TextBox: {
        auto* box = new TextBoxWidget(container);
        box->setText(text);
        return box;
    }
    case ControlKind::Frame:
        return new FrameWidget(text, container);
    case ControlKind::OptionButton:
        return new QRadioButton(text, container);
    case ControlKind::CheckBox:
        return new CheckBoxWidget(text, container);
    case ControlKind::Timer: {
        auto* timer = new FrameTimer(container);
        timer->setInterval(row.interval);
        return timer;
    }
    case ControlKind::Label: {
        auto* label = new LabelWidget(container);
        label->setCaption(text);
        label->setAlignment((row.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
        if (row.singleBorder) {
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
            // The text stands against the border: with the indent a framed label takes by
            // default, "Green" no longer fits its box and breaks in two.
            label->setIndent(0);
        }
        return label;
    }
    case ControlKind::CommandButton:
        return new CommandButtonWidget(text, container);
    }
    return nullptr;
}

void place(QWidget& widget, const ControlRow& row)
{
    const int dpi = widget.logicalDpiX();
    widget.setGeometry(twipsToPixels(static_cast<float>(row.left), dpi),
        twipsToPixels(static_cast<float>(row.top), dpi),
        twipsToPixels(static_cast<float>(row.width), dpi),
        twipsToPixels(static_cast<float>(row.height), dpi));
    if (auto* label = qobject_cast<LabelWidget*>(&widget))
        label->setLeftTwips(static_cast<float>(row.left));
}

// A plain top-level widget reaches assistive technology as a client area; announced as a window,
// a screen reader names it by its caption when it becomes active.
QAccessibleInterface* accessibleWindow(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (className == QLatin1String("QWidget") && widget && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

void nameForAssistiveTechnology(
    QObject& control, const ControlRow& row, const QHash<QString, QObject*>& controls)
{
    if (!row.accessibleName.empty())
        qobject_cast<QWidget*>(&control)->setAccessibleName(toQString(row.accessibleName));
    if (!row.buddy.empty()) {
        qobject_cast<QLabel*>(&control)->setBuddy(
            qobject_cast<QWidget*>(controls.value(toQString(row.buddy))));
    }
}

} // namespace

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::unique_ptr<QWidget> buildWindow()
{
    [[maybe_unused]] static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleWindow);
        return true;
    }();
    const FormDefinition& form = formDefinition();
    auto window = std::make_unique<QWidget>();
    window->setObjectName(toQString(form.name));
    window->setWindowTitle(toQString(form.caption));
    QFont font = window->font();
    font.setPointSizeF(kCaptionPointSize);
    window->setFont(font);
    const int dpi = window->logicalDpiX();
    // Nothing in the layout moves or grows with the window: its size is fixed to the client area.
    window->setFixedSize(twipsToPixels(static_cast<float>(form.clientWidth), dpi),
        twipsToPixels(static_cast<float>(form.clientHeight), dpi));
    setWindowIcon(*window);

    QHash<QString, QObject*> controls { { window->objectName(), window.get() } };
    QWidget* firstFocus = nullptr;
    // Building in tab order puts every container before what it holds, and the focus chain then
    // follows the order in which the controls were made.
    for (const ControlRow* next : controlsInTabOrder()) {
        const ControlRow& row = *next;
        auto* container = qobject_cast<QWidget*>(controls.value(toQString(row.container)));
        QObject* control = createControl(row, container);
        control->setObjectName(toQString(row.name));
        controls.insert(control->objectName(), control);
        if (auto* widget = qobject_cast<QWidget*>(control)) {
            place(*widget, row);
            if (!firstFocus && (widget->focusPolicy() & Qt::TabFocus))
                firstFocus = widget;
        }
        nameForAssistiveTechnology(*control, row, controls);
    }
    firstFocus->setFocus();
    return window;
}

QObject& findControl(QWidget& window, std::string_view name, const char* typeName)
{
    for (QObject* found : window.findChildren<QObject*>(toQString(name))) {
        if (found->inherits(typeName))
            return *found;
    }
    qFatal("Form1 has no control %.*s of type %s", static_cast<int>(name.size()), name.data(),
        typeName);
}

float widthOf(std::string_view name)
{
    const auto table = controlTable();
    const auto row = std::ranges::find(table, name, &ControlRow::name);
    if (row == table.end())
        qFatal("the layout has no control %.*s", static_cast<int>(name.size()), name.data());
    return static_cast<float>(row->width);
}

} // namespace tavendro
