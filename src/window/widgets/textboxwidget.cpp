// SPDX-License-Identifier: MIT
#include "textboxwidget.h"

#include <QKeyEvent>
#include <limits>
#include <utility>

namespace tavendro {

namespace {

bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

TextBoxWidget::InsertionFilter::InsertionFilter(TextBoxWidget& box)
    : m_box(box)
{
}

QValidator::State TextBoxWidget::InsertionFilter::validate(QString& input, int& pos) const
{
    m_box.filterInsertion(input, pos);
    return Acceptable;
}

TextBoxWidget::TextBoxWidget(QWidget* parent)
    : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
    connect(this, &QLineEdit::textChanged, this, &TextBoxWidget::onTextChanged);
}

void TextBoxWidget::setKeyFilter(KeyFilter filter)
{
    m_keyFilter = std::move(filter);
    m_accepted = text();
    m_reported = text();
    setValidator(m_keyFilter ? &m_insertionFilter : nullptr);
}

void TextBoxWidget::setProgramText(const QString& text)
{
    const bool outer = std::exchange(m_programWrite, true);
    setText(text);
    m_programWrite = outer;
}

bool TextBoxWidget::raiseKeyPress(std::int16_t& keyAscii) const
{
    m_keyFilter(keyAscii);
    return keyAscii != 0;
}

TextBoxWidget::EditedRange TextBoxWidget::editedRange(const QString& before, const QString& after)
{
    // An edit replaces one run of the old text: what lies between the common prefix and the
    // common suffix of old and new text is what it inserted.
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
        && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return { prefix, after.size() - suffix, suffix };
}

QString TextBoxWidget::keptCharacters(QStringView inserted) const
{
    QString kept;
    for (const QChar character : inserted) {
        auto keyAscii = static_cast<std::int16_t>(character.unicode());
        if (raiseKeyPress(keyAscii))
            kept.append(QChar(static_cast<char16_t>(keyAscii)));
    }
    return kept;
}

void TextBoxWidget::filterInsertion(QString& input, int& pos)
{
    if (m_programWrite || m_keyPressesRaised) {
        m_accepted = input;
        return;
    }
    const EditedRange edit = editedRange(m_accepted, input);
    const QStringView inserted = QStringView(input).sliced(edit.start, edit.end - edit.start);
    const QString kept = keptCharacters(inserted);
    if (kept.isEmpty() && !inserted.isEmpty()) {
        // As with a typed key, an insertion whose characters are all discarded changes nothing:
        // the text it would have replaced stays.
        input = m_accepted;
        pos = static_cast<int>(m_accepted.size() - edit.suffix);
        return;
    }
    if (kept != inserted) {
        const qsizetype dropped = inserted.size() - kept.size();
        input = input.left(edit.start) + kept + input.right(edit.suffix);
        if (pos >= edit.end)
            pos -= static_cast<int>(dropped);
        else if (pos > edit.start)
            pos = static_cast<int>(edit.start + kept.size());
    }
    m_accepted = input;
}

void TextBoxWidget::onTextChanged(const QString& text)
{
    // Discarding every inserted character makes the line edit re-set the same text; that is
    // no change of the text.
    if (m_keyFilter) {
        if (text == m_reported)
            return;
        m_reported = text;
    }
    emit changed();
}

void TextBoxWidget::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (!m_keyFilter) {
        QLineEdit::keyPressEvent(event);
    } else if (event->modifiers() & Qt::ControlModifier) {
        ctrlKeyPress(event);
    } else if (!text.isEmpty() && text.front().unicode() < 0x20) {
        // A typed control character (Backspace, Enter, Escape...) is a key press of its own.
        auto keyAscii = static_cast<std::int16_t>(text.front().unicode());
        if (raiseKeyPress(keyAscii))
            QLineEdit::keyPressEvent(event);
        else
            event->accept();
    } else if (!text.isEmpty() && text.front().category() != QChar::Other_Control) {
        typedKeyPress(event);
    } else {
        // Keys that type nothing, Delete among them, work as usual.
        QLineEdit::keyPressEvent(event);
    }
}

void TextBoxWidget::ctrlKeyPress(QKeyEvent* event)
{
    if (isNavigationKey(event->key())) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Ctrl+letter is its control code (1..26) whether the platform sends that code or the plain
    // letter; no Ctrl shortcut of the line edit acts here.
    if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) {
        auto keyAscii = static_cast<std::int16_t>(event->key() - Qt::Key_A + 1);
        raiseKeyPress(keyAscii);
    }
    event->accept();
}

void TextBoxWidget::typedKeyPress(QKeyEvent* event)
{
    // Typed characters raise their key press before the line edit sees them, so a key whose
    // characters are all discarded leaves the text, and any selection in it, untouched.
    QString kept;
    for (const QChar typed : event->text()) {
        auto keyAscii = static_cast<std::int16_t>(typed.unicode());
        if (raiseKeyPress(keyAscii))
            kept.append(QChar(static_cast<char16_t>(keyAscii)));
    }
    if (kept.isEmpty()) {
        event->accept();
        return;
    }
    QKeyEvent typed(event->type(), event->key(), event->modifiers(), kept, event->isAutoRepeat(),
        static_cast<quint16>(event->count()));
    const bool outer = std::exchange(m_keyPressesRaised, true);
    QLineEdit::keyPressEvent(&typed);
    m_keyPressesRaised = outer;
    event->setAccepted(typed.isAccepted());
}

} // namespace tavendro
