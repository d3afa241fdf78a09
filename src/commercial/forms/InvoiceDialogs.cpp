/*
 * Three prompt dialogs on TFrmPerg for the invoice screen: one changes a single line's list price,
 * discount, unit price and quantity, one sets a general discount as a percentage or an amount, and
 * one edits the carrier, freight, other costs and packing data. Each fills its controls from the
 * values it is given, lays them out in content() and wires the base class's BtnOK to close the
 * dialog; the caller reads the results after exec returns Accepted.
 */
#include "commercial/forms/InvoiceDialogs.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/MoneyEdit.h"
#include "core/widgets/QuantityEdit.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace zc::commercial {

// m_line starts as a copy of the given line and is overwritten only when OK is pressed.
TFrmAltPInv::TFrmAltPInv(core::AppContext& ctx, const InvoiceLine& line, QWidget* parent) : core::TFrmPerg(ctx, parent), m_line(line) {
    setObjectName(QStringLiteral("FrmAltPInv"));
    setWindowTitle(QStringLiteral("Alteração"));
    auto* f = new QFormLayout(content());
    LblCodigo = new QLabel(line.NBOOK, content());
    LblTitulo = new QLabel(line.TITULO, content());
    DBPrLista = new core::MoneyEdit(content());
    DBPrLista->setObjectName(QStringLiteral("DBPrLista"));
    DBPrUnit = new core::MoneyEdit(content());
    DBPrUnit->setObjectName(QStringLiteral("DBPrUnit"));
    DBDesc = new core::MoneyEdit(content());
    DBDesc->setObjectName(QStringLiteral("DBDesc"));
    DBQtde = new core::QuantityEdit(content());
    DBQtde->setObjectName(QStringLiteral("DBQtde"));
    LblTotal = new QLabel(content());
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    f->addRow(QStringLiteral("Código:"), LblCodigo);
    f->addRow(QStringLiteral("Título:"), LblTitulo);
    f->addRow(QStringLiteral("Pr Lista:"), DBPrLista);
    f->addRow(QStringLiteral("Desc%:"), DBDesc);
    f->addRow(QStringLiteral("Pr Unitário:"), DBPrUnit);
    f->addRow(QStringLiteral("Qtde:"), DBQtde);
    f->addRow(QStringLiteral("Total:"), LblTotal);
    DBPrLista->setValue(line.PRLISTA);
    DBPrUnit->setValue(line.PRUNIT);
    DBDesc->setValue(Money::fromDouble(line.DESCONTO));
    DBQtde->setValue(line.QTDE);
    LblTotal->setText(line.VALOR.toDisplay(2));
    // Changing the list price or the discount sets the unit price; changing the unit price or the
    // quantity sets the discount from list and unit price.
    connect(DBPrLista, &core::MoneyEdit::valueChanged, this, [this] { recalc(true); });
    connect(DBDesc, &core::MoneyEdit::valueChanged, this, [this] { recalc(true); });
    connect(DBPrUnit, &core::MoneyEdit::valueChanged, this, [this] { recalc(false); });
    connect(DBQtde, &core::QuantityEdit::valueChanged, this, [this] { recalc(false); });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmAltPInv::BtnOKClick);
}

void TFrmAltPInv::recalc(bool fromDiscount) {
    // Signals of the two derived editors are blocked so that each update does not start the
    // opposite recalculation.
    const QSignalBlocker b1(DBPrUnit), b2(DBDesc);
    // Unit price is list price less the percentage, e.g. 50 at 10 gives 45.
    if (fromDiscount) DBPrUnit->setValue(DBPrLista->value() * (1.0 - DBDesc->value().toDouble() / 100.0));
    else DBDesc->setValue(Money::fromDouble(LineDiscount(DBPrLista->value(), DBPrUnit->value())));
    // The line total uses the quantity as a whole number.
    LblTotal->setText(LineValue(int(DBQtde->value()), DBPrUnit->value()).toDisplay(2));
}

void TFrmAltPInv::BtnOKClick() {
    // Discount and value are derived again from list price, unit price and quantity, whatever the
    // last edit was.
    m_line.PRLISTA = DBPrLista->value();
    m_line.PRUNIT = DBPrUnit->value();
    m_line.QTDE = int(DBQtde->value());   // the fraction is dropped
    m_line.DESCONTO = LineDiscount(m_line.PRLISTA, m_line.PRUNIT);
    m_line.VALOR = LineValue(m_line.QTDE, m_line.PRUNIT);
    m_line.ST = QStringLiteral("A");
    accept();
}

