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

// While one exists, messages are recorded instead of shown and questions take the queued answers
// (then defaultAnswer). For tests of forms driven offscreen.
class MessageCapture {
public:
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
    std::deque<bool> answers;
    bool defaultAnswer = true;

    QString lastText() const { return shown.empty() ? QString() : shown.back().text; }
    void clear() { shown.clear(); }

    static MessageCapture* active();

private:
    MessageCapture* m_previous;
};

}  // namespace zc::core
