// SPDX-License-Identifier: MIT
#include "pixelpair.h"

#include "editorpair.h"
#include "widgets/textbox/textboxwidget.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTextCharFormat>

using namespace Qt::StringLiterals;

namespace tavendro::parity {

namespace {

void sendPreedit(QWidget& widget, const PixelCase& state)
{
    const QString& preedit = state.preedit;
    const int cursor = state.preeditCursor < 0 ? int(preedit.size()) : state.preeditCursor;
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QList<QInputMethodEvent::Attribute> attributes {
        { QInputMethodEvent::TextFormat, 0, int(preedit.size()), underline },
        { QInputMethodEvent::Cursor, cursor, 1 },
    };
    if (state.highlightLength > 0) {
        QTextCharFormat highlight;
        highlight.setBackground(QColor(0x30, 0x60, 0xc0));
        highlight.setForeground(QColor(Qt::white));
        attributes.append(
            { QInputMethodEvent::TextFormat, cursor, state.highlightLength, highlight });
    }
    QInputMethodEvent event(preedit, attributes);
    QCoreApplication::sendEvent(&widget, &event);
}

template <typename Editor> QImage grabIn(Editor& editor, const PixelCase& state)
{
    editor.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    editor.resize(kBoxWidth, QLineEdit().sizeHint().height());
    editor.show();
    if (state.focused) {
        editor.activateWindow();
        editor.setFocus(Qt::OtherFocusReason);
    }
    editor.setText(state.text);
    if (state.paintedAtEndFirst)
        editor.grab();
    if (state.cursor >= 0)
        editor.setCursorPosition(state.cursor);
    if (state.selectionLength != 0)
        editor.setSelection(state.selectionStart, state.selectionLength);
    if (!state.preedit.isEmpty())
        sendPreedit(editor, state);
    // Twice: a line edit scrolls as it paints, so its first grab may show the old scroll.
    editor.grab();
    const QImage image = editor.grab().toImage().convertToFormat(QImage::Format_RGB32);
    editor.hide();
    return image;
}

// How many pixels differ, and the rectangle around them.
std::pair<int, QRect> differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return { a.width() * a.height(), a.rect() };
    int count = 0;
    QRect around;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++count;
                around |= QRect(x, y, 1, 1);
            }
        }
    }
    return { count, around };
}

// Both grabs one above the other, enlarged, for a person to compare.
QImage sideBySide(const QImage& a, const QImage& b)
{
    QImage both(a.width(), a.height() * 2 + 2, QImage::Format_RGB32);
    both.fill(Qt::magenta);
    QPainter painter(&both);
    painter.drawImage(0, 0, a);
    painter.drawImage(0, a.height() + 2, b);
    painter.end();
    return both.scaled(both.size() * 6);
}

void addRow(const char* name, const PixelCase& state)
{
    QTest::newRow(name) << state;
}

} // namespace

void addPixelRows()
{
    QTest::addColumn<PixelCase>("state");
    const QString latin = u"hello world, again"_s;
    const QString longLatin = u"The quick brown fox jumps over the lazy dog again"_s;
    const QString hebrew = u"שלום עולם"_s;
    const QString longHebrew = hebrew + u' ' + hebrew + u' ' + hebrew + u' ' + hebrew;
    addRow("empty, focused", { QString() });
    addRow("empty, not focused", { QString(), false });
    addRow("Latin, not focused", { latin, false });
    addRow("Latin, caret inside", { latin, true, 4 });
    addRow("Latin, selection", { latin, true, -1, 2, 7 });
    addRow("Latin, selection, not focused", { latin, false, -1, 2, 7 });
    addRow("long Latin, scrolled to the end", { longLatin });
    addRow("long Latin, back at the start", { longLatin, true, 2, 0, 0, {}, true });
    addRow("long Latin, selection backwards", { longLatin, true, -1, 30, -12 });
    addRow("Hebrew", { hebrew });
    addRow("Hebrew, selection", { hebrew, true, -1, 1, 4 });
    addRow("long Hebrew, scrolled", { longHebrew });
    addRow("long Hebrew, back at the start", { longHebrew, true, 1, 0, 0, {}, true });
    addRow("Hebrew in English, selection across", { u"mixed עברית and English"_s, true, -1, 3, 9 });
    addRow("Arabic", { u"مرحبا بالعالم"_s, true, 5 });
    addRow("emoji with ZWJ and flags", { u"emoji 👩\u200d💻 and 🇫🇷 flags"_s, true, -1, 6, 5 });
    addRow("CJK", { u"中文文本，测试。再见"_s, true, 3 });
    addRow("combining marks", { u"cafe\u0301 au lait"_s, true, 5 });
    addRow("object replacement characters", { u"a\uFFFCb\uFFFC c"_s, true, -1, 1, 2 });
    addRow("preedit inside", { latin, true, 5, 0, 0, u"kana"_s });
    addRow("preedit at the end of a long text", { longLatin, true, -1, 0, 0, u"kana"_s });
    addRow("preedit with its cursor inside a highlighted segment",
        { latin, true, 5, 0, 0, u"kanakanji"_s, false, 4, 3 });
    addRow("CJK preedit with its cursor at its start",
        { longLatin, true, 10, 0, 0, u"漢字変換中"_s, false, 0, 2 });
    const QString longPreedit = u"kana kanji "_s.repeated(55);
    addRow("preedit longer than its window, cursor at its start",
        { latin, true, 5, 0, 0, longPreedit, false, 0, 4 });
}

QString comparePixels(const PixelCase& state)
{
    QLineEdit lineEdit;
    lineEdit.setMaxLength(std::numeric_limits<int>::max());
    TextBoxWidget box;
    const QImage expected = grabIn(lineEdit, state);
    const QImage actual = grabIn(box, state);
    const auto [differing, around] = differingPixels(expected, actual);
    if (differing == 0)
        return {};
    const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
    const QString base = QDir::temp().filePath(u"parity-"_s + name);
    expected.save(base + u"-lineedit.png"_s);
    actual.save(base + u"-box.png"_s);
    sideBySide(expected, actual).save(base + u"-both.png"_s);
    return QString::number(differing) + u" pixels differ in x "_s + QString::number(around.left())
        + u".."_s + QString::number(around.right()) + u", y "_s + QString::number(around.top())
        + u".."_s + QString::number(around.bottom()) + u"; see "_s + base + u"-*.png"_s;
}

} // namespace tavendro::parity
