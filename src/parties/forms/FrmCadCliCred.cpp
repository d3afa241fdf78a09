/*
 * Credit-customer register dialog driven by the CPF/CNPJ field. Leaving that field validates the
 * document and opens the matching customer for change, or a blank record for inclusion.
 * AlteraCliente or IncluiCliente fill the fields, including the first student sub-record, and
 * Confirmar gathers them into a CreditCustomerInput, checks it and saves it. The members
 * m_editing, m_code, m_studentNreg and m_lastDoc carry state between these steps. After a save the
 * dialog either closes, when its tag property is 2, or clears itself for the next document.
 */
#include "parties/forms/FrmCadCliCred.h"

#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "core/forms/FrmStatus.h"
#include "core/widgets/DateEdit.h"
#include "core/widgets/Lookups.h"
#include "core/widgets/Messages.h"
#include "parties/CreditCustomer.h"
#include "parties/CustomerRegister.h"
#include "parties/PostalCodeLookup.h"
#include "parties/SubRecords.h"
#include "parties/forms/FormParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zc::parties {


TFrmCadCliCred::TFrmCadCliCred(core::AppContext& ctx, QWidget* parent) : core::TFrmPerg(ctx, parent) {
    setObjectName(QStringLiteral("FrmCadCliCred"));
    setWindowTitle(QStringLiteral("Cadastro de Cliente Crediarista"));
    QWidget* c = content();
    LblTitulo = new QLabel(c);
    EdtDoc = new QLineEdit(c);
    EdtDoc->setObjectName(QStringLiteral("EdtDoc"));
    EdtDoc->setMaxLength(11);
    DBNome = CapsEdit(c, 37);
    DBInscr = CapsEdit(c, 18);
    DBDtNasc = new core::DateEdit(c);
    DBCep = new QLineEdit(c);
    DBCep->setMaxLength(9);
    BtnCEP = new QToolButton(c);
    BtnCEP->setText(QStringLiteral("&C"));
    DBEndereco = CapsEdit(c, 37);
    DBNum = CapsEdit(c, 10);
    DBComplemento = CapsEdit(c, 100);
    DBBairro = CapsEdit(c, 12);
    // Cities depend on the chosen state. CbCidade is editable so that a city missing from the list
    // can still be typed.
    CbEstado = StateCombo(c);
    CbCidade = new QComboBox(c);
    CbCidade->setEditable(true);
    CbCidade->setMinimumWidth(220);
    DBTelRes = new QLineEdit(c);
    DBTelRes->setMaxLength(15);
    DBTelCom = new QLineEdit(c);
    DBTelCom->setMaxLength(15);
    DBCelular = new QLineEdit(c);
    DBCelular->setMaxLength(15);
    DBEmail = CapsEdit(c, 50, true);
    LkEspec = new core::CodeTableLookup(ctx.db(), QStringLiteral("espec"), QStringLiteral("Cadastro de Especialidades"), c);
    MemoObs = new QPlainTextEdit(c);
    MemoObs->setMaximumHeight(60);
    EdtAlunoNome = CapsEdit(c, 37);
    EdtAlunoCelular = new QLineEdit(c);
    EdtAlunoCelular->setMaxLength(20);
    EdtAlunoCpf = new QLineEdit(c);
    EdtAlunoCpf->setMaxLength(14);
    EdtAlunoEmail = CapsEdit(c, 60, true);

    auto* form = new QFormLayout;
    form->addRow(LblTitulo);
    form->addRow(QStringLiteral("CPF/CNPJ:"), EdtDoc);
    form->addRow(QStringLiteral("Nome"), DBNome);
    form->addRow(QStringLiteral("RG/IE"), DBInscr);
    form->addRow(QStringLiteral("Dt Nasc"), DBDtNasc);
    auto* cep = new QHBoxLayout;
    cep->addWidget(DBCep);
    cep->addWidget(BtnCEP);
    cep->addStretch();
    form->addRow(QStringLiteral("CEP"), cep);
    form->addRow(QStringLiteral("Endereço"), DBEndereco);
    form->addRow(QStringLiteral("Número"), DBNum);
    form->addRow(QStringLiteral("Complemento"), DBComplemento);
    form->addRow(QStringLiteral("Bairro"), DBBairro);
    auto* place = new QHBoxLayout;
    place->addWidget(CbEstado);
    place->addWidget(CbCidade, 1);
    form->addRow(QStringLiteral("UF/Cidade"), place);
    form->addRow(QStringLiteral("WhatsApp"), DBTelRes);
    form->addRow(QStringLiteral("Comercial"), DBTelCom);
    form->addRow(QStringLiteral("Celular"), DBCelular);
    form->addRow(QStringLiteral("E-mail"), DBEmail);
    form->addRow(QStringLiteral("Especialidade"), LkEspec);
    form->addRow(QStringLiteral("Observação"), MemoObs);
    auto* aluno = new QGroupBox(QStringLiteral("Aluno"), c);
    auto* al = new QFormLayout(aluno);
    al->addRow(QStringLiteral("Nome"), EdtAlunoNome);
    al->addRow(QStringLiteral("Celular"), EdtAlunoCelular);
    al->addRow(QStringLiteral("CPF"), EdtAlunoCpf);
    al->addRow(QStringLiteral("E-mail"), EdtAlunoEmail);
    form->addRow(aluno);
    auto* lay = new QVBoxLayout(c);
    lay->addLayout(form);

    connect(EdtDoc, &QLineEdit::editingFinished, this, &TFrmCadCliCred::PesquisaDocumento);
    connect(BtnCEP, &QToolButton::clicked, this, &TFrmCadCliCred::BtnCEPClick);
    // activated fires only on a user choice, so setCurrentIndex calls elsewhere do not reload
    // cities; those paths call loadCities themselves.
    connect(CbEstado, &QComboBox::activated, this, [this](int) { loadCities(CbEstado->currentText(), 0, QString()); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { Confirmar(); });
    // Drops any connection already on BtnCancelar, so a click reaches only Cancelar, which asks
    // before rejecting.
    disconnect(BtnCancelar, nullptr, nullptr, nullptr);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmCadCliCred::Cancelar);
    // The dialog starts with no record open and m_editing false, so OK does nothing until a
    // document has been searched.
    clearFields();
}

