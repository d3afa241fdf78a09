/*
 * The slip-account register screen: each record is a row of configbol for the current branch,
 * keyed by branch and code, edited in the page-control form the base class provides. The
 * constructor builds the editors and binds most of them to columns, so the base class loads and
 * collects those itself. loadEditors, collectValues and clearEditors then handle what a plain
 * binding cannot: combos that store letters or flags, the printer list, and the two web-service
 * secrets. Those secrets are shown only as a mask and are sealed with the installation key before
 * they are stored.
 */
#include "boletos/forms/FrmSetBol.h"

#include "core/AppContext.h"
#include "core/widgets/Lookups.h"
#include "platform/crypto/SecretBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QSpinBox>
#include <QToolButton>

namespace zc::boletos {

namespace {

// The condition and its parameter limit the grid to the session's branch, and insertDefaults puts
// that branch on new rows so they fall inside the same filter.
core::RegisterTableDef slipAccountTable(const QString& filial) {
    core::RegisterTableDef d;
    d.table = QStringLiteral("configbol");
    d.keyColumns = {QStringLiteral("filial"), QStringLiteral("codigo")};
    d.orderBy = QStringLiteral("codigo");
    d.condition = QStringLiteral("filial = :filial");
    d.params = {{QStringLiteral(":filial"), filial}};
    d.insertDefaults = {{QStringLiteral("filial"), filial}};
    return d;
}

// The caption is read as UTF-8 so accented captions such as "Código" keep their letters, while the
// field name is plain Latin-1.
report::ReportColumn gridColumn(const char* field, const char* caption, double width) {
    report::ReportColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.width = width;
    return c;
}

// Stands in the secret editors for a stored secret; collectValues treats this exact text as "keep
// what is stored".
const QString kSecretKeep = QStringLiteral("********");

}  // namespace

// The register table is built from the session's branch at construction, so the screen shows that
// branch's accounts for its whole life.
TFrmSetBol::TFrmSetBol(core::AppContext& ctx, QWidget* parent)
    : core::TFrmManPageControl(ctx, std::make_unique<core::RegisterTable>(ctx.db(), slipAccountTable(ctx.session().vFilial)),
                               parent) {
    setObjectName(QStringLiteral("FrmSetBol"));
    setWindowTitle(QStringLiteral("Configuração Boletos"));
    setGridColumns({gridColumn("codigo", "Código", 70), gridColumn("nome", "Nome", 200), gridColumn("agencia", "Agência", 70),
                    gridColumn("conta", "Conta", 90)});
    // Makes a line edit on the record page with a maximum length, which keeps typed text within
    // the column, e.g. at most 7 characters for the code.
    const auto line = [this](const char* name, int max) {
        auto* e = new QLineEdit(ficha());
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(max);
        return e;
    };
    const auto combo = [this](const char* name, const QStringList& items) {
        auto* c = new QComboBox(ficha());
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        return c;
    };
    DBCodigo = line("DBCodigo", 7);
    DBNome = line("DBNome", 30);
    DBLocalPg = line("DBLocalPg", 80);
    DBAgencia = line("DBAgencia", 6);
    DBConta = line("DBConta", 10);
    DBConvenio = line("DBConvenio", 9);
    DBCarteira = line("DBCarteira", 3);
    DBVariacao = line("DBVariacao", 3);
    DBMulta = new QDoubleSpinBox(ficha());
    DBJuros = new QDoubleSpinBox(ficha());
    DBJuros->setDecimals(4);
    // QSpinBox only holds an int, so the last slip number uses a double spin box with no decimals,
    // which reaches up to 1e12.
    DBSeq = new QDoubleSpinBox(ficha());
    DBSeq->setDecimals(0);
    DBSeq->setMaximum(1e12);
    DBDiasProt = new QSpinBox(ficha());
    DBDiasProt->setMaximum(999);
    DBUltArq = new QSpinBox(ficha());
    DBUltArq->setMaximum(999999);
    CbProtesto = combo("CbProtesto", {QStringLiteral("Avisar"), QStringLiteral("Protestar")});
    CbDias = combo("CbDias", {QStringLiteral("Dias corridos"), QStringLiteral("Dias úteis")});
    CbTipoImp = combo("CbTipoImp", {QStringLiteral("DeskJet/Laser"), QStringLiteral("Banco")});
    // Editable, so a printer that is not installed on this machine can still be typed or kept from
    // the record.
    CbImpressora = combo("CbImpressora", {});
    CbImpressora->setEditable(true);
    CbTipoPix = combo("CbTipoPix", {QStringLiteral("Nenhuma"), QStringLiteral("Email"), QStringLiteral("CPF"),
                                    QStringLiteral("CNPJ"), QStringLiteral("Celular"), QStringLiteral("Aleatória")});
    CbAmbiente = combo("CbAmbiente", {QStringLiteral("Produção"), QStringLiteral("Homologação")});
    DBCobReg = new QCheckBox(QStringLiteral("Cobrança Registrada"), ficha());
    DBPix = new QCheckBox(QStringLiteral("PIX"), ficha());
    DBBenef = new core::PartyLookup(ctx.db(), QStringLiteral("F"), ficha());
    DBBenef->setObjectName(QStringLiteral("DBBenef"));
    DBCliId = line("DBCliId", 100);
    DBCliSecret = line("DBCliSecret", 100);
    DBCliSecret->setEchoMode(QLineEdit::Password);
    DBKeyUser = line("DBKeyUser", 100);
    DBKeyUser->setEchoMode(QLineEdit::Password);
    DBArqCrt = line("DBArqCrt", 100);
    DBArqKey = line("DBArqKey", 100);
    DBChavePix = line("DBChavePix", 60);

    // Puts a "..." button beside a path edit; the dialog starts at the current path, and a
    // cancelled dialog returns an empty name, which leaves the edit as it was.
    const auto fileRow = [this](QLineEdit* edit) {
        auto* row = new QHBoxLayout;
        auto* b = new QToolButton(ficha());
        b->setText(QStringLiteral("..."));
        row->addWidget(edit, 1);
        row->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, edit] {
            const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o arquivo"), edit->text(),
                                                           QStringLiteral("*.crt;*.pem;*.key (*.crt *.pem *.key)"));
            if (!f.isEmpty()) edit->setText(f);
        });
        return row;
    };
    QFormLayout* f = fichaLayout();
    f->addRow(QStringLiteral("Cód/Carteira"), DBCodigo);
    f->addRow(QStringLiteral("Banco"), DBNome);
    f->addRow(QStringLiteral("Local Pagto:"), DBLocalPg);
    f->addRow(QStringLiteral("Agência:"), DBAgencia);
    f->addRow(QStringLiteral("Conta"), DBConta);
    f->addRow(QStringLiteral("Multa %"), DBMulta);
    f->addRow(QStringLiteral("Juros/Mora %"), DBJuros);
    f->addRow(QStringLiteral("Conv/Ced:"), DBConvenio);
    f->addRow(QStringLiteral("Cart:"), DBCarteira);
    f->addRow(QStringLiteral("Var/Compl"), DBVariacao);
    f->addRow(QStringLiteral("Av/Protesto:"), CbProtesto);
    f->addRow(QStringLiteral("Dias:"), DBDiasProt);
    f->addRow(QString(), CbDias);
    f->addRow(QStringLiteral("Ult Boleto"), DBSeq);
    f->addRow(QStringLiteral("Ult Arquivo"), DBUltArq);
    f->addRow(QStringLiteral("Impressão:"), CbTipoImp);
    f->addRow(QStringLiteral("Impressora:"), CbImpressora);
    f->addRow(DBCobReg);
    f->addRow(DBPix);
    f->addRow(QStringLiteral("Beneficiário:"), DBBenef);
    f->addRow(QStringLiteral("Ambiente"), CbAmbiente);
    f->addRow(QStringLiteral("Client ID"), DBCliId);
    f->addRow(QStringLiteral("Client Secret"), DBCliSecret);
    f->addRow(QStringLiteral("Certificado"), fileRow(DBArqCrt));
    f->addRow(QStringLiteral("Chave"), fileRow(DBArqKey));
    f->addRow(QStringLiteral("Tipo Chave Pix"), CbTipoPix);
    f->addRow(QStringLiteral("Chave Pix"), DBChavePix);
    f->addRow(QStringLiteral("Key User"), DBKeyUser);

    // Columns bound straight to an editor for the base class to load and collect. The combos and
    // the two secret edits are left out because their stored form differs from what they show;
    // loadEditors and collectValues handle those.
    const std::pair<const char*, QWidget*> bound[] = {
        {"codigo", DBCodigo}, {"nome", DBNome}, {"localpg", DBLocalPg}, {"agencia", DBAgencia}, {"conta", DBConta},
        {"multa", DBMulta}, {"juros", DBJuros}, {"convenio", DBConvenio}, {"carteira", DBCarteira},
        {"variacao", DBVariacao}, {"diasprot", DBDiasProt}, {"seq", DBSeq}, {"ultarq", DBUltArq},
        {"cob_reg", DBCobReg}, {"pix", DBPix}, {"benef", DBBenef}, {"cli_id", DBCliId}, {"arq_crt", DBArqCrt},
        {"arq_key", DBArqKey}, {"chave_pix", DBChavePix}};
    for (const auto& [column, editor] : bound) bindField(QString::fromLatin1(column), editor);
    // Starts the form blank, with the combo defaults and a fresh printer list.
    clearEditors();
}

