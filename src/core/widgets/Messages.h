#pragma once
// Message boxes of the system: warnings with the caption the caller gives ("Atenção!", "Atenção"),
// information, errors and Yes/No questions. Tests capture them instead of showing them.

#include <QString>
#include <deque>
#include <vector>

class QWidget;

namespace zc::core {

enum class MsgIcon { Information, Warning, Critical, Question };

void showMessage(QWidget* parent, MsgIcon icon, const QString& caption, const QString& text);
// Yes/No question; true for Yes.
bool askYesNo(QWidget* parent, const QString& caption, const QString& text);

// The buttons a question can offer and the one pressed.
enum class MsgButton { Yes, No, Cancel, Ok };
struct MsgButtons {
    bool yes = true, no = true, cancel = false, ok = false;
    MsgButton preselected = MsgButton::Yes;
    MsgIcon icon = MsgIcon::Question;
};
// A question with any of the buttons; returns the one pressed (closing the box counts as Cancel when
// offered, else No).
MsgButton ask(QWidget* parent, const QString& caption, const QString& text, const MsgButtons& buttons);
inline MsgButtons yesNoCancel() {
    MsgButtons b;
    b.cancel = true;
    return b;
}

// While one exists, messages are recorded instead of shown and questions take the queued answers
// (then defaultAnswer). For tests of forms driven offscreen.
class MessageCapture {
public:
    // A queued answer: true and false stand for Yes and No, or any button by name.
    struct Answer {
        Answer(bool yes) : button(yes ? MsgButton::Yes : MsgButton::No) {}
        Answer(MsgButton b) : button(b) {}
        MsgButton button;
    };
    struct Shown {
        MsgIcon icon;
        QString caption;
        QString text;
    };
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    std::vector<Shown> shown;
    std::deque<Answer> answers;
    bool defaultAnswer = true;

    // The next answer for a question offering these buttons.
    MsgButton take(const MsgButtons& offered);

    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }
    void clear() { shown.clear(); }

    static MessageCapture* active();

private:
    MessageCapture* m_previous;
};

}  // namespace zc::core
