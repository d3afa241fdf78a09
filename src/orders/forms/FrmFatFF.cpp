/*
 * Collects how a purchase is paid in two steps inside one dialog. Configura seeds the method, the
 * instalment count and the first due date from the supplier's payment method and condition.
 * BtnOKClick checks page 1, and splitInstalments turns TotalNF into m_rows. With two or more rows,
 * showReview puts them on the grid page, and a second OK goes through readReview, which writes the
 * edited dates and values back into m_rows and accepts only when they still add up to the total.
 * Configura must run before OK, since it sets TotalNF and the condition that the split reads.
 */
#include "orders/forms/FrmFatFF.h"

#include "core/AppContext.h"
#include "core/Calendar.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Messages.h"
#include "platform/db/Query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

namespace zc::orders {

namespace {

const QString kFatFFCaption = QStringLiteral("Finalização da Compra");
const QString kFatFFPastDue = QStringLiteral("A data de vencimento não pode ser menor que hoje");

}  // namespace

TFrmFatFF::TFrmFatFF(core::AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("FrmFatFF"));
    setWindowTitle(kFatFFCaption);
    DBFpg = new QComboBox(this);
    DBFpg->setObjectName(QStringLiteral("DBFpg"));
    DBConta = new QComboBox(this);
    DBConta->setObjectName(QStringLiteral("DBConta"));
    DBParc = new QSpinBox(this);
    DBParc->setObjectName(QStringLiteral("DBParc"));
    DBParc->setRange(1, 99);
    EdtVencto = new core::DateEdit(this);
    EdtVencto->setObjectName(QStringLiteral("EdtVencto"));
    LblValor = new QLabel(this);
    LblValor->setObjectName(QStringLiteral("LblValor"));
    Grid = new QTableWidget(0, 3, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
    Grid->verticalHeader()->hide();
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));

    // Method items show the name and carry the trimmed code as item data, which fpg() returns;
    // account items carry only the code as data, with the bank number and name in the text alone.
    db::Connection& db = ctx.db();
    db::Query methods(db, QStringLiteral("SELECT codigo, nome FROM fpg WHERE dc = 'D' AND ativo = 1 ORDER BY nome"));
    methods.exec();
    while (methods.next())
        DBFpg->addItem(methods.str(QStringLiteral("nome")).trimmed(), methods.str(QStringLiteral("codigo")).trimmed());
    db::Query accounts(db, QStringLiteral("SELECT codigo, numbco, nome FROM conta ORDER BY codigo"));
    accounts.exec();
    while (accounts.next()) {
        const QString code = accounts.str(QStringLiteral("codigo")).trimmed();
        DBConta->addItem(code + QStringLiteral(" - ") + accounts.str(QStringLiteral("numbco")).trimmed() + QStringLiteral(" - ") +
                             accounts.str(QStringLiteral("nome")).trimmed(),
                         code);
    }
    // No method is selected until Configura picks one, so an earlier OK stops at the method
    // warning. The account starts on code "99"; when no such account exists, findData gives -1,
    // the combo shows nothing and OK asks for an account.
    DBFpg->setCurrentIndex(-1);
    DBConta->setCurrentIndex(DBConta->findData(QStringLiteral("99")));

    auto* page1 = new QWidget(this);
    auto* form = new QFormLayout(page1);
    form->addRow(QStringLiteral("Tipo Pagto"), DBFpg);
    form->addRow(QStringLiteral("Conta Corrente:"), DBConta);
    form->addRow(QStringLiteral("Qtde Parc"), DBParc);
    form->addRow(QStringLiteral("Vencimento:"), EdtVencto);
    Pages = new QStackedWidget(this);
    Pages->addWidget(page1);
    Pages->addWidget(Grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancelar);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(LblValor);
    lay->addWidget(Pages);
    lay->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmFatFF::BtnOKClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    DBFpg->setFocus();
}

QString TFrmFatFF::fpg() const { return DBFpg->currentData().toString(); }

void TFrmFatFF::Configura(const QDate& dtEmissao, Money totalNF, const QString& fpg, const QString& condPg) {
    vDtEmissao = dtEmissao;
    TotalNF = totalNF;
    m_condPg = condPg.trimmed();
    m_rows.clear();
    // An empty supplier method falls back to "BL"; a code that is not in the combo leaves no
    // method selected.
    DBFpg->setCurrentIndex(DBFpg->findData(fpg.trimmed().isEmpty() ? QStringLiteral("BL") : fpg.trimmed()));
    const QChar first = m_condPg.isEmpty() ? QChar() : m_condPg.front();
    const QDate today = m_ctx.clock().pegaData();
    EdtVencto->setReferenceDate(today);
    // Only a leading digit from 1 to 9 counts as an instalment count: a condition starting with
    // "3" gives 3 instalments, and the first due date is the condition's first instalment,
    // reckoned from the issue date. A leading "0", a letter or an empty condition give one
    // instalment due today.
    if (first.isDigit() && first > QLatin1Char('0')) {
        DBParc->setValue(first.digitValue());
        QDate due = today;
        try {
            // Reads the method just selected, so this call must follow the setCurrentIndex above.
            due = core::DueDateForInstallment(m_ctx.db(), m_condPg, this->fpg(), 1, dtEmissao);
        } catch (const std::invalid_argument&) {
            // A condition without its days falls back to a single date today.
        }
        EdtVencto->setDate(due);
    } else {
        DBParc->setValue(1);
        EdtVencto->setDate(today);
    }
    LblValor->setText(QStringLiteral("Valor: ") + totalNF.toDisplay());
}

