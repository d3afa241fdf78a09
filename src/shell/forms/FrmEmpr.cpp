#include "shell/forms/FrmEmpr.h"

#include "core/AppContext.h"
#include "core/widgets/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zc::shell {

namespace {
const QStringList kUFs = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                          "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
const QString kStored = QStringLiteral("(senha gravada - digite para trocar)");
}  // namespace

TFrmEmpr::TFrmEmpr(core::AppContext& ctx, Mode mode, ParameterHooks& hooks, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_mode(mode), m_hooks(hooks), m_params(ctx), m_filial(ctx.session().vFilial) {
    setObjectName(QStringLiteral("FrmEmpr"));
    setWindowTitle(QStringLiteral("Parâmetros"));
    auto* top = new QVBoxLayout(this);
    LblProcesso = new QLabel(mode == Mode::Empresa ? QStringLiteral("Parâmetros da Empresa") : QStringLiteral("Parâmetros da Máquina"), this);
    QFont f = LblProcesso->font();
    f.setBold(true);
    LblProcesso->setFont(f);
    top->addWidget(LblProcesso);
    PageControl = new QTabWidget(this);
    top->addWidget(PageControl, 1);
    if (mode == Mode::Empresa) buildCompany();
    else buildMachine();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BtnConfirmar"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    cancel->setObjectName(QStringLiteral("BtnCancelar"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { BtnConfirmarClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { BtnCancelarClick(); });
    load();
}

QWidget* TFrmEmpr::page(const QString& caption) {
    if (QWidget* p = m_pages.value(caption)) return p;
    auto* scroll = new QScrollArea(PageControl);
    scroll->setWidgetResizable(true);
    auto* inner = new QWidget(scroll);
    new QFormLayout(inner);
    scroll->setWidget(inner);
    PageControl->addTab(scroll, caption);
    m_pages.insert(caption, inner);
    return inner;
}

QWidget* TFrmEmpr::tab(const QString& caption) const { return m_pages.value(caption); }

QLineEdit* TFrmEmpr::secretField(const QString& key) const {
    return m_kinds.value(key) == Kind::Secret ? qobject_cast<QLineEdit*>(m_fields.value(key)) : nullptr;
}

QWidget* TFrmEmpr::add(QWidget* p, const QString& table, const QString& column, const QString& label, Kind kind,
                       const QList<Choice>& choices) {
    const QString key = table + QLatin1Char('.') + column;
    QWidget* w = nullptr;
    switch (kind) {
    case Kind::Check: w = new QCheckBox(label, p); break;
    case Kind::Combo: {
        auto* c = new QComboBox(p);
        for (const Choice& ch : choices) c->addItem(ch.text, ch.value);
        w = c;
        break;
    }
    case Kind::Secret: {
        auto* e = new QLineEdit(p);
        e->setEchoMode(QLineEdit::Password);
        w = e;
        break;
    }
    default: w = new QLineEdit(p); break;
    }
    w->setObjectName(key);
    m_fields.insert(key, w);
    m_kinds.insert(key, kind);
    auto* form = static_cast<QFormLayout*>(p->layout());
    if (kind == Kind::Check) form->addRow(QString(), w);
    else form->addRow(label, w);
    return w;
}

void TFrmEmpr::buildCompany() {
    const QString e = QStringLiteral("empresa");
    QWidget* cad = page(QStringLiteral("Cadastro"));
    add(cad, e, "filial", "Filial", Kind::Text);
    add(cad, e, "nome", "Nome", Kind::Text);
    add(cad, e, "razsocial", "Raz.Social", Kind::Text);
    add(cad, e, "contato", "Contato", Kind::Text);
    add(cad, e, "cgc", "CNPJ", Kind::Text);
    add(cad, e, "inscr", "IE", Kind::Text);
    add(cad, e, "cnae", "CNAE", Kind::Text);
    add(cad, e, "im", "IM", Kind::Text);
    add(cad, e, "suframa", "SUFRAMA", Kind::Text);
    add(cad, e, "crt", "CRT", Kind::Combo,
        {{"", QVariant()}, {"Simples Nacional", 1}, {"Simples Nacional - Excesso de sublimite da receita bruta", 2},
         {"Regime Normal (Lucro Real ou Presumido)", 3}, {"Simples Nacional - MEI", 4}});
    add(cad, e, "endereco", "Endereço", Kind::Text);
    add(cad, e, "num", "Número", Kind::Text);
    add(cad, e, "complemento", "Complemento", Kind::Text);
    add(cad, e, "bairro", "Bairro", Kind::Text);
    add(cad, e, "cep", "CEP", Kind::Text);
    QList<Choice> ufs{{QString(), QString()}};
    for (const QString& uf : kUFs) ufs.append({uf, uf});
    auto* uf = static_cast<QComboBox*>(add(cad, e, "estado", "UF", Kind::Combo, ufs));
    add(cad, e, "codmun", "Cidade", Kind::Combo);
    connect(uf, &QComboBox::activated, this, [this, uf] {
        const QString chosen = uf->currentData().toString();
        fillCities(chosen);
        if (!chosen.isEmpty() && m_params.municipios(chosen).isEmpty()) {
            core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), QStringLiteral("Digite um estado válido."));
            uf->setCurrentIndex(0);
            uf->setFocus();
        }
    });
    add(cad, e, "telres", "Telefone :", Kind::Text);
    add(cad, e, "telcom", "Telefone 2:", Kind::Text);
    add(cad, e, "fax", "Fax", Kind::Text);

    QWidget* mail = page(QStringLiteral("Email/Ftp"));
    add(mail, e, "userid", "Usuário", Kind::Text);
    add(mail, e, "servidor", "Servidor SMTP", Kind::Text);
    add(mail, e, "senha", "Senha", Kind::Secret);
    add(mail, e, "ssl", "Usar SSL/TSL", Kind::Check);
    add(mail, e, "portasmtp", "Porta SMTP", Kind::Number);
    add(mail, e, "email", "Email", Kind::Text);
    add(mail, e, "site", "Site", Kind::Text);
    add(mail, e, "userftp", "Usuário FTP", Kind::Text);
    add(mail, e, "ftp", "FTP", Kind::Text);
    add(mail, e, "senhaftp", "Senha FTP", Kind::Secret);
    add(mail, e, "dirftp", "Diretório FTP", Kind::Text);
    add(mail, e, "ftppassivo", "Ftp Passivo", Kind::Check);
    add(mail, e, "userftp_site", "Usuário FTP parceiro", Kind::Text);
    add(mail, e, "ftp_site", "FTP parceiro", Kind::Text);
    add(mail, e, "senhaftp_site", "Senha FTP parceiro", Kind::Secret);
    add(mail, e, "dirftp_site", "Diretório FTP parceiro", Kind::Text);
    add(mail, e, "ftppassivo_site", "Ftp Passivo (parceiro)", Kind::Check);
    add(mail, e, "ftp_log", "Logística", Kind::Combo,
        {{"", QString()}, {"LOGGI", "LOGGI"}, {"Ferrolda", "Ferrolda"}, {"Lumbrat", "Lumbrat"}});
    add(mail, e, "dir_log", "Diretório logística", Kind::Text);
    add(mail, e, "porta_log", "Porta logística", Kind::Number);

    QWidget* timbre = page(QStringLiteral("Timbre"));
    add(timbre, e, "ltimbre1", "Linha 1", Kind::Text);
    add(timbre, e, "ltimbre2", "Linha 2", Kind::Text);
    add(timbre, e, "ltimbre3", "Linha 3", Kind::Text);
    add(timbre, e, "timbre", "Timbre (relatórios)", Kind::Text);
    add(timbre, e, "timbreweb", "Timbre (e-mail)", Kind::Text);
    auto* upload = new QPushButton(QStringLiteral("Enviar timbre de e-mail"), timbre);
    upload->setObjectName(QStringLiteral("BtnUploadTimbre"));
    upload->setEnabled(m_hooks.ftp != nullptr);
    static_cast<QFormLayout*>(timbre->layout())->addRow(QString(), upload);
    connect(upload, &QPushButton::clicked, this, [this] { BtnUploadTimbreClick(); });

    QWidget* nfe = page(QStringLiteral("NFe/NFCe"));
    add(nfe, e, "nfe", "Utiliza NFe/NFCe", Kind::Check);
    add(nfe, e, "contingencia", "Operação NFe", Kind::Combo, {{"Normal", 0}, {"Contingência SVC", 1}});
    add(nfe, e, "dirnfe", "Diretório", Kind::Text);
    add(nfe, e, "timbrenfe", "Logo do DANFE", Kind::Text);
    add(nfe, e, "mod_danfe", "Modelo DANFE NFe", Kind::Combo, {{"1 - Obs na última página", 0}, {"2 - Obs na primeira página", 1}});
    add(nfe, e, "cont_nfce", "Operação NFCe (Exceto SP)", Kind::Combo, {{"Normal (On Line)", 0}, {"Contingência Off Line", 2}});
    add(nfe, e, "danfe_simplificado", "Usar DANFE Simplificado", Kind::Check);
    LblAmbiente = new QLabel(m_params.ambienteLabel(m_filial), nfe);
    LblAmbiente->setObjectName(QStringLiteral("LblAmbiente"));
    static_cast<QFormLayout*>(nfe->layout())->addRow(QString(), LblAmbiente);

    const QString c = QStringLiteral("contador");
    QWidget* ctd = page(QStringLiteral("Contador"));
    add(ctd, c, "nome", "Nome", Kind::Text);
    add(ctd, c, "cgc", "CNPJ", Kind::Text);
    add(ctd, c, "cpf", "CPF", Kind::Text);
    add(ctd, c, "crc", "CRC", Kind::Text);
    add(ctd, c, "email", "Email", Kind::Text);
    add(ctd, c, "telcom", "Telefone", Kind::Text);
    add(ctd, c, "autxml", "Autorizar download de XML das Notas fiscal na SEFAZ", Kind::Check);
}

