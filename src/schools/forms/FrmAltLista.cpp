/*
 * Edits one line of a school list in a dialog. The constructor fills the book labels from livros
 * by the line's NBOOK. It seeds the four boxes from the line and keeps their opening values.
 * CalcTotais keeps list price, unit price, discount and total consistent by comparing each box
 * with those opening values. BtnOKClick checks the boxes and writes them back into m_line, which
 * the caller reads through line() after the dialog is accepted.
 */
#include "schools/forms/FrmAltLista.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace zc::schools {

namespace {
// Values are compared as the screen shows them.
QString shown(double v) { return Money::fromDouble(v).toDisplay(2); }
// A zero list price gives a 0% discount, so nothing is divided by zero. Otherwise the discount is
// the gap between the two prices relative to the list price, times 100: list 50 and unit 45 give
// 10.
double discountOf(Money prlista, Money prunit) {
    return prlista == Money() ? 0.0 : (prlista - prunit).ratio(prlista) * 100.0;
}
}  // namespace

TFrmAltLista::TFrmAltLista(core::AppContext& ctx, const ListLine& line, QWidget* parent) : QDialog(parent), m_line(line) {
    setObjectName(QStringLiteral("FrmAltLista"));
    setWindowTitle(QString::fromUtf8("Alteração"));
    auto* root = new QVBoxLayout(this);
    auto* info = new QFormLayout;
    LblCodigo = new QLabel(line.NBOOK, this);
    LblAutor = new QLabel(this);
    LblTitulo = new QLabel(this);
    LblIsbn = new QLabel(this);
    LblEdicao = new QLabel(this);
    // If no livros row has this NBOOK, every label except the code stays empty and the dialog
    // still opens.
    db::Query q(ctx.db(), QStringLiteral("SELECT autor, title, colecao, isbn1, edition, ano FROM livros WHERE nbook = :n"));
    q.bind(QStringLiteral(":n"), line.NBOOK).exec();
    if (q.next()) {
        LblAutor->setText(q.str(QStringLiteral("autor")));
        const QString colecao = q.str(QStringLiteral("colecao")).trimmed();
        // The collection goes on a second line under the title, and only when it is not blank.
        LblTitulo->setText(q.str(QStringLiteral("title")) + (colecao.isEmpty() ? QString() : QLatin1Char('\n') + colecao));
        LblIsbn->setText(q.str(QStringLiteral("isbn1")));
        LblEdicao->setText(q.str(QStringLiteral("edition")) + QStringLiteral("  ") + q.str(QStringLiteral("ano")));
    }
    info->addRow(QString::fromUtf8("Código:"), LblCodigo);
    info->addRow(QStringLiteral("Autor:"), LblAutor);
    info->addRow(QString::fromUtf8("Título:"), LblTitulo);
    info->addRow(QStringLiteral("ISBN:"), LblIsbn);
    info->addRow(QString::fromUtf8("Edição/Ano:"), LblEdicao);
    root->addLayout(info);

    // These opening values are never updated afterwards. CalcTotais always compares the boxes
    // against them to decide which box the user changed.
    m_vPrlista = line.PRLISTA;
    m_vPrunit = line.PRUNIT;
    m_vQtde = line.QTDE;
    m_vDesc = discountOf(m_vPrlista, m_vPrunit);
    auto* values = new QFormLayout;
    // Leaving any box recalculates. Enter recalculates and then tries to confirm at once.
    auto edit = [this](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        e->setAlignment(Qt::AlignRight);
        connect(e, &QLineEdit::editingFinished, this, &TFrmAltLista::CalcTotais);
        connect(e, &QLineEdit::returnPressed, this, [this] {
            CalcTotais();
            BtnOKClick();
        });
        return e;
    };
    EdtPrLista = edit("EdtPrLista", m_vPrlista.toDisplay(2));
    EdtPrUnit = edit("EdtPrUnit", m_vPrunit.toDisplay(2));
    EdtQtde = edit("EdtQtde", QString::number(m_vQtde));
    EdtDesc = edit("EdtDesc", shown(m_vDesc));
    LblTotal = new QLabel(this);
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    values->addRow(QString::fromUtf8("Preço de Lista"), EdtPrLista);
    values->addRow(QStringLiteral("Pr Unit"), EdtPrUnit);
    values->addRow(QStringLiteral("Qtde"), EdtQtde);
    values->addRow(QStringLiteral("Desc %"), EdtDesc);
    values->addRow(QStringLiteral("Total:"), LblTotal);
    root->addLayout(values);
    auto* buttons = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    // Both buttons have autoDefault off, so Enter inside a box is handled only by the box's
    // returnPressed handler.
    BtnOK->setAutoDefault(false);
    BtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    BtnCancelar->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    root->addLayout(buttons);
    // OK recalculates first, so a box typed into but not yet left still counts before the checks
    // run.
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        CalcTotais();
        BtnOKClick();
    });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    CalcTotais();
}

// Values are compared as two-decimal display text, so differences below a cent count as unchanged.
void TFrmAltLista::CalcTotais() {
    const Money prlista = MoneyOfText(EdtPrLista->text());
    Money desc;
    Money::parse(EdtDesc->text(), &desc);
    Money prunit = MoneyOfText(EdtPrUnit->text());
    // A changed list price or discount wins over a typed unit price, which gets overwritten. With
    // opening values list 50, unit 45 and 10%, changing the list price to 60 gives a unit price of
    // 60 - 6 = 54.
    if (prlista.toDisplay(2) != m_vPrlista.toDisplay(2) || desc.toDisplay(2) != shown(m_vDesc)) {
        prunit = prlista - prlista * (desc.toDouble() / 100.0);
        EdtPrUnit->setText(prunit.toDisplay(2));
    }
    // Runs whenever the unit price differs from its opening value, whether typed or just derived
    // above. With list 50, typing a unit price of 40 sets the discount to 20.
    if (prunit.toDisplay(2) != m_vPrunit.toDisplay(2)) EdtDesc->setText(shown(discountOf(prlista, prunit)));
    // A quantity that is not a number converts to 0, so the total shows zero.
    LblTotal->setText((prunit * int64_t(EdtQtde->text().trimmed().toInt())).toDisplay(2));
}

void TFrmAltLista::BtnOKClick() {
    const Money prlista = MoneyOfText(EdtPrLista->text()), prunit = MoneyOfText(EdtPrUnit->text());
    const int qtde = EdtQtde->text().trimmed().toInt();
    // A zero quantity, list price or unit price blocks confirmation.
    if (qtde == 0 || prlista == Money() || prunit == Money()) {
        core::showMessage(this, core::MsgIcon::Warning, QString::fromUtf8("Atenção!"), kMsgZerados);
        return;
    }
    if (prunit > prlista) {
        core::showMessage(this, core::MsgIcon::Warning, QString::fromUtf8("Atenção!"), kMsgPrecoMaiorLinha);
        EdtPrUnit->setFocus();
        return;
    }
    // A line whose ST is "I" keeps it. Any other line is marked "A".
    m_line.ST = m_line.ST == u"I" ? m_line.ST : QStringLiteral("A");
    m_line.PRLISTA = prlista;
    m_line.PRUNIT = prunit;
    m_line.QTDE = qtde;
    accept();
}

}  // namespace zc::schools
