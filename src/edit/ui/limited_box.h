#pragma once

#include <QLineEdit>

// A box that takes at most `limit` typed characters, yet shows a longer value read from
// a file in full (a maximum length would cut it) and lets the user shorten it.
class LimitedBox : public QLineEdit {
public:
    explicit LimitedBox(int limit) : limit_(limit) { setMaxLength(32767); }

protected:
    void keyPressEvent(QKeyEvent* event) override { guarded([&] { QLineEdit::keyPressEvent(event); }); }
    void inputMethodEvent(QInputMethodEvent* event) override { guarded([&] { QLineEdit::inputMethodEvent(event); }); }
    void dropEvent(QDropEvent* event) override { guarded([&] { QLineEdit::dropEvent(event); }); }

private:
    template <typename F>
    void guarded(F&& edit)
    {
        const QString before = text();
        const int cursor = cursorPosition();
        edit();
        if (text().size() > limit_ && text().size() > before.size()) {
            setText(before);
            setCursorPosition(cursor);
        }
    }
    int limit_;
};
