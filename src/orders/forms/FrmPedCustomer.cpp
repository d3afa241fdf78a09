// Customer choice on the counter form: the picker, the customer checks and what they fill in.
#include "orders/forms/FrmPed.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/Interaction.h"
#include "core/PartyLookups.h"
#include "core/widgets/Messages.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace zc::orders {

namespace {

// True when op is exactly one character and that character is in codes. An empty or
// multi-character op never matches: with "2OR", "O" matches and "OR" does not.
bool custOpIn(const QString& op, const char* codes) { return op.size() == 1 && QString::fromLatin1(codes).contains(op); }

}  // namespace

// Lets the user pick a customer, writes the code to the header and runs it through SelecionaCli. A
// refusal puts both vCF and the header's CLIFORN back to their earlier values. An accepted pick
// refreshes labels and buttons, and it rebuilds the exam and reservation lists only when the code
// actually changed.
void TFrmPed::BtnCFClick() {
    const QString before = vCF;
    // Without an installed picker the click does nothing.
    if (!dialogs.customerPicker) return;
    CustomerPickRequest req;
    // Event customers are offered only when the base observation code starts with "5" and the
    // operation is 2, O or R. The same flag later decides whether the student button is touched.
    req.eventCustomers = m_settings.baseObs.left(1) == QLatin1String("5") && custOpIn(vOp, "2OR");
    // The consumer placeholder is never passed as the current choice, so for it the picker opens
    // with nothing preselected.
    if (!vCF.isEmpty() && vCF != kConsumidor) req.current = vCF;
    const std::optional<QString> picked = dialogs.customerPicker(req);
    if (!picked) return;
    // Surrounding blanks are removed before the code is compared with kConsumidor: " 123 " becomes
    // "123".
    const QString code = picked->trimmed();
    if (code == kConsumidor && !ConsumerAllowed(vOp)) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Esta operação não pode ser feita ao CONSUMIDOR"));
        return;
    }
    // A refused customer leaves the earlier party and the order as they were.
    const QString previousHeaderParty = m_engine->header().CLIFORN;
    vCF = code;
    m_engine->SetOrderHeaderField(QStringLiteral("CLIFORN"), vCF, QStringLiteral("T"));
    // Only a named customer goes through SelecionaCli in CHECAR mode, which also fills the labels
    // through applyCustomer. The consumer skips the check and its outcome entirely.
    if (vCF != kConsumidor && !SelecionaCli(QStringLiteral("CHECAR"))) {
        vCF = before;
        m_engine->SetOrderHeaderField(QStringLiteral("CLIFORN"), previousHeaderParty, QStringLiteral("T"));
        return;
    }
    if (vCF == kConsumidor) LblCliente->setText(QStringLiteral("CONSUMIDOR"));
    // For event customers the student button opens only when CustomerKind reports "I" for the new
    // code.
    if (req.eventCustomers) BtnAluno->setEnabled(CustomerKind(m_ctx, vCF) == QLatin1String("I"));
    // Save stays enabled if it already was. Otherwise it turns on only when the order has active
    // lines.
    BtnGravar->setEnabled(!m_engine->activeLines().empty() || BtnGravar->isEnabled());
    // Passing whether the code changed lets loadCustomerLists skip all list work when the same
    // customer is picked again.
    loadCustomerLists(vCF != before);
    // On exits (vES "S") the customer's "C" delivery addresses are offered straight away.
    if (m_ctx.session().vES == QLatin1String("S")) SelEntrega(QStringLiteral("C"));
}

// Packs the form state into the shared customer check and returns its verdict. The word "CHECAR"
// sets the check flag and any other word clears it. Only an accepted outcome reaches
// applyCustomer, so a refusal leaves labels, balances and header untouched.
bool TFrmPed::SelecionaCli(const QString& mode) {
    CustomerCheckInput in;
    in.customer = vCF;
    in.vOp = vOp;
    in.modeWord = m_ctx.session().Op;
    in.check = mode == QLatin1String("CHECAR");
    in.aluno = m_engine->header().ALUNO;
    in.orderTotal = m_engine->header().TOTALNF;
    in.examRows = AxExame;
    const CustomerCheckOutcome out = orders::SelecionaCli(m_ctx, *m_ui, m_settings, in);
    if (!out.accepted) return false;
    applyCustomer(out);
    return true;
}

