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

void TextBoxWidget::filterInsertion(QString& input, int& pos)
{
    if (m_programWrite || m_keyPressesRaised) {
        m_accepted = input;
        return;
    }
    // An edit replaces one run of the old text: what lies between the common prefix and the
    // common suffix of old and new text is what it inserted.
    const QString& before = m_accepted;
    const qsizetype shorter = std::min(before.size(), input.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == input[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
        && before[before.size() - 1 - suffix] == input[input.size() - 1 - suffix])
        ++suffix;
    const qsizetype insertedEnd = input.size() - suffix;

    QString kept;
    for (qsizetype i = prefix; i < insertedEnd; ++i) {
        auto keyAscii = static_cast<std::int16_t>(input[i].unicode());
        if (raiseKeyPress(keyAscii))
            kept.append(QChar(static_cast<char16_t>(keyAscii)));
    }
    if (kept.isEmpty() && insertedEnd > prefix) {
        // As with a typed key, an insertion whose characters are all discarded changes nothing:
        // the text it would have replaced stays.
        input = before;
        pos = static_cast<int>(before.size() - suffix);
        return;
    }
    const qsizetype dropped = (insertedEnd - prefix) - kept.size();
    if (dropped != 0 || kept != QStringView(input).sliced(prefix, insertedEnd - prefix)) {
        input = input.left(prefix) + kept + input.right(suffix);
        if (pos >= insertedEnd)
            pos -= static_cast<int>(dropped);
        else if (pos > prefix)
            pos = static_cast<int>(prefix + kept.size());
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
