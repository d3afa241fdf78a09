#pragma once
// What a service may ask of the person in front of the screen without knowing about widgets: a yes/no
// question, a message, and a progress window for long work. Screens pass the widget implementation
// (core/forms); tests and batch runs pass a scripted one.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zc::core {

class Progress {
public:
    virtual ~Progress() = default;
    virtual void setLabel(const QString& text) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void step(int by = 1) = 0;
    // True when the person asked to stop; long loops check it between items.
    virtual bool cancelled() const { return false; }
};

class Interaction {
public:
    enum class Icon { Information, Warning, Error };
    virtual ~Interaction() = default;
    // Yes/No question; true for Yes.
    virtual bool ask(const QString& caption, const QString& text) = 0;
    virtual void inform(const QString& caption, const QString& text, Icon icon = Icon::Warning) = 0;
    virtual std::unique_ptr<Progress> progress(const QString& label, int maximum) = 0;
};

// Answers every question with a fixed answer (or a function) and records what was said.
class ScriptedInteraction : public Interaction {
public:
    explicit ScriptedInteraction(bool answer = true) : m_answer([answer](const QString&) { return answer; }) {}
    explicit ScriptedInteraction(std::function<bool(const QString&)> answer) : m_answer(std::move(answer)) {}

    bool ask(const QString& caption, const QString& text) override {
        questions << text;
        Q_UNUSED(caption);
        return m_answer(text);
    }
    void inform(const QString& caption, const QString& text, Icon) override {
        Q_UNUSED(caption);
        messages << text;
    }
    std::unique_ptr<Progress> progress(const QString& label, int maximum) override;

    QStringList questions;
    QStringList messages;
    QStringList progressLabels;   // every label a progress window showed
    int progressSteps = 0;
    int progressWindows = 0;

private:
    std::function<bool(const QString&)> m_answer;
};

}  // namespace zc::core