TFrmCadCliCred::~TFrmCadCliCred() = default;

// Resets the fields and the per-record state but not EdtDoc, LblTitulo or m_lastDoc; callers
// handle those.
void TFrmCadCliCred::clearFields() {
    for (QLineEdit* e : {DBNome, DBInscr, DBEndereco, DBNum, DBComplemento, DBBairro, DBCep, DBTelRes, DBTelCom, DBCelular, DBEmail,
                         EdtAlunoNome, EdtAlunoCelular, EdtAlunoCpf, EdtAlunoEmail})
        e->clear();
    DBDtNasc->clear();
    MemoObs->clear();
    LkEspec->clear();
    CbEstado->setCurrentIndex(0);
    CbCidade->clear();
    // An empty m_code marks an inclusion for Confirmar, and m_studentNreg stays 0 until a stored
    // student is loaded.
    m_code.clear();
    m_studentNreg = 0;
    m_editing = false;
}

void TFrmCadCliCred::loadCities(const QString& uf, int codmun, const QString& city) {
    // A false result means a given city is not in the state's list. The message is only
    // informational, and the typed city stays.
    if (!FillCities(CbCidade, m_ctx.db(), uf, codmun, city))
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), CityNotFoundMessage(city));
}

void TFrmCadCliCred::IncluiCliente() {
    const QString doc = EdtDoc->text();
    clearFields();
    EdtDoc->setText(doc);
    LblTitulo->setText(QStringLiteral("Inclusão de Cliente"));
    // New records start in the company's default state and city.
    const CompanyPlace p = CompanyDefaultPlace(m_ctx);
    // findText returns -1 for an unknown state, and qMax turns that into 0, the empty item.
    CbEstado->setCurrentIndex(qMax(0, CbEstado->findText(p.estado)));
    loadCities(p.estado, p.codmun, p.cidade);
    m_editing = true;
}

