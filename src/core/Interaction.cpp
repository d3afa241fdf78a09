/*
 * Gives ScriptedInteraction a progress object that records instead of drawing. Each opened window
 * is counted, labels go to progressLabels, and steps are summed into progressSteps. The maximum is
 * ignored, and the owner must outlive the object.
 */
#include "core/Interaction.h"

namespace zc::core {

namespace {
class ScriptedProgress : public Progress {
public:
    explicit ScriptedProgress(ScriptedInteraction& owner) : m_owner(owner) {}
    void setLabel(const QString& text) override { m_owner.progressLabels << text; }
    void setMaximum(int) override {}
    void step(int by) override { m_owner.progressSteps += by; }

private:
    ScriptedInteraction& m_owner;
};
}  // namespace

std::unique_ptr<Progress> ScriptedInteraction::progress(const QString& label, int) {
    ++progressWindows;
    progressLabels << label;
    return std::make_unique<ScriptedProgress>(*this);
}

}  // namespace zc::core