void TFrmEmpr::buildMachine() {
    const QString t = QStringLiteral("cfg");
    QWidget* conf = page(QStringLiteral("Configuração"));
    add(conf, t, "ncaixa", "Nr. Caixa", Kind::Text);
    add(conf, t, "modimp", "Modelo impressão pedidos", Kind::Combo,
        {{"Matricial (Texto)", "Matricial (Texto)"}, {"Deskjet/Laser", "Deskjet/Laser"}, {"Mini Impressora", "Mini Impressora"},
         {"Térmica/Cupom", "Térmica/Cupom"}});
    add(conf, t, "impped", "Impressora pedidos", Kind::Text);
    add(conf, t, "mini_impped", "Mini impressora", Kind::Combo,
        {{"", QString()}, {"Bematech", "Bematech"}, {"Daruma", "Daruma"}, {"Diebold", "Diebold"}, {"Elgin", "Elgin"}, {"Epson", "Epson"}});
    add(conf, t, "impetiq", "Impressora etiquetas", Kind::Text);
    add(conf, t, "modetiq", "Modelo etiquetas", Kind::Text);
    add(conf, t, "imprnf", "Impressora NF", Kind::Text);
    add(conf, t, "certificadodigital", "Arquivo PFX", Kind::Text);
    add(conf, t, "senha_cert", "Senha do certificado", Kind::Secret);
    auto* info = new QPushButton(QStringLiteral("Info"), conf);
    info->setObjectName(QStringLiteral("BtnInfoCertificado"));
    static_cast<QFormLayout*>(conf->layout())->addRow(QString(), info);
    connect(info, &QPushButton::clicked, this, [this] { BtnInfoCertificadoClick(); });
    add(conf, t, "snfisc", "Série NFe", Kind::Text);
    add(conf, t, "tpnfconsumidor", "Venda consumidor", Kind::Combo, {{"Nenhum", QString()}, {"SAT", "CE"}, {"NFC-e", "NC"}});
    add(conf, t, "serienfce", "Série NFC-e", Kind::Text);
    add(conf, t, "seriesat", "Série SAT", Kind::Text);
    add(conf, t, "idcsc", "Id CSC", Kind::Text);
    add(conf, t, "csc", "CSC", Kind::Secret);
    CbxModeloConsumidor = new QComboBox(conf);
    CbxModeloConsumidor->setObjectName(QStringLiteral("CbxModeloConsumidor"));
    CbxModeloConsumidor->addItems({QStringLiteral("Cupom - Impr Windows"), QStringLiteral("Cupom - Impr Direta"), QStringLiteral("A4 - Deskjet/Laser")});
    static_cast<QFormLayout*>(conf->layout())->addRow(QStringLiteral("Modelo"), CbxModeloConsumidor);
    add(conf, t, "imprconsumidor", "Impressora consumidor", Kind::Text);
    add(conf, t, "mcupom", "Impressora direta", Kind::Combo,
        {{"", QString()}, {"Bematech", "Bematech"}, {"Daruma", "Daruma"}, {"Diebold", "Diebold"}, {"Elgin", "Elgin"}, {"Epson", "Epson"}});
    add(conf, t, "portac", "Porta", Kind::Text);

    QWidget* tela = page(QStringLiteral("Tela Principal"));
    add(tela, t, "ifundo", "Imagem de fundo", Kind::Text);
    add(tela, t, "cfundo", "Cor de fundo", Kind::Text);
    add(tela, t, "tipo_menu", "Tipo do Menu", Kind::Combo, {{"Novo (versão 4)", 0}, {"Antigo (até 3.09)", 1}});
    add(tela, t, "estilo_menu", "Estilo do Menu", Kind::Combo, {{"Lunar", 0}, {"Prata", 1}, {"Obsidiana", 2}});
    add(tela, t, "textobtn", "Rótulos dos botões", Kind::Combo, {{"Mostrar", true}, {"Ocultar", false}});
}