// An empty secret stays empty, so "no secret" is stored as an empty value rather than as an
// encrypted empty string; anything else is encrypted with the key file kept in the data directory.
QString TFrmSetBol::seal(const QString& plain) const {
    if (plain.isEmpty()) return plain;
    return crypto::SecretBox(crypto::SecretBox::defaultKeyFile(m_ctx.session().Dirdados)).encrypt(plain);
}

// Values that are empty or not in the sealed form come back unchanged, so plain text stored
// earlier still reads as it is.
QString TFrmSetBol::unseal(const QString& stored) const {
    if (stored.isEmpty() || !crypto::SecretBox::isEncrypted(stored)) return stored;
    return crypto::SecretBox(crypto::SecretBox::defaultKeyFile(m_ctx.session().Dirdados)).decrypt(stored);
}

void TFrmSetBol::clearEditors() {
    core::TFrmManPageControl::clearEditors();
    CbProtesto->setCurrentIndex(0);
    CbDias->setCurrentIndex(0);
    CbTipoPix->setCurrentIndex(0);
    // New records start in the second environment ("Homologação").
    CbAmbiente->setCurrentIndex(1);
    CbTipoImp->setCurrentIndex(0);
    // The printer list is rebuilt from the printers installed now, and the text is then blanked so
    // no printer is chosen by default.
    CbImpressora->clear();
    CbImpressora->addItems(QPrinterInfo::availablePrinterNames());
    CbImpressora->setCurrentText(QString());
    // The secret edits are not bound, so the base clear does not reach them.
    DBCliSecret->clear();
    DBKeyUser->clear();
}