void TFrmCadCliCred::AlteraCliente(const QString& code) {
    // A code that is not found leaves the form as it was, m_editing included.
    const auto party = core::OpenCustomerByCode(m_ctx.db(), QStringLiteral("C"), code);
    if (!party) return;
    clearFields();
    // m_code is set after clearFields, which would otherwise empty it.
    m_code = party->codigo.trimmed();
    LblTitulo->setText(QStringLiteral("Alteração de Cliente"));
    DBNome->setText(party->nome);
    DBInscr->setText(party->inscr);
    DBDtNasc->setDate(party->dtnasc);
    DBEndereco->setText(party->endereco);
    DBNum->setText(party->num);
    DBComplemento->setText(party->complemento);
    DBBairro->setText(party->bairro);
    DBCep->setText(party->cep);
    DBTelRes->setText(party->telres);
    DBTelCom->setText(party->telcom);
    DBCelular->setText(party->celular);
    DBEmail->setText(party->email);
    LkEspec->setCode(party->subj1);
    MemoObs->setPlainText(party->obs);
    CbEstado->setCurrentIndex(qMax(0, CbEstado->findText(party->estado.trimmed())));
    loadCities(party->estado.trimmed(), party->codmun, party->cidade.trimmed());
    // Only the first listed student is shown and edited. Its nreg is kept so Confirmar sends it
    // back with the student.
    const QList<QVariantMap> students = SubRecordStore(m_ctx, SubKind::Alunos).list(m_code);
    if (!students.isEmpty()) {
        const QVariantMap& s = students.first();
        m_studentNreg = s.value(QStringLiteral("nreg")).toInt();
        EdtAlunoNome->setText(s.value(QStringLiteral("nome")).toString().trimmed());
        EdtAlunoCelular->setText(s.value(QStringLiteral("celular")).toString().trimmed());
        EdtAlunoCpf->setText(s.value(QStringLiteral("cpf")).toString().trimmed());
        EdtAlunoEmail->setText(s.value(QStringLiteral("email")).toString().trimmed());
    }
    m_editing = true;
}

void TFrmCadCliCred::PesquisaDocumento() {
    // Punctuation is ignored; only the digits are checked.
    const QString d = core::DigitsOnly(EdtDoc->text());
    if (d.isEmpty()) {
        // Leaving the field to press Cancelar does not prompt for the CPF.
        if (!BtnCancelar->hasFocus()) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Digite o CPF para continuar"));
            EdtDoc->setFocus();
        }
        return;
    }
    // editingFinished fires on every focus loss. Without this check, a repeat would reload the
    // record through clearFields and wipe edits in progress.
    if (d == m_lastDoc) return;   // the same document again is not searched again
    // m_lastDoc is set before validation, so an invalid document left unchanged is not warned
    // about twice.
    m_lastDoc = d;
    // Only 11 digits (CPF length) or 14 digits (CNPJ length) pass; any other count is rejected.
    if (d.size() != 11 && d.size() != 14) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("CPF inválido"));
        // The field is left showing the bare digits.
        EdtDoc->setText(d);
        EdtDoc->setFocus();
        return;
    }
    QString message;
    // Check digits are validated with only the document given, and the warning text comes from the
    // validator.
    if (!core::ValidateCnpjCpf(QString(), d, QString(), &message)) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), message);
        EdtDoc->setFocus();
        return;
    }
    // A document already registered opens that customer for change. An unknown one starts an
    // inclusion that keeps the typed document.
    if (const auto found = FindCustomerByCgc(m_ctx, d)) AlteraCliente(found->codigo.trimmed());
    else IncluiCliente();
    DBInscr->setFocus();
}

void TFrmCadCliCred::BtnCEPClick() {
    // Nothing changes when the lookup fails, because LookupPostalCode has already warned.
    const std::optional<PostalAddress> found = LookupPostalCode(m_ctx, m_http, DBCep->text(), this);
    if (!found) return;
    // Values are upper-cased and cut to the field widths: 37 for the street and 12 for the
    // district.
    DBEndereco->setText(found->Endereco.toUpper().left(37));
    DBBairro->setText(found->Bairro.toUpper().left(12));
    CbEstado->setCurrentIndex(qMax(0, CbEstado->findText(found->UF.toUpper())));
    // The lookup's municipality code picks the city first; the city name, passed through
    // PlainUpperText, is the fallback.
    loadCities(CbEstado->currentText(), found->CodMUN.toInt(), core::PlainUpperText(found->Cidade));
    // The DDD in parentheses goes only into an empty phone field. It goes into the student's phone
    // only when a student name has been typed.
    const QString ddd = QStringLiteral("(") + found->DDD + QStringLiteral(")");
    if (DBTelRes->text().trimmed().isEmpty()) DBTelRes->setText(ddd);
    if (!EdtAlunoNome->text().trimmed().isEmpty() && EdtAlunoCelular->text().trimmed().isEmpty()) EdtAlunoCelular->setText(ddd);
    DBNum->setFocus();
}