// Copies an accepted check outcome onto the form and header: student and school, balances, exam
// rows, party details, seller, payment defaults, carrier, freight, last sale and the tax fields
// used when issuing. Optional parts change the header only when present or non-empty, so earlier
// values otherwise stay.
void TFrmPed::applyCustomer(const CustomerCheckOutcome& out) {
    if (out.student) {
        LblEntrega->setText(out.student->nome + QStringLiteral(" / ") + out.schoolName + QStringLiteral(" / ") +
                            out.student->serie);
        m_engine->SetOrderHeaderField(QStringLiteral("Instituicao"), out.student->escola, QStringLiteral("T"));
    }
    vSaldo_Aberto = out.saldoAberto;
    vSaldo_Exame = out.saldoExame;
    vCredCliente = out.credCliente;
    // Exam rows are replaced only when the check loaded them; otherwise AxExame keeps what it had.
    if (out.examLoaded) AxExame = out.examShipments;
    // Zero or negative credit and balance blank their labels instead of showing a value.
    LblCredCliente->setText(vCredCliente > Money() ? QStringLiteral("Cred Cliente: ") + vCredCliente.toDisplay() : QString());
    LblSaldo->setText(vSaldo_Aberto > Money() ? QStringLiteral("A Receber: ") + vSaldo_Aberto.toDisplay() : QString());
    if (out.party) {
        const core::Party& p = *out.party;
        LblCliente->setText(p.nome);
        LblEndereco->setText(p.endereco + QStringLiteral("  ") + p.num + QStringLiteral("  ") + p.complemento +
                             QStringLiteral("  ") + p.bairro + QLatin1Char(' ') + p.cep + QLatin1Char(' ') + p.cidade +
                             QLatin1Char(' ') + p.estado);
        LblContato->setText(p.contato + QStringLiteral("  ") + p.telres + QStringLiteral("  ") + p.telcom);
        // A blank CNPJ/CPF leaves the label empty rather than formatting nothing.
        LblCGC->setText(p.cgc.trimmed().isEmpty() ? QString() : core::FormatCnpjCpf(p.cgc));
    } else {
        // Without party data the label shows the bare customer code.
        LblCliente->setText(vCF);
    }
    if (!out.vendedor.isEmpty()) {
        LblVendedor->setText(out.vendedor);
        m_engine->SetOrderHeaderField(QStringLiteral("VENDEDOR"), out.vendedor, QStringLiteral("T"));
    }
    BtnNF->setEnabled(out.nfeAllowed);
    if (out.paymentDefaults) {
        vFPG = out.fpg;
        vParc = out.parc;
        // A payment code missing from the combo leaves the combo where it was, yet vFPG and the
        // header still take the new code.
        const int i = DBFpg->findData(vFPG);
        if (i >= 0) DBFpg->setCurrentIndex(i);
        DBParc->setValue(vParc);
        m_engine->SetOrderHeaderField(QStringLiteral("FPG"), vFPG, QStringLiteral("T"));
        // PARC goes to the header as an integer-typed field ("I"); the other fields go as text
        // ("T").
        m_engine->SetOrderHeaderField(QStringLiteral("PARC"), QString::number(vParc), QStringLiteral("I"));
    }
    if (!out.transp.isEmpty()) m_engine->SetOrderHeaderField(QStringLiteral("TRANSP"), out.transp, QStringLiteral("T"));
    if (!out.fretecta.isEmpty())
        m_engine->SetOrderHeaderField(QStringLiteral("FRETECTA"), out.fretecta, QStringLiteral("T"));
    // An invalid date means no earlier sale, and all three last-sale widgets are hidden.
    const bool sold = out.lastSaleDate.isValid();
    UltVd->setVisible(sold);
    DtUltVd->setVisible(sold);
    VlUltvd->setVisible(sold);
    if (sold) {
        DtUltVd->setText(out.lastSaleDate.toString(QStringLiteral("dd/MM/yy")));
        VlUltvd->setText(out.lastSaleValue.toDisplay());
    }
    // vUF, vFJ and Contribuinte feed the tax context built when a fiscal document is validated.
    vUF = out.vUF;
    vFJ = out.vFJ;
    Contribuinte = out.contribuinte;
}