void TFrmEmpr::fillCities(const QString& uf) {
    auto* city = qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("empresa.codmun")));
    if (!city) return;
    city->clear();
    for (const auto& [cod, nome] : m_params.municipios(uf)) city->addItem(nome, cod);
}

void TFrmEmpr::load() {
    RowValues values;
    QString table;
    if (m_mode == Mode::Empresa) {
        const CompanyParams p = m_params.loadCompany(m_filial);
        values = p.empresa;
        m_storedSecrets = p.storedSecrets;
        table = QStringLiteral("empresa");
        // The branch code is typed only while the row is new.
        if (auto* f = qobject_cast<QLineEdit*>(m_fields.value(QStringLiteral("empresa.filial")))) f->setReadOnly(!p.isNew);
        fillCities(values.value(QStringLiteral("estado")).toString().trimmed());
        for (auto it = p.contador.cbegin(); it != p.contador.cend(); ++it) values.insert(QStringLiteral("contador:") + it.key(), it.value());
    } else {
        const MachineParams p = m_params.loadMachine();
        values = p.cfg;
        m_storedSecrets = p.storedSecrets;
        table = QStringLiteral("cfg");
        if (!values.value(QStringLiteral("mcupom")).toString().trimmed().isEmpty()) CbxModeloConsumidor->setCurrentIndex(1);
        else if (values.value(QStringLiteral("miniimpconsumidor")).toBool()) CbxModeloConsumidor->setCurrentIndex(0);
        else CbxModeloConsumidor->setCurrentIndex(2);
    }
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const QString tbl = it.key().section(QLatin1Char('.'), 0, 0);
        const QString col = it.key().section(QLatin1Char('.'), 1);
        const QVariant v = tbl == QLatin1String("contador") ? values.value(QStringLiteral("contador:") + col)
                                                            : (tbl == table ? values.value(col) : QVariant());
        switch (m_kinds.value(it.key())) {
        case Kind::Check: static_cast<QCheckBox*>(it.value())->setChecked(v.toBool() || v.toString() == QLatin1String("1")); break;
        case Kind::Combo: {
            auto* c = static_cast<QComboBox*>(it.value());
            int i = -1;
            for (int k = 0; k < c->count(); ++k) {
                const QVariant d = c->itemData(k);
                const bool same = d.typeId() == QMetaType::Bool ? !v.isNull() && d.toBool() == (v.toInt() != 0 || v.toString() == QLatin1String("true"))
                                                                 : !v.isNull() && d.toString() == v.toString().trimmed();
                if ((d.isNull() && v.isNull()) || same) { i = k; break; }
            }
            c->setCurrentIndex(i < 0 ? 0 : i);
            break;
        }
        case Kind::Secret: {
            // Never filled: only says whether something is stored.
            auto* e = static_cast<QLineEdit*>(it.value());
            e->clear();
            e->setPlaceholderText(m_storedSecrets.contains(col) ? kStored : QString());
            break;
        }
        default: static_cast<QLineEdit*>(it.value())->setText(v.toString().trimmed()); break;
        }
    }
}