// Builds one row per instalment, numbered from 1 in COMPL, each with the selected method and
// account; the first row takes the date in EdtVencto.
void TFrmFatFF::splitInstalments() {
    const int n = DBParc->value();
    const QString method = fpg();
    const QString account = DBConta->currentData().toString();
    // Each instalment cut (not rounded) to the cent; what is left over goes to the first.
    const Money each = Money::fromDouble(std::trunc(TotalNF.toDouble() / n * 100.0 + 1e-9) / 100.0);
    // The condition's own dates apply only while the count still equals its leading digit. If the
    // user changed the count, or a date can't be computed, each later date is 30 days after the
    // one before.
    const bool conditionDates = !m_condPg.isEmpty() && m_condPg.front().digitValue() == n;
    m_rows.clear();
    QDate date = EdtVencto->date();
    for (int k = 1; k <= n; ++k) {
        if (k > 1) {
            QDate next = date.addDays(30);
            if (conditionDates) {
                try {
                    next = core::DueDateForInstallment(m_ctx.db(), m_condPg, method, k, vDtEmissao);
                } catch (const std::invalid_argument&) {
                }
            }
            date = next;
        }
        core::AxPgtoRow r;
        r.TIPO = method;
        r.DATA = date;
        r.VALOR = each;
        r.CONTA = account;
        r.COMPL = QString::number(k);
        m_rows.append(r);
    }
    Money sum;
    for (const core::AxPgtoRow& r : m_rows) sum += r.VALOR;
    // Whatever the cut left over, such as the 0,01 above, goes to the first instalment, so the
    // rows always add up to TotalNF.
    if (sum != TotalNF) m_rows.first().VALOR += TotalNF - sum;
}

// Fills the grid from m_rows. The method column is read-only; the date (dd/MM/yyyy) and value
// cells can be edited, and readReview reads them back.
void TFrmFatFF::showReview() {
    Grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        auto* tipo = new QTableWidgetItem(m_rows[i].TIPO);
        tipo->setFlags(tipo->flags() & ~Qt::ItemIsEditable);
        Grid->setItem(i, 0, tipo);
        Grid->setItem(i, 1, new QTableWidgetItem(m_rows[i].DATA.toString(QStringLiteral("dd/MM/yyyy"))));
        Grid->setItem(i, 2, new QTableWidgetItem(m_rows[i].VALOR.toDisplay()));
    }
    Pages->setCurrentWidget(Grid);
}

// Checks the rows in order and stops at the first bad one with a message: a date or value that
// can't be parsed, or a date before today. The rows checked up to that point are already written
// into m_rows. A total that no longer matches returns false with no message.
bool TFrmFatFF::readReview() {
    const QDate today = m_ctx.clock().pegaData();
    Money sum;
    for (int i = 0; i < m_rows.size(); ++i) {
        // Relies on the grid still having one row per m_rows entry, as showReview left it.
        const QDate d = QDate::fromString(Grid->item(i, 1)->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
        Money v;
        if (!d.isValid() || !Money::parse(Grid->item(i, 2)->text(), &v)) {
            core::showMessage(this, core::MsgIcon::Warning, kFatFFCaption, QStringLiteral("Data ou valor inválido na parcela ") + QString::number(i + 1));
            return false;
        }
        if (d < today) {
            core::showMessage(this, core::MsgIcon::Warning, kFatFFCaption, kFatFFPastDue);
            return false;
        }
        m_rows[i].DATA = d;
        m_rows[i].VALOR = v;
        sum += v;
    }
    // Amounts that no longer add up to the total keep the review open.
    return sum == TotalNF;
}

// The first OK checks page 1 and splits the total; while the grid page is shown, OK only reads the
// grid back.
void TFrmFatFF::BtnOKClick() {
    if (Pages->currentWidget() == Grid) {
        if (readReview()) accept();
        return;
    }
    if (fpg().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kFatFFCaption, QStringLiteral("Selecione tipo de pagamento antes de continuar"));
        DBFpg->setFocus();
        return;
    }
    if (DBConta->currentData().toString().isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, kFatFFCaption, QStringLiteral("Selecione a Conta corrente antes de continuar"));
        DBConta->setFocus();
        return;
    }
    // An invalid first due date, or one before today, is refused with the same message the review
    // uses.
    if (!EdtVencto->isValid() || EdtVencto->date() < m_ctx.clock().pegaData()) {
        core::showMessage(this, core::MsgIcon::Warning, kFatFFCaption, kFatFFPastDue);
        EdtVencto->setFocus();
        return;
    }
    splitInstalments();
    // A single instalment needs no review and closes the dialog at once.
    if (m_rows.size() < 2) {
        accept();
        return;
    }
    showReview();
}

}  // namespace zc::orders
