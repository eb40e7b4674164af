// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <QValidator>
#include <cstdint>
#include <functional>

namespace tavendro {

// A single-line text box with no length limit. Given a key filter, every character that any edit
// inserts (typing, paste, drop, input method, accessibility) passes through it first, and only the
// characters it keeps are inserted; Ctrl shortcuts are off so that none can bypass it.
class TextBoxWidget : public QLineEdit {
    Q_OBJECT

public:
    using KeyFilter = std::function<void(std::int16_t& keyAscii)>;

    explicit TextBoxWidget(QWidget* parent = nullptr);

    void setKeyFilter(KeyFilter filter);
    // A write by the program itself: not filtered, but still raises changed().
    void setProgramText(const QString& text);

signals:
    // After every change of the text, including nested writes from a changed() handler.
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class InsertionFilter : public QValidator {
    public:
        explicit InsertionFilter(TextBoxWidget& box);
        State validate(QString& input, int& pos) const override;

    private:
        TextBoxWidget& m_box;
    };

    // Where an edit changed the text: [start, end) of the new text replaced the old text's run
    // between the same prefix and a common suffix of this length.
    struct EditedRange {
        qsizetype start;
        qsizetype end;
        qsizetype suffix;
    };
    static EditedRange editedRange(const QString& before, const QString& after);
    QString keptCharacters(QStringView inserted) const;
    void filterInsertion(QString& input, int& pos);
    bool raiseKeyPress(std::int16_t& keyAscii) const;
    void ctrlKeyPress(QKeyEvent* event);
    void typedKeyPress(QKeyEvent* event);
    void onTextChanged(const QString& text);

    KeyFilter m_keyFilter;
    InsertionFilter m_insertionFilter { *this };
    QString m_accepted; // the text as last accepted, to find what an edit inserted
    QString m_reported; // the text as last reported by changed()
    bool m_programWrite = false;
    bool m_keyPressesRaised = false; // a typed key already went through the key filter
};

} // namespace tavendro