RowValues TFrmEmpr::collect(const QString& table) const {
    RowValues out;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        if (it.key().section(QLatin1Char('.'), 0, 0) != table) continue;
        const QString col = it.key().section(QLatin1Char('.'), 1);
        switch (m_kinds.value(it.key())) {
        case Kind::Secret: break;
        case Kind::Check: out.insert(col, static_cast<QCheckBox*>(it.value())->isChecked()); break;
        case Kind::Combo: out.insert(col, static_cast<QComboBox*>(it.value())->currentData()); break;
        default: out.insert(col, static_cast<QLineEdit*>(it.value())->text().trimmed()); break;
        }
    }
    return out;
}

QHash<QString, QString> TFrmEmpr::typedSecrets(const QString& table) const {
    QHash<QString, QString> out;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        if (m_kinds.value(it.key()) == Kind::Secret && it.key().section(QLatin1Char('.'), 0, 0) == table) {
            const QString typed = static_cast<QLineEdit*>(it.value())->text();
            if (!typed.isEmpty()) out.insert(it.key().section(QLatin1Char('.'), 1), typed);
        }
    return out;
}

void TFrmEmpr::focusField(const QString& key) {
    QWidget* w = m_fields.value(key);
    if (!w) return;
    for (int i = 0; i < PageControl->count(); ++i)
        if (PageControl->widget(i)->isAncestorOf(w)) PageControl->setCurrentIndex(i);
    w->setFocus();
}

