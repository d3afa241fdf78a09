/*
 * Builds ribbon pages from groups of tool buttons and shrinks them to fit the page width. Each
 * RibbonGroup holds one button per node plus a hidden collapsed button whose menu repeats every
 * node. arrange rebuilds the grid for Large (a column per button, icon over text), Medium (small
 * buttons, three per column) or Collapsed (only the drop-down). widthFor measures a size by
 * arranging to it, reading the grid's hint and arranging back, and caches the result per size. On
 * each resize, RibbonPage::fit picks a size for every group from these widths, and setSize applies
 * them.
 */
#include "shell/forms/RibbonPage.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::shell {

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
// Small buttons per column. Large and collapsed buttons span this many rows, so every size fills
// the same height.
constexpr int kRowsOfSmall = 3;
constexpr int kGroupSpacing = 6;

// A long caption of a large button goes on two lines, split at the blank nearest its middle.
QString twoLines(const QString& text) {
    // Example: "Atualiza Pr Orçamentos" has 22 characters and a middle of 11. The blanks sit at 8
    // and 11, so the split is at 11, giving "Atualiza Pr" over "Orçamentos". On a tie the strict <
    // keeps the earlier blank.
    const QString t = text.trimmed();
    // Captions of up to 12 characters stay on one line, as does any caption without a blank (best
    // stays -1).
    if (t.size() <= 12) return t;
    int best = -1;
    for (int i = 0; i < t.size(); ++i)
        if (t[i] == QLatin1Char(' ') && (best < 0 || std::abs(i - int(t.size()) / 2) < std::abs(best - int(t.size()) / 2)))
            best = i;
    if (best < 0) return t;
    return t.left(best) + QLatin1Char('\n') + t.mid(best + 1);
}

}  // namespace

RibbonGroup::RibbonGroup(const QString& caption, const QList<RibbonNode>& nodes, QWidget* parent)
    : QFrame(parent), m_caption(caption), m_nodes(nodes) {
    setObjectName(caption);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(2, 2, 2, 0);
    col->setSpacing(0);
    m_area = new QWidget(this);
    m_grid = new QGridLayout(m_area);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(1);
    col->addWidget(m_area);
    m_label = new QLabel(caption, this);
    m_label->setAlignment(Qt::AlignHCenter);
    m_label->setEnabled(false);  // the group's caption reads as a quiet label, as in a ribbon
    col->addWidget(m_label);

    // This menu mirrors every node and becomes the collapsed button's drop-down.
    auto* all = new QMenu(this);
    for (const RibbonNode& n : m_nodes) {
        auto* b = new QToolButton(m_area);
        b->setAutoRaise(true);
        // A node with an action becomes a plain button; a node without one becomes a drop-down of
        // its entries.
        if (n.action) {
            b->setDefaultAction(n.action);
        } else {
            b->setObjectName(n.caption);
            b->setPopupMode(QToolButton::InstantPopup);
            auto* m = new QMenu(b);
            bool any = false;
            for (QAction* a : n.entries) {
                m->addAction(a);
                any |= a->isEnabled();
            }
            b->setMenu(m);
            // The drop-down is enabled when at least one entry was enabled at construction; with
            // no entries it starts disabled.
            b->setEnabled(any);
        }
        // Set after setDefaultAction, so the node's icon and caption replace the ones taken from
        // the action.
        b->setIcon(n.icon);
        b->setToolTip(n.caption);
        m_buttons << b;
        if (n.action) {
            all->addAction(n.action);
        } else {
            // The same QAction objects are added here and to the buttons, so triggering either
            // place runs the same action.
            QMenu* sub = all->addMenu(n.icon, n.caption);
            for (QAction* a : n.entries) sub->addAction(a);
        }
    }
    m_collapsed = new QToolButton(m_area);
    m_collapsed->setObjectName(QStringLiteral("Grupo_") + caption);
    m_collapsed->setAutoRaise(true);
    m_collapsed->setText(twoLines(caption));
    m_collapsed->setToolTip(caption);
    // The collapsed button shows the first node's icon, or no icon when the group has no nodes.
    m_collapsed->setIcon(m_nodes.isEmpty() ? QIcon() : m_nodes.first().icon);
    m_collapsed->setIconSize(QSize(kLargeIcon, kLargeIcon));
    m_collapsed->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_collapsed->setPopupMode(QToolButton::InstantPopup);
    m_collapsed->setMenu(all);
    m_collapsed->hide();
    // m_grid must already exist here, because contentHeight reads its spacing.
    m_area->setFixedHeight(contentHeight());
    // Matches the initial m_size of Large, so a later setSize(Large) returns without rearranging.
    arrange(Size::Large);
}

// The probe text has a mark above and a descender below, so its hint spans the font's full line
// height. Example: a large hint of 54 and a small hint of 22 give 22*3 + 1*2 = 68, and 68 is used.
int RibbonGroup::contentHeight() {
    // Three small buttons stacked, or one large one, whichever is taller.
    QToolButton probe;
    probe.setText(QStringLiteral("Ág\nÁg"));
    probe.setIcon(QIcon::fromTheme(QStringLiteral("document-new")));
    probe.setIconSize(QSize(kLargeIcon, kLargeIcon));
    probe.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const int large = probe.sizeHint().height();
    probe.setText(QStringLiteral("Ág"));
    probe.setIconSize(QSize(kSmallIcon, kSmallIcon));
    probe.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const int small = probe.sizeHint().height() * kRowsOfSmall + m_grid->spacing() * (kRowsOfSmall - 1);
    return std::max(large, small);
}