void TFrmSetBol::loadEditors(const QVariantMap& row) {
    core::TFrmManPageControl::loadEditors(row);
    // Any value other than "C", null included, shows "Dias úteis"; collectValues writes "C" or "U"
    // back.
    CbDias->setCurrentIndex(row.value(QStringLiteral("tdias")).toString() != QLatin1String("C") ? 1 : 0);
    CbProtesto->setCurrentIndex(row.value(QStringLiteral("protestar")).toInt() != 0 ? 1 : 0);
    // Clamped to the six PIX key types, so a stored 9 shows "Aleatória" and a negative value shows
    // "Nenhuma"; a null value leaves the combo as it was.
    if (!row.value(QStringLiteral("tipo_pix")).isNull())
        CbTipoPix->setCurrentIndex(std::clamp(row.value(QStringLiteral("tipo_pix")).toInt(), 0, 5));
    // Stored 0 shows production and any other number shows homologation; null leaves the combo as
    // it was.
    if (!row.value(QStringLiteral("ambiente")).isNull())
        CbAmbiente->setCurrentIndex(row.value(QStringLiteral("ambiente")).toInt() == 0 ? 0 : 1);
    // "B" selects "Banco"; any other value, null included, shows "DeskJet/Laser", which
    // collectValues writes back as "L".
    CbTipoImp->setCurrentIndex(row.value(QStringLiteral("tipoimp")).toString() == QLatin1String("B") ? 1 : 0);
    CbImpressora->setCurrentText(row.value(QStringLiteral("impbol")).toString().trimmed());
    // Secrets are never shown: a stored one appears as a mask and stays unless the user types another.
    DBCliSecret->setText(row.value(QStringLiteral("cli_secret")).toString().isEmpty() ? QString() : kSecretKeep);
    DBKeyUser->setText(row.value(QStringLiteral("key_user")).toString().isEmpty() ? QString() : kSecretKeep);
}

// Starts from the bound columns and adds the columns that unbound editors hold, so the base
// class's save receives one complete map.
QVariantMap TFrmSetBol::collectValues() const {
    QVariantMap v = core::TFrmManPageControl::collectValues();
    // The branch is written again so a saved row stays in the filter the table was opened with.
    v.insert(QStringLiteral("filial"), m_ctx.session().vFilial);
    v.insert(QStringLiteral("protestar"), CbProtesto->currentIndex() == 1 ? 1 : 0);
    v.insert(QStringLiteral("tdias"), CbDias->currentIndex() == 0 ? QStringLiteral("C") : QStringLiteral("U"));
    v.insert(QStringLiteral("tipo_pix"), CbTipoPix->currentIndex());
    v.insert(QStringLiteral("ambiente"), CbAmbiente->currentIndex());
    v.insert(QStringLiteral("tipoimp"), CbTipoImp->currentIndex() == 1 ? QStringLiteral("B") : QStringLiteral("L"));
    v.insert(QStringLiteral("impbol"), CbImpressora->currentText().trimmed());
    // The beneficiary is written from the lookup's code upper-cased, which replaces whatever the
    // bound editor gave for that column.
    v.insert(QStringLiteral("benef"), DBBenef->code().toUpper());
    // A secret edit still showing the mask is left out of the map, so the stored value stays. Any
    // other text is sealed, and a cleared edit seals to empty, which blanks the stored secret.
    for (const auto& [column, edit] : {std::pair{QStringLiteral("cli_secret"), DBCliSecret},
                                       std::pair{QStringLiteral("key_user"), DBKeyUser}}) {
        if (edit->text() != kSecretKeep) v.insert(column, seal(edit->text()));
    }
    return v;
}

// Only checks the code's length after trimming: "001" passes and "01" gets the message and focus
// on the code editor.
std::vector<core::TFrmManutencao::Problem> TFrmSetBol::validar() const {
    std::vector<Problem> p;
    if (DBCodigo->text().trimmed().size() < 3)
        p.push_back({DBCodigo, QStringLiteral("Digite o código da conta: o número do banco, \"/\" e a carteira.")});
    return p;
}

}  // namespace zc::boletos