bool TFrmEmpr::BtnConfirmarClick() {
    ParamResult r;
    if (m_mode == Mode::Empresa) {
        CompanySaveInput in;
        in.empresa = collect(QStringLiteral("empresa"));
        in.contador = collect(QStringLiteral("contador"));
        in.newSecrets = typedSecrets(QStringLiteral("empresa"));
        r = m_params.saveCompany(in);
        if (!r.ok) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção"), r.message);
            focusField(QStringLiteral("empresa.") + r.field);
            return false;
        }
    } else {
        MachineSaveInput in;
        in.cfg = collect(QStringLiteral("cfg"));
        in.newSecrets = typedSecrets(QStringLiteral("cfg"));
        in.modeloConsumidor = CbxModeloConsumidor->currentText();
        r = m_params.saveMachine(in);
        if (!r.ok) {
            core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), r.message);
            focusField(QStringLiteral("cfg.") + r.field);
            return false;
        }
    }
    SemDadosEssenciais = false;
    accept();
    return true;
}

void TFrmEmpr::BtnCancelarClick() {
    reject();
    if (SemDadosEssenciais) QApplication::exit(1);
}

void TFrmEmpr::BtnInfoCertificadoClick() {
    const QString file = static_cast<QLineEdit*>(m_fields.value(QStringLiteral("cfg.certificadodigital")))->text().trimmed();
    if (file.isEmpty()) {
        core::showMessage(this, core::MsgIcon::Warning, QStringLiteral("Atenção!"), QStringLiteral("Selecione o Certificado para configurar"));
        return;
    }
    // A newly typed password, or the stored one; neither is shown.
    QString senha = secretField(QStringLiteral("cfg.senha_cert"))->text();
    if (senha.isEmpty()) senha = m_params.machineSecret(QStringLiteral("senha_cert"));
    try {
        const CertificateInfo c = m_hooks.certificados->carregar(file, senha);
        QString reply;
        const bool ativo = m_hooks.statusNFe->StatusServicoNFe(QStringLiteral("NE"), &reply);
        const QString text = QStringLiteral("Número de Série: ") + c.numeroSerie + QStringLiteral("\nVálido até: ") +
                             c.validade.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\nSubject Name: ") + c.subjectName +
                             QStringLiteral("\nRazão Social: ") + c.razaoSocial + QStringLiteral("\nCNPJ/CPF: ") + c.cnpj +
                             QStringLiteral("\nEmissor: ") + c.emissor + QStringLiteral("\nCertificadora: ") + c.certificadora +
                             QStringLiteral("\n\n") +
                             (ativo ? QStringLiteral("Status do Serviço: Ativo") : QStringLiteral("Status do Serviço: Inativo - Verificar configurações"));
        core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Certificado"), text);
    } catch (const std::exception& e) {
        core::showMessage(this, core::MsgIcon::Critical, QStringLiteral("Atenção!"), QString::fromUtf8(e.what()));
    }
}

void TFrmEmpr::BtnUploadTimbreClick() {
    if (!m_hooks.ftp) return;
    const QString file = static_cast<QLineEdit*>(m_fields.value(QStringLiteral("empresa.timbreweb")))->text().trimmed();
    core::showMessage(this, core::MsgIcon::Information, QStringLiteral("Atenção!"), m_params.uploadTimbreWeb(*m_hooks.ftp, file));
}

int TFrmEmpr::tipoMenu() const {
    auto* c = qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("cfg.tipo_menu")));
    return c ? c->currentData().toInt() : 0;
}
int TFrmEmpr::estiloMenu() const {
    auto* c = qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("cfg.estilo_menu")));
    return c ? c->currentData().toInt() : 0;
}
bool TFrmEmpr::textoBtn() const {
    auto* c = qobject_cast<QComboBox*>(m_fields.value(QStringLiteral("cfg.textobtn")));
    return c && c->currentData().toBool();
}

}  // namespace zc::shell