bool TFrmCadCliCred::Confirmar() {
    // Without a loaded or new record, OK does nothing.
    if (!m_editing) return false;
    CreditCustomerInput in;
    QVariantMap& r = in.customer;
    r.insert(QStringLiteral("codigo"), m_code);
    r.insert(QStringLiteral("nome"), DBNome->text().trimmed());
    r.insert(QStringLiteral("inscr"), DBInscr->text().trimmed());
    r.insert(QStringLiteral("dtnasc"), DBDtNasc->date());
    r.insert(QStringLiteral("endereco"), DBEndereco->text().trimmed());
    r.insert(QStringLiteral("num"), DBNum->text().trimmed());
    r.insert(QStringLiteral("complemento"), DBComplemento->text().trimmed());
    r.insert(QStringLiteral("bairro"), DBBairro->text().trimmed());
    r.insert(QStringLiteral("cep"), DBCep->text().trimmed());
    r.insert(QStringLiteral("estado"), CbEstado->currentText());
    r.insert(QStringLiteral("cidade"), CbCidade->currentText().trimmed());
    // codmun is 0 when the typed city is not in the list.
    r.insert(QStringLiteral("codmun"), ChosenCityCode(CbCidade));
    r.insert(QStringLiteral("telres"), DBTelRes->text().trimmed());
    r.insert(QStringLiteral("telcom"), DBTelCom->text().trimmed());
    r.insert(QStringLiteral("celular"), DBCelular->text().trimmed());
    r.insert(QStringLiteral("email"), DBEmail->text().trimmed());
    r.insert(QStringLiteral("subj1"), LkEspec->code());
    r.insert(QStringLiteral("obs"), MemoObs->toPlainText());
    // The document goes into cgc only for an inclusion, so a change never rewrites it.
    if (m_code.isEmpty()) r.insert(QStringLiteral("cgc"), core::DigitsOnly(EdtDoc->text()));
    // A student is sent only when a name is given; otherwise in.student stays empty and the other
    // student fields are ignored.
    if (!EdtAlunoNome->text().trimmed().isEmpty())
        in.student = QVariantMap{{QStringLiteral("nreg"), m_studentNreg},
                                 {QStringLiteral("nome"), EdtAlunoNome->text().trimmed()},
                                 {QStringLiteral("celular"), EdtAlunoCelular->text().trimmed()},
                                 {QStringLiteral("cpf"), EdtAlunoCpf->text().trimmed()},
                                 {QStringLiteral("email"), EdtAlunoEmail->text().trimmed()}};
    in.observation = MemoObs->toPlainText();
    core::WidgetInteraction ui(this);
    // On a failed check, focus goes to the birth date when it is not valid, else to the student's
    // CPF when a student was sent. Nothing is saved.
    if (!CheckCreditCustomer(m_ctx, ui, in)) {
        if (!DBDtNasc->date().isValid()) DBDtNasc->setFocus();
        else if (in.student) EdtAlunoCpf->setFocus();
        return false;
    }
    SaveCreditCustomer(m_ctx, in);
    // Clearing m_lastDoc lets the same document be searched again after the save.
    m_lastDoc.clear();
    // A tag of 2 closes the dialog after one save. Otherwise the dialog stays open and clears
    // itself for the next customer.
    if (property("tag").toInt() == 2) {
        accept();
        return true;
    }
    clearFields();
    EdtDoc->clear();
    LblTitulo->clear();
    EdtDoc->setFocus();
    return true;
}

void TFrmCadCliCred::Cancelar() {
    // Asks before closing; answering No keeps the dialog and its data.
    if (!core::askYesNo(this, QStringLiteral("Atenção!"), QStringLiteral("Deseja realmente sair ?"))) return;
    m_lastDoc.clear();
    // Resetting the tag to 0 means a later Confirmar on this dialog will not close it.
    setProperty("tag", 0);
    reject();
}

}  // namespace zc::parties