// Reconciles the lines already on the order with the new customer's exam and reservation rows. It
// also reloads the rows that operations F, 3, 4 and J work from, then redraws the grid and totals.
// It does nothing unless the customer changed.
void TFrmPed::loadCustomerLists(bool changed) {
    if (!changed) return;
    const QString word = m_ctx.session().Op;
    // In event-sale mode the exam matching for 2 and L and the reservation matching for 1, 2, I, E
    // and K are both skipped.
    const bool eventSales = m_mode.word == core::CounterModeWord::VendaCgr;
    std::vector<AuxPed>& lines = m_engine->lines();

    // For a sale (2 or L), each active line is matched against the exam rows by NBOOK. The first
    // match asks whether this is a direct sale.
    if (custOpIn(vOp, "2L") && !eventSales) {
        for (AuxPed& l : lines) {
            if (l.excluded()) continue;
            for (int i = 0; i < AxExame.size(); ++i) {
                core::AxExameRow& ex = AxExame[i];
                if (ex.nbook != l.NBOOK) continue;
                // A yes keeps the line as a plain sale and stops looking at further exam rows for
                // that line.
                if (core::askYesNo(this, QStringLiteral("Atenção!"),
                                   l.NBOOK + QStringLiteral(" - ") + l.TITULO +
                                       QStringLiteral("\rO cliente possui este produto em exame. Esta é uma venda direta?")))
                    break;
                // A sale of goods on exam settles the exam line.
                AuxPed changedLine = l;
                changedLine.OPANT = ex.op;
                changedLine.NREGANT = ex.nreg;
                changedLine.NF_ANT = ex.NF;
                // The title gains the earlier order number when the exam row has no note (NF 0),
                // and the note number otherwise, cut to 75 characters. For example, "ABC" with NF
                // 0 and NPED 12 becomes "ABC Ped 12".
                changedLine.TITULO = (l.TITULO + (ex.NF == 0 ? QStringLiteral(" Ped ") + QString::number(ex.NPED)
                                                             : QStringLiteral(" NF ") + QString::number(ex.NF)))
                                         .left(75);
                // The index comes from the line's position in the engine's vector.
                m_engine->ChangeItem(int(&l - lines.data()), changedLine);
                // A partial settlement leaves the rest on exam: an exam quantity of 5 against a
                // line of 2 leaves 3. An equal or smaller exam quantity removes the row.
                if (ex.qtde > l.QTDE) ex.qtde -= l.QTDE;
                else AxExame.removeAt(i);
                break;
            }
        }
        // The consignment button stays usable while exam rows remain.
        BtnCsg->setEnabled(!AxExame.isEmpty());
    } else if (vOp == QLatin1String("1")) {
        for (const AuxPed* l : m_engine->activeLines())
            for (const auto& ex : AxExame)
                if (ex.nbook == l->NBOOK) {
                    core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                                      l->NBOOK + QStringLiteral(" - ") + l->TITULO +
                                          QStringLiteral("\rO cliente possui este produto em exame"));
                    break;
                }
    } else if (vOp == QLatin1String("F")) {
        // Operation F reloads this customer's open shipments. Finding none disables the return
        // button and warns.
        AxExame = core::PreencheAxExame(m_ctx, CustomerEarlierDocuments(m_ctx, vCF, vOp), word);
        BtnDev->setEnabled(!AxExame.isEmpty());
        if (AxExame.isEmpty())
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                              QStringLiteral("Não existe envio em aberto para este evento"));
    }

    // For these operations, each active line takes at most one reserved row, which is then dropped
    // so it cannot link a second line.
    if (custOpIn(vOp, "12IEK") && !eventSales) {
        AxReserva = core::FillAxReserva(m_ctx, CustomerReservedDocuments(m_ctx, vCF), vOp, m_ui.get());
        for (AuxPed& l : lines) {
            if (l.excluded()) continue;
            for (int i = 0; i < AxReserva.size(); ++i) {
                if (AxReserva[i].nbook != l.NBOOK) continue;
                core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"),
                                  QStringLiteral("O produto ") + l.NBOOK + QStringLiteral(" está reservado para este cliente"));
                AuxPed linked = l;
                linked.OPANT = AxReserva[i].op;
                linked.NREGANT = AxReserva[i].nreg;
                m_engine->ChangeItem(int(&l - lines.data()), linked);
                AxReserva.removeAt(i);
                break;
            }
        }
        // The reserve button stays enabled only while unlinked reserved rows remain.
        BtnRes->setEnabled(!AxReserva.isEmpty());
    }

    // Returns (3 and 4) rebuild the exam rows from the customer's earlier documents. When none
    // exist, the return button is disabled and the user is warned.
    if (vOp == QLatin1String("3") || vOp == QLatin1String("4")) {
        AxExame = core::PreencheAxExame(m_ctx, CustomerEarlierDocuments(m_ctx, vCF, vOp), word);
        BtnDev->setEnabled(!AxExame.isEmpty());
        if (AxExame.isEmpty())
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                              QStringLiteral("Não existem vendas/exames para este cliente"));
    } else if (vOp == QLatin1String("J")) {
        const QList<core::ExamHeader> sales = CustomerEarlierDocuments(m_ctx, vCF, vOp);
        AxExame = core::PreencheAxExame(m_ctx, sales, word);
        BtnDev->setEnabled(!AxExame.isEmpty());
        // For J, the seller of the first earlier sale returned is copied into the header.
        if (!AxExame.isEmpty())
            m_engine->SetOrderHeaderField(QStringLiteral("VENDEDOR"), sales.first().vendedor, QStringLiteral("T"));
        else
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                              QStringLiteral("Não existem vendas com entrega futura para este cliente"));
    }
    // The grid and totals are redrawn even when no list changed the lines.
    refreshGrid();
    MostraTotais();
}

