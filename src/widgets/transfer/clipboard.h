// SPDX-License-Identifier: MIT
#pragma once

#include "../text/selectionread.h"
#include "../text/textbuffer.h"
#include "../text/textintake.h"

#include <QClipboard>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace tavendro {

// Puts text on the clipboard or the selection, where other programs take it from the pieces.
void offerText(TextBuffer text, QClipboard::Mode mode);

// Whether a paste from the clipboard or the selection may bring text, decided at once: by the
// formats of our own text, or off X11 by the toolkit's; on X11, of another program's, by whether
// any program holds it at all, since its formats are known only once it answers, if ever.
bool clipboardMayHaveText(QClipboard::Mode mode);

// What the box says of a text that was not pasted, or dropped, because it passed the bound.
QString tooLargeMessage(TextReadBound bound, bool drop = false);

// A paste into a box from the clipboard or the selection. Our own text is pasted at once, shared
// as it is. Another program's is read a part at a time in the event loop, from the X server
// (x11selection.h) or, where the compositor lets a program read the selections itself, from a
// Wayland pipe (waylandselection.h); else it is taken as the string the toolkit makes. While it is
// read the window goes on as ever; keys typed into the box wait and are handled after the paste, in
// the order they came; Escape there, or another edit of the box, cancels it. Nothing of it is asked
// through the toolkit's clipboard on X11, which would wait for the same owner in a loop of its
// own, with the window stopped, or take all of it at once: a read that fails, stops or is
// cancelled pastes nothing, and an owner that offers no text the toolkit would read pastes
// nothing either. Past the size bound, or when the owner stops answering, the box says so in a
// tooltip.
class ClipboardPaste : public QObject {
    Q_OBJECT

public:
    using Insert = std::function<void(TextBuffer)>;

    // Pastes into box: insert gets the text, now or once it is read, unless the paste is
    // cancelled first. A paste still in progress there is cancelled.
    static void start(QWidget* box, QClipboard::Mode mode, Insert insert);
    // Cancels the paste in progress into box, if any.
    static void cancel(QWidget* box);
    static bool inProgress(const QWidget* box);

    // A drop from another program, read the same way where the display server lets this program
    // read it (X11): armed at each move of the drag over box, with the action it would take, it
    // takes the next drop onto the window; insert gets the text once read, and the dragging
    // program learns the drop was taken only then. Disarmed when the drag leaves box.
    static void armDrop(QWidget* box, Qt::DropAction action, Insert insert);
    static void disarmDrop();

    ~ClipboardPaste() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { Paste, Drop };

    ClipboardPaste(QWidget* box, Kind kind, Insert insert);
    std::function<void(ReadEnd, TextBuffer)> whenRead();
    void end(std::optional<TextBuffer> text, const QString& message = {});

    QWidget* m_box;
    Kind m_kind;
    Insert m_insert;
    SelectionRead* m_read = nullptr;
    std::vector<std::unique_ptr<QEvent>> m_keys; // typed meanwhile, handled after
    bool m_ended = false;
};

} // namespace tavendro
