#include "window/form1.h"

#include "window/checkboxwidget.h"
#include "window/commandbuttonwidget.h"
#include "window/frametimer.h"
#include "window/framewidget.h"
#include "window/labelwidget.h"
#include "window/layout.h"
#include "window/textboxwidget.h"
#include "window/twips.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QRadioButton>
#include <QRandomGenerator>
#include <algorithm>
#include <vector>

namespace tavendro {

namespace {

// Sized so that every caption fits its control at 96 dpi.
constexpr qreal kCaptionPointSize = 7.5;

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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
        if (row.singleBorder)
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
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

// Building in tab order puts every container before what it holds, and the focus chain then
// follows the order in which the controls were made.
std::vector<const ControlRow*> inTabOrder()
{
    std::vector<const ControlRow*> ordered;
    for (const ControlRow& row : controlTable())
        ordered.push_back(&row);
    std::ranges::stable_sort(ordered, {}, &ControlRow::tabIndex);
    return ordered;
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
    window->resize(twipsToPixels(static_cast<float>(form.clientWidth), dpi),
        twipsToPixels(static_cast<float>(form.clientHeight), dpi));

    QHash<QString, QObject*> controls { { window->objectName(), window.get() } };
    QWidget* firstFocus = nullptr;
    for (const ControlRow* next : inTabOrder()) {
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

template <typename T> T& control(QWidget& window, std::string_view name)
{
    T* found = window.findChild<T*>(toQString(name));
    Q_ASSERT(found);
    return *found;
}

const ControlRow& rowOf(std::string_view name)
{
    const auto table = controlTable();
    return *std::ranges::find(table, name, &ControlRow::name);
}

float widthOf(std::string_view name)
{
    return static_cast<float>(rowOf(name).width);
}

} // namespace

RandomSequence::Generator Form1::systemRandom()
{
    // 24 random bits scaled by 2^-24: exactly uniform over the floats k / 2^24, always below 1,
    // where rounding a double in [0, 1) to float could give 1.
    return
        [] { return static_cast<float>(QRandomGenerator::global()->generate() >> 8) * 0x1p-24f; };
}

Form1::Form1(RandomSequence::Generator generator)
    : m_window(buildWindow())
    , random(std::move(generator))
    , Text1(control<TextBoxWidget>(*m_window, "Text1"))
    , Text2(control<TextBoxWidget>(*m_window, "Text2"))
    , Text3(control<TextBoxWidget>(*m_window, "Text3"))
    , Text4(control<TextBoxWidget>(*m_window, "Text4"))
    , Label4(control<LabelWidget>(*m_window, "Label4"), widthOf("Label4"))
    , Frame2(control<FrameWidget>(*m_window, "Frame2"), widthOf("Frame2"))
    , Option1(control<QRadioButton>(*m_window, "Option1"))
    , Option2(control<QRadioButton>(*m_window, "Option2"))
    , Option3(control<QRadioButton>(*m_window, "Option3"))
    , Check1(control<QCheckBox>(*m_window, "Check1"))
    , Timer1(control<FrameTimer>(*m_window, "Timer1"))
{
    connectEvents();
    formDefinition().load(*this);
}

Form1::~Form1() = default;

void Form1::connectEvents()
{
    for (const ControlRow& row : controlTable()) {
        QObject& object = control<QObject>(*m_window, row.name);
        if (const auto handler = row.change) {
            QObject::connect(qobject_cast<TextBoxWidget*>(&object), &TextBoxWidget::changed,
                &object, [this, handler] { handler(*this); });
        }
        if (const auto handler = row.keyPress) {
            qobject_cast<TextBoxWidget*>(&object)->setKeyFilter(
                [this, handler](std::int16_t& keyAscii) { handler(*this, keyAscii); });
        }
        if (const auto handler = row.click) {
            QObject::connect(qobject_cast<QAbstractButton*>(&object), &QAbstractButton::clicked,
                &object, [this, handler] { handler(*this); });
        }
        if (const auto handler = row.timer) {
            QObject::connect(qobject_cast<FrameTimer*>(&object), &FrameTimer::tick, &object,
                [this, handler] { handler(*this); });
        }
    }
}

} // namespace tavendro