TFrmDescInv::TFrmDescInv(core::AppContext& ctx, Money totalLista, Money total, QWidget* parent)
    : core::TFrmPerg(ctx, parent), m_totalLista(totalLista) {
    setObjectName(QStringLiteral("FrmDescInv"));
    setWindowTitle(QStringLiteral("Desconto Geral"));
    auto* f = new QFormLayout(content());
    LblTotalLista = new QLabel(totalLista.toDisplay(2), content());
    DescPerc = new core::MoneyEdit(content());
    DescPerc->setObjectName(QStringLiteral("DescPerc"));
    DescVl = new core::MoneyEdit(content());
    DescVl->setObjectName(QStringLiteral("DescVl"));
    LblTotal = new QLabel(total.toDisplay(2), content());
    LblTotal->setObjectName(QStringLiteral("LblTotal"));
    f->addRow(QStringLiteral("Total:"), LblTotalLista);
    f->addRow(QStringLiteral("Desconto %:"), DescPerc);
    f->addRow(QStringLiteral("Desconto $:"), DescVl);
    f->addRow(QStringLiteral("Total c/ Desconto:"), LblTotal);
    // Starts from the discount already in the invoice; the amount is list total minus current
    // total, e.g. 100 and 90 give 10.
    DescPerc->setValue(Money::fromDouble((1.0 - total.ratio(totalLista)) * 100.0));
    DescVl->setValue(totalLista - total);
    // A percentage sets the amount as list total times percentage over 100, e.g. 200 at 5 gives
    // 10; the amount editor's signals are blocked to avoid a loop.
    connect(DescPerc, &core::MoneyEdit::valueChanged, this, [this](Money perc) {
        const QSignalBlocker b(DescVl);
        DescVl->setValue(m_totalLista * (perc.toDouble() / 100.0));
        LblTotal->setText((m_totalLista - DescVl->value()).toDisplay(2));
    });
    // An amount sets the percentage, with the percentage editor blocked the same way; the label
    // shows list total minus the amount.
    connect(DescVl, &core::MoneyEdit::valueChanged, this, [this](Money vl) {
        const QSignalBlocker b(DescPerc);
        DescPerc->setValue(Money::fromDouble(vl.ratio(m_totalLista) * 100.0));
        LblTotal->setText((m_totalLista - vl).toDisplay(2));
    });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

double TFrmDescInv::percentage() const { return DescPerc->value().toDouble(); }
Money TFrmDescInv::amount() const { return DescVl->value(); }

TFrmCompInv::TFrmCompInv(core::AppContext& ctx, const InvoiceComplement& c, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmCompInv"));
    setWindowTitle(QStringLiteral("Complemento da Invoice"));
    auto* f = new QFormLayout(content());
    DBTransp = new core::CodeTableLookup(ctx.db(), QStringLiteral("transp"), QStringLiteral("Transportadoras"), content(), 5);
    DBTransp->setObjectName(QStringLiteral("DBTransp"));
    DBTransp->searchButton()->setText(QStringLiteral("&T"));
    EdtFrete = new core::MoneyEdit(content());
    EdtFrete->setObjectName(QStringLiteral("EdtFrete"));
    EdtOutros = new core::MoneyEdit(content());
    EdtOutros->setObjectName(QStringLiteral("EdtOutros"));
    // Builds a named editor with the given starting text and maximum length.
    auto text = [this](const char* name, const QString& value, int max) {
        auto* e = new QLineEdit(value, content());
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(max);
        return e;
    };
    EdtPesoLiq = text("EdtPesoLiq", c.pesoliq, 10);
    EdtQtde = text("EdtQtde", QString::number(c.qtcompl), 6);
    // The quantity accepts 0 to 999999 only.
    EdtQtde->setValidator(new QIntValidator(0, 999999, EdtQtde));
    EdtEspecie = text("EdtEspecie", c.especie, 10);
    EdtPeso = text("EdtPeso", c.peso, 10);
    f->addRow(QStringLiteral("Transportadora:"), DBTransp);
    f->addRow(QStringLiteral("Valor Frete:"), EdtFrete);
    f->addRow(QStringLiteral("Desp Acessórias:"), EdtOutros);
    f->addRow(QStringLiteral("Peso Líquido:"), EdtPesoLiq);
    f->addRow(QStringLiteral("Qtde:"), EdtQtde);
    f->addRow(QStringLiteral("Espécie:"), EdtEspecie);
    f->addRow(QStringLiteral("Peso Bruto:"), EdtPeso);
    DBTransp->setCode(c.transp);
    EdtFrete->setValue(c.frete);
    EdtOutros->setValue(c.outros);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

InvoiceComplement TFrmCompInv::complement() const {
    InvoiceComplement c;
    c.transp = DBTransp->code();
    c.frete = EdtFrete->value();
    c.outros = EdtOutros->value();
    c.pesoliq = EdtPesoLiq->text().trimmed();
    // Empty or unreadable text gives 0.
    c.qtcompl = EdtQtde->text().toInt();
    c.especie = EdtEspecie->text().trimmed();
    c.peso = EdtPeso->text().trimmed();
    return c;
}

}  // namespace zc::commercial