void RibbonGroup::arrange(Size s) {
    while (m_grid->count() > 0) delete m_grid->takeAt(0);
    // Stretch is cleared for every column the grid still reports, so a wider previous arrangement
    // leaves no stretch behind.
    for (int c = 0; c < m_grid->columnCount(); ++c) m_grid->setColumnStretch(c, 0);
    const bool collapsed = s == Size::Collapsed;
    m_collapsed->setVisible(collapsed);
    m_label->setVisible(!collapsed);
    if (collapsed) {
        m_grid->addWidget(m_collapsed, 0, 0, kRowsOfSmall, 1);
        for (QToolButton* b : m_buttons) b->hide();
        updateGeometry();
        return;
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        QToolButton* b = m_buttons[i];
        const QString text = m_nodes[i].caption;
        if (s == Size::Large) {
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setIconSize(QSize(kLargeIcon, kLargeIcon));
            b->setText(twoLines(text));
            m_grid->addWidget(b, 0, i, kRowsOfSmall, 1, Qt::AlignTop);
        } else {
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setIconSize(QSize(kSmallIcon, kSmallIcon));
            b->setText(text);
            // Five buttons, for example, land in rows 0,1,2 of column 0 and rows 0,1 of column 1.
            m_grid->addWidget(b, i % kRowsOfSmall, i / kRowsOfSmall, Qt::AlignLeft | Qt::AlignTop);
        }
        b->show();
    }
    updateGeometry();
}

void RibbonGroup::setSize(Size s) {
    if (s == m_size) return;
    m_size = s;
    arrange(s);
}

int RibbonGroup::widthFor(Size s) {
    // A value of -1 marks a size not measured yet. Each size is measured once and then served from
    // the cache.
    int& cached = m_widths[int(s)];
    if (cached >= 0) return cached;
    const Size was = m_size;
    // Measuring really rearranges the group and then restores the previous size.
    arrange(s);
    // The grid's own hint, taken afresh from its buttons (the frame's hint may still be the old one).
    m_grid->invalidate();
    const QMargins m = layout()->contentsMargins();
    // The caption label counts only when it is shown, which excludes Collapsed. The margins add
    // 2+2.
    cached = std::max(m_grid->sizeHint().width(), s == Size::Collapsed ? 0 : m_label->sizeHint().width()) + m.left() + m.right();
    arrange(was);
    return cached;
}

RibbonPage::RibbonPage(QWidget* parent) : QWidget(parent), m_row(new QHBoxLayout(this)) {
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(kGroupSpacing);
    // The trailing stretch keeps the groups packed to the left; addGroup inserts in front of it.
    m_row->addStretch();
}

void RibbonPage::addGroup(RibbonGroup* group) {
    if (!m_groups.isEmpty()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        // count()-1 places the separator just before the stretch.
        m_row->insertWidget(m_row->count() - 1, line);
    }
    group->setParent(this);
    m_row->insertWidget(m_row->count() - 1, group);
    m_groups << group;
}

int RibbonPage::spacingTotal() const {
    // Margins, and per gap a separator line with the spacing on both sides of it.
    const int gaps = std::max<int>(0, int(m_groups.size()) - 1);
    // 4 covers the page margins of 2+2; each gap counts a separator taken as 2 px plus the spacing
    // on both sides. Three groups therefore give 4 + 2*(12+2) = 32.
    return 4 + gaps * (2 * kGroupSpacing + 2);
}

void RibbonPage::fit(int width) {
    using Size = RibbonGroup::Size;
    QList<Size> sizes(m_groups.size(), Size::Large);
    auto total = [&] {
        int sum = spacingTotal();
        for (int i = 0; i < m_groups.size(); ++i) sum += m_groups[i]->widthFor(sizes[i]);
        return sum;
    };
    // Rightmost groups give way first: first to small buttons, then to a single drop-down button.
    for (Size step : {Size::Medium, Size::Collapsed})
        for (int i = int(m_groups.size()) - 1; i >= 0 && total() > width; --i) sizes[i] = step;
    // A collapsed group opens again, leftmost first, wherever the room left lets it (a wide group
    // collapsed on the left must not keep a narrow one on its right closed).
    for (int i = 0; i < m_groups.size(); ++i) {
        if (sizes[i] != Size::Collapsed) continue;
        sizes[i] = Size::Medium;
        if (total() > width) sizes[i] = Size::Collapsed;
    }
    // setSize skips groups whose size is unchanged, so only the changed groups are rearranged.
    for (int i = 0; i < m_groups.size(); ++i) m_groups[i]->setSize(sizes[i]);
}

QSize RibbonPage::hintAt(RibbonGroup::Size size) const {
    int w = spacingTotal();
    int h = 0;
    for (RibbonGroup* g : m_groups) {
        w += g->widthFor(size);
        h = std::max(h, g->sizeHint().height());
    }
    // The +4 covers the page's top and bottom margins of 2 each.
    return {w, h + 4};
}

// Narrowest with every group collapsed; at ease with every group at full size.
QSize RibbonPage::minimumSizeHint() const { return hintAt(RibbonGroup::Size::Collapsed); }
QSize RibbonPage::sizeHint() const { return hintAt(RibbonGroup::Size::Large); }

void RibbonPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The groups are fitted to the new width only after the base class has handled the event.
    fit(e->size().width());
}

}  // namespace zc::shell
