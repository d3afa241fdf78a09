/*
 * Builds the criteria dialog: a bold heading, a form layout that descendants fill with criteria,
 * and a centred row of Visualizar, Imprimir and Sair. Both report buttons go through the virtual
 * makeReport(). The base version returns nullptr, so neither button does anything until a
 * descendant overrides it. Enter-as-Tab is wired on each show: showEvent makes the dialog the
 * event filter of every focusable child, and eventFilter hands key presses to enterMovesFocus. A
 * report::ReportError raised while printing becomes a critical message and does not leave the
 * slot.
 */
#include "core/forms/FrmModFiltro.h"

#include "core/forms/FrmModRel.h"
#include "core/forms/FrmPerg.h"
#include "core/widgets/ButtonImages.h"
#include "core/widgets/Messages.h"
#include "platform/report/ReportError.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::core {

TFrmModFiltro::TFrmModFiltro(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setWindowTitle(QStringLiteral("Consulta/Relatório de "));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(418, 265);
    BtnProcesso = new QToolButton(this);
    BtnProcesso->setAutoRaise(true);
    setButtonTag(BtnProcesso, 5);
    LblProcesso = new QLabel(QStringLiteral("Critérios de Pesquisa"), this);
    QFont f = LblProcesso->font();
    f.setBold(true);
    f.setPixelSize(16);
    LblProcesso->setFont(f);
    auto* head = new QHBoxLayout;
    head->addWidget(BtnProcesso);
    head->addWidget(LblProcesso, 1);
    auto* body = new QWidget(this);
    m_criteria = new QFormLayout(body);
    Panel1 = new QWidget(this);
    // Each bottom button gets an object name, a tooltip and a tag. autoDefault is off, as in
    // TFrmPerg, so Enter never presses one of them.
    const auto button = [&](const char* name, const QString& caption, const QString& hint, int tag) {
        auto* b = new QPushButton(caption, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setAutoDefault(false);
        b->setMinimumWidth(81);
        setButtonTag(b, tag);
        return b;
    };
    BtnVis = button("BtnVis", QStringLiteral("&Visualizar"), QStringLiteral("Visualizar Relatório"), 16);
    BtnImp = button("BtnImp", QStringLiteral("&Imprimir"), QStringLiteral("Imprimir Relatório"), 7);
    BtnSair = button("BtnSair", QStringLiteral("&Sair"), QStringLiteral("Sair da Rotina"), 2);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(BtnVis);
    buttons->addWidget(BtnImp);
    buttons->addWidget(BtnSair);
    buttons->addStretch();
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(body, 1);
    lay->addWidget(Panel1);
    connect(BtnVis, &QPushButton::clicked, this, [this] { BtnVisClick(); });
    connect(BtnImp, &QPushButton::clicked, this, [this] { BtnImpClick(); });
    connect(BtnSair, &QPushButton::clicked, this, &QDialog::close);
}

TFrmModFiltro::~TFrmModFiltro() = default;

// With no report, Visualizar and Imprimir are no-ops until a descendant overrides this.
std::unique_ptr<TFrmModRel> TFrmModFiltro::makeReport() { return nullptr; }

// The filters are installed at show time, not in the constructor, so fields a descendant adds to
// criteria() after the base constructor has run are covered too.
void TFrmModFiltro::showEvent(QShowEvent* e) {
    installEnterAsTab(this);
    QDialog::showEvent(e);
}

// Returning true swallows the Enter key once the focus has moved; every other event takes
// QDialog's normal path.
bool TFrmModFiltro::eventFilter(QObject* obj, QEvent* e) {
    if (enterMovesFocus(this, obj, e)) return true;
    return QDialog::eventFilter(obj, e);
}

void TFrmModFiltro::BtnVisClick() {
    // The report lives only for this call. preview runs modally, so the report is destroyed after
    // the preview window closes.
    if (std::unique_ptr<TFrmModRel> rel = makeReport()) rel->preview(this);
}

void TFrmModFiltro::BtnImpClick() {
    std::unique_ptr<TFrmModRel> rel = makeReport();
    if (!rel) return;
    // Only report::ReportError is caught. It turns into a critical message titled Impressão, and
    // the criteria dialog stays open.
    try {
        rel->print();
    } catch (const report::ReportError& e) {
        showMessage(this, MsgIcon::Critical, QStringLiteral("Impressão"), e.message());
    }
}

}  // namespace zc::core
