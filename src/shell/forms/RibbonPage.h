#pragma once
// A page of the ribbon: its groups side by side, each a box of buttons with its caption below. When
// the page is narrower than all groups at full size, groups give way by priority, as a ribbon does:
// from the rightmost group leftwards each goes from large buttons (icon over a caption of up to two
// lines) to small ones (icon beside the caption, three to a column), and, if that is still too wide,
// to a single button that drops down the group's entries. Nothing ever hides behind an overflow mark.

#include <QFrame>
#include <QIcon>
#include <QList>
#include <QString>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;

namespace zc::shell {

// A button of its own (action set) or a drop-down with its entries.
struct RibbonNode {
    QString caption;
    QAction* action = nullptr;
    QList<QAction*> entries;
    QIcon icon;
};

class RibbonGroup : public QFrame {
    Q_OBJECT
public:
    enum class Size { Large, Medium, Collapsed };

    RibbonGroup(const QString& caption, const QList<RibbonNode>& nodes, QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    Size size() const { return m_size; }
    void setSize(Size s);
    // Width of the group at each size (the buttons' own hints, so it holds before the page shows).
    int widthFor(Size s);
    // Height of the button area, the same at every size so the ribbon never jumps.
    int contentHeight();
    QList<QToolButton*> buttons() const { return m_buttons; }
    QToolButton* collapsedButton() const { return m_collapsed; }

private:
    void arrange(Size s);
    QString m_caption;
    QList<RibbonNode> m_nodes;
    QList<QToolButton*> m_buttons;
    QToolButton* m_collapsed = nullptr;
    QWidget* m_area = nullptr;
    QGridLayout* m_grid = nullptr;
    QLabel* m_label = nullptr;
    Size m_size = Size::Large;
    int m_widths[3] = {-1, -1, -1};
};

class RibbonPage : public QWidget {
    Q_OBJECT
public:
    explicit RibbonPage(QWidget* parent = nullptr);

    void addGroup(RibbonGroup* group);
    const QList<RibbonGroup*>& groups() const { return m_groups; }
    // Chooses the size of every group for this width.
    void fit(int width);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int spacingTotal() const;
    QSize hintAt(RibbonGroup::Size size) const;
    QHBoxLayout* m_row;
    QList<RibbonGroup*> m_groups;
};

}  // namespace zc::shell