// Offers the party's delivery addresses of the given type. A single address is taken without
// asking and several go to the picker. No address, a missing picker or a cancel leaves the label
// and header as they were. The header stores the chosen address's nreg as an integer field.
void TFrmPed::SelEntrega(const QString& type) {
    const QList<core::Delivery> addresses = PartyDeliveries(m_ctx, vCF, type);
    if (addresses.isEmpty()) return;
    std::optional<core::Delivery> taken;
    if (addresses.size() == 1) taken = addresses.first();
    else if (dialogs.deliveryPicker) taken = dialogs.deliveryPicker(addresses);
    if (!taken) return;
    LblEntrega->setText(taken->ende + QLatin1Char(' ') + taken->nume + QLatin1Char(' ') + taken->comple + QLatin1Char(' ') +
                        taken->cepe + QLatin1Char(' ') + taken->cide + QLatin1Char(' ') + taken->ufe);
    m_engine->SetOrderHeaderField(QStringLiteral("Entrega"), QString::number(taken->nreg), QStringLiteral("I"));
}

// Lets the user choose one of the customer's students; it needs a named customer with at least one
// student. The picker is seeded with the first returned student's school and that school's name. A
// pick sets Aluno and Instituicao in the header and enables save.
void TFrmPed::BtnAlunoClick() {
    if (vCF.isEmpty() || vCF == kConsumidor) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione um cliente pra continuar"));
        return;
    }
    const QList<core::Student> students = CustomerStudents(m_ctx, vCF);
    if (students.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"),
                          QStringLiteral("Selecione/Cadastre um aluno pra continuar"));
        return;
    }
    db::Connection& db = m_ctx.db();
    if (!dialogs.studentPicker) return;
    const std::optional<core::Student> picked = dialogs.studentPicker(
        vCF, students.first().escola, LblCliente->text(), core::CustomerName(db, students.first().escola));
    if (!picked) return;
    const core::Student st = *picked;
    LblEntrega->setText(st.nome + QStringLiteral(" / ") + core::CustomerName(db, st.escola) + QStringLiteral(" / ") + st.serie);
    m_engine->SetOrderHeaderField(QStringLiteral("Aluno"), QString::number(st.nreg), QStringLiteral("I"));
    m_engine->SetOrderHeaderField(QStringLiteral("Instituicao"), st.escola, QStringLiteral("T"));
    BtnGravar->setEnabled(true);
}

// Appends the order's student to vOBSNF, joined by "; " when observations already exist, so "X"
// becomes "X; ALUNO: name / school / grade". Operations R and O, or no student found for the
// header's ALUNO, leave it unchanged.
void TFrmPed::IncluiObsAluno() {
    if (vOp == QLatin1String("R") || vOp == QLatin1String("O")) return;
    const auto st = core::OpenStudent(m_ctx.db(), vCF, m_engine->header().ALUNO);
    if (!st) return;
    const QString line = QStringLiteral("ALUNO: ") + st->nome + QStringLiteral(" / ") +
                         core::CustomerName(m_ctx.db(), st->escola) + QStringLiteral(" / ") + st->serie;
    vOBSNF = vOBSNF.isEmpty() ? line : vOBSNF + QStringLiteral("; ") + line;
}

// Opens the seller picker, preloaded with the shown seller when its label is visible. A pick sets
// VENDEDOR and enables save. A missing picker or a cancel returns false and changes nothing.
bool TFrmPed::SelVendedor() {
    if (!dialogs.sellerPicker) return false;
    const std::optional<QString> picked = dialogs.sellerPicker(LblVendedor->isVisible() ? LblVendedor->text() : QString());
    if (!picked) return false;
    m_engine->SetOrderHeaderField(QStringLiteral("VENDEDOR"), *picked, QStringLiteral("T"));
    LblVendedor->setText(*picked);
    BtnGravar->setEnabled(true);
    return true;
}

}  // namespace zc::orders
