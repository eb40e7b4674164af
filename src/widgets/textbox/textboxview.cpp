// SPDX-License-Identifier: MIT
#include "textboxwidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTextCharFormat>

namespace tavendro {

namespace {

// The space a line edit leaves between its frame and its text.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

} // namespace

void TextBoxWidget::initStyleOption(QStyleOptionFrame& option) const
{
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
}

QRect TextBoxWidget::textRect() const
{
    QStyleOptionFrame option;
    initStyleOption(option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

void TextBoxWidget::arrange() const
{
    m_layout.setViewWidth(textRect().width());
    m_layout.arrange(m_control, m_preedit);
}

QPointF TextBoxWidget::textOrigin() const
{
    // As Qt 6.4's QLineEdit::paintEvent places its line: centred by the taller of the font and
    // the text's ink, on the font's baseline whatever the layout's ascent, in whole pixels.
    const QRect area = textRect();
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = std::max(m_layout.inkHeight(), metrics.height());
    const int top = area.y() + (area.height() - lineHeight + 1) / 2;
    return { static_cast<qreal>(area.x()),
        static_cast<qreal>(top - (qRound(m_layout.ascent()) - metrics.ascent())) };
}

void TextBoxWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    // Glyphs may reach into the margins beside the text, as in a line edit.
    const QRect area = textRect();
    const QRect clip = area.adjusted(-kHorizontalMargin, 0, kHorizontalMargin, 0);
    painter.setClipRect(clip);
    arrange();
    const QPointF origin = textOrigin();
    painter.setPen(palette().text().color());
    QTextCharFormat selection;
    selection.setBackground(palette().brush(QPalette::Highlight));
    selection.setForeground(palette().brush(QPalette::HighlightedText));
    m_layout.draw(
        painter, origin, m_control.selectionStart(), m_control.selectionEnd(), selection, clip);
    const int caretWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, this);
    if (m_caretShown && hasFocus() && m_preedit.caretVisible)
        m_layout.drawCaret(painter, origin, caretWidth);
    if (m_dropPosition >= 0) {
        const qreal x = area.x() + m_layout.viewX(m_dropPosition);
        painter.fillRect(QRectF(x, origin.y(), caretWidth, m_layout.height()), palette().text());
    }
}

QRect TextBoxWidget::cursorRect() const
{
    arrange();
    const QPointF origin = textOrigin();
    const int x = textRect().x() + m_layout.caretViewX();
    return { x - 5, qRound(origin.y()), 10, static_cast<int>(m_layout.height() + 1) };
}

QRect TextBoxWidget::characterRect(int position) const
{
    arrange();
    const QPointF origin = textOrigin();
    const qreal left = m_layout.viewX(position);
    const qreal right = m_layout.viewX(m_control.nextCharacter(position));
    return QRectF(textRect().x() + std::min(left, right), origin.y(), std::abs(right - left),
        m_layout.height())
        .toAlignedRect();
}

qsizetype TextBoxWidget::characterAt(QPoint point) const
{
    arrange();
    return m_layout.positionAt(point.x() - textRect().x(), QTextLine::CursorOnCharacter);
}

int TextBoxWidget::preeditOffsetAt(QPoint point) const
{
    arrange();
    return m_layout.preeditOffsetAt(point.x() - textRect().x());
}

int TextBoxWidget::positionAt(QPoint point) const
{
    arrange();
    qsizetype at = m_layout.positionAt(point.x() - textRect().x());
    // Never between the halves of a surrogate pair. Inside a cluster whose glyphs the font draws
    // apart (an emoji and a ZWJ with nothing joined after it) it may land, as a line edit's does.
    if (at > 0 && at < m_control.size() && m_control.at(at).isLowSurrogate()
        && m_control.at(at - 1).isHighSurrogate())
        --at;
    return static_cast<int>(at);
}

void TextBoxWidget::restartBlinking()
{
    if (!hasFocus()) {
        m_blinkTimer.stop();
        m_caretShown = false;
        return;
    }
    m_caretShown = true;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (flashTime >= 2)
        m_blinkTimer.start(flashTime / 2, this);
    else
        m_blinkTimer.stop();
}

void TextBoxWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_blinkTimer.timerId()) {
        m_caretShown = !m_caretShown;
        update(cursorRect());
    } else if (event->timerId() == m_tripleClickTimer.timerId()) {
        m_tripleClickTimer.stop();
    }
}

void TextBoxWidget::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason)
        && !m_control.hasSelection())
        selectAll();
    restartBlinking();
    update();
}

void TextBoxWidget::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        deselect();
    restartBlinking();
    update();
}

void TextBoxWidget::resizeEvent(QResizeEvent*)
{
    m_layout.invalidate();
}

void TextBoxWidget::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        m_layout.setFont(font());
        break;
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        m_layout.invalidate();
        break;
    default:
        break;
    }
    update();
    QWidget::changeEvent(event);
}

void TextBoxWidget::takeLineEditPalette()
{
    // A line edit takes the platform theme's palette for line edits, which GTK's theme gives a
    // base of its own, unlike the window's: the box's class gets the same, so that it reaches
    // the box as it reaches a line edit, under its parent's own colours. What the style's polish
    // makes of it is kept, so that the same palette is not set again.
    static QPalette source;
    static QPalette taken;
    const char* name = staticMetaObject.className();
    const QPalette lineEdit = QApplication::palette("QLineEdit");
    const QPalette current = QApplication::palette(name);
    if (current == lineEdit || (lineEdit == source && current == taken))
        return;
    QApplication::setPalette(lineEdit, name);
    source = lineEdit;
    taken = QApplication::palette(name);
}

bool TextBoxWidget::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ThemeChange: {
        // A new application palette (a switch of scheme, the theme's or the program's own)
        // drops the class palettes and sets the theme's again, telling only their classes; a
        // box below a window hears of it as a change of its own palette only (Qt 6.8). The box
        // looks once all that is done, once for all boxes, and sets its class's palette only
        // where it differs, so that doing so ends the round.
        static bool pending = false;
        if (!pending) {
            pending = true;
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    pending = false;
                    takeLineEditPalette();
                },
                Qt::QueuedConnection);
        }
        break;
    }
    default:
        break;
    }
    if (event->type() == QEvent::ShortcutOverride
        && isEditingShortcut(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

QSize TextBoxWidget::sizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    QStyleOptionFrame option;
    initStyleOption(option);
    const QSize text(metrics.horizontalAdvance(u'x') * 17 + 2 * kHorizontalMargin,
        metrics.height() + 2 * kVerticalMargin);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this);
}

QSize TextBoxWidget::minimumSizeHint() const
{
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    QStyleOptionFrame option;
    initStyleOption(option);
    const QSize text(
        metrics.maxWidth() + 2 * kHorizontalMargin, metrics.height() + 2 * kVerticalMargin);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, this);
}

} // namespace tavendro
