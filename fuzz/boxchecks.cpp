// SPDX-License-Identifier: MIT
#include "boxchecks.h"

#include "inputpaths.h"

#include <optional>

namespace tavendro::fuzz {

namespace {

bool hasSelection(const BoxState& box)
{
    return box.selectionStart >= 0 && box.selectionLength > 0;
}

// The box's text with its selection, or else nothing at the caret, replaced by inserted.
QString replacingSelection(const BoxState& box, const QString& inserted)
{
    if (hasSelection(box))
        return QString(box.text).replace(box.selectionStart, box.selectionLength, inserted);
    return QString(box.text).insert(box.caret, inserted);
}

QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

QString removed(const BoxState& box, const Event& event)
{
    QString rest = box.text;
    if (event.removes == Removes::Range)
        rest.remove(event.from, event.to - event.from);
    else if (hasSelection(box))
        rest.remove(box.selectionStart, box.selectionLength);
    else if (event.removes == Removes::AtCaret)
        rest.remove(box.caret, 1);
    // A box left empty shows "0" again, and nothing else is changed.
    return rest.isEmpty() ? QStringLiteral("0") : rest;
}

// What the event must leave in the box it acted on, when that is known exactly.
std::optional<QString> expectedText(const BoxState& box, const Event& event)
{
    // An input method's replacement can leave the line edit a selection that runs past the end
    // of the text, which its edits then treat as neither a selection nor none.
    if (hasSelection(box) && box.selectionStart + box.selectionLength > box.text.size())
        return std::nullopt;
    switch (event.kind) {
    case EventKind::TextKept:
        return box.text;
    case EventKind::TypedDigit:
        return replacingSelection(box, QString(event.digit));
    case EventKind::Deletion:
        return removed(box, event);
    case EventKind::Paste: {
        // Only the pasted digits come in, over the selection; a paste with none changes nothing,
        // as a discarded key does.
        if (event.pasted.isEmpty())
            return std::nullopt;
        const QString digits = digitsOf(event.pasted);
        return digits.isEmpty() ? box.text : replacingSelection(box, digits);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString boxProblem(const Snapshot& before, const Snapshot& after, const Event& event)
{
    for (int number = 1; number <= 3; ++number) {
        const QString& was = before.boxes[number - 1].text;
        const QString& is = after.boxes[number - 1].text;
        if (const QString problem = test::digitStringProblem(is); !problem.isEmpty())
            return QStringLiteral("Text%1 %2").arg(number).arg(problem);
        if (number != event.box && is != was)
            return QStringLiteral("an event on box %1 changed Text%2 from %3 to %4")
                .arg(event.box)
                .arg(number)
                .arg(was.left(40), is.left(40));
        if (number != event.box)
            continue;
        const std::optional<QString> expected = expectedText(before.boxes[number - 1], event);
        if (expected && is != *expected)
            return QStringLiteral("Text%1 holds %2 where %3 was expected, from %4 (caret %5, "
                                  "selection %6+%7)")
                .arg(number)
                .arg(is.left(40), expected->left(40), was.left(40))
                .arg(before.boxes[number - 1].caret)
                .arg(before.boxes[number - 1].selectionStart)
                .arg(before.boxes[number - 1].selectionLength);
    }
    if (event.box != 4 && after.message != before.message)
        return QStringLiteral("the message changed without an edit of it");
    if (after.caption != after.message)
        return QStringLiteral("the banner does not show the message");
    return {};
}

} // namespace tavendro::fuzz
