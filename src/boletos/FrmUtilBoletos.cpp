/*
 * Drives the slip component through one run: the constructor fixes the print settings, CriaBoletos
 * fills the beneficiary from the account (its BENEF supplier, else the branch's company row),
 * IncluiTitulo adds one title per receivable with payer, charges and message lines, and
 * FinalizaBoletos prints, previews, writes a PDF or registers online. The account, payer and
 * instalment total set by CriaBoletos (or setPayer) are shared state that every later IncluiTitulo
 * reads, so CriaBoletos must come first. Online registration copies the account's credentials into
 * the component, sends through EnviarAoBanco or the injected sender, and turns each reply into the
 * title's PIX payload. GravaBoleto writes the slip columns back to movfin.
 */
#include "boletos/FrmUtilBoletos.h"

#include "boletos/PixPayload.h"
#include "boletos/component/BoletoException.h"
#include "boletos/component/webservices/BoletoWSSOAP.h"
#include "boletos/SlipNumbers.h"
#include "core/AppContext.h"
#include "core/CheckDigits.h"
#include "core/PartyLookups.h"
#include "core/TextRoutines.h"
#include "core/UserMessageError.h"
#include "core/WebOrderRoutines.h"
#include "platform/crypto/SecretBox.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include "boletos/SlipTexts.h"

namespace zc::boletos {

namespace {

// Maps the three-digit bank code to the component's collection type; an unlisted bank keeps the
// type passed in, so CriaBoletos leaves the component unchanged and RegistroOnline gets cobNenhum.
TRIRiTipoCobranca collectionType(const QString& bank, TRIRiTipoCobranca current) {
    if (bank == QLatin1String("104")) return cobCaixaEconomica;
    if (bank == QLatin1String("001")) return cobBancoDoBrasil;
    if (bank == QLatin1String("237")) return cobBradesco;
    if (bank == QLatin1String("341")) return cobItau;
    if (bank == QLatin1String("033")) return cobSantander;
    if (bank == QLatin1String("756")) return cobBancoob;
    return current;
}

// The company row of the branch in the shape of a party (beneficiary or guarantor of the slips).
core::Party readCompany(db::Connection& db, const QString& filial) {
    // Reads at most one row, the first one for the branch.
    db::Query q(db, QStringLiteral("SELECT nome, razsocial, cgc, endereco, num, complemento, bairro, cep, cidade, estado "
                                   "FROM empresa WHERE filial = :f"));
    q.bind(QStringLiteral(":f"), filial).exec();
    core::Party c;
    // No company row for the branch gives an all-empty party, so the beneficiary or guarantor goes
    // out with blank fields.
    if (!q.next()) return c;
    // Copies each column into the matching Party member through a pointer to member, so a new
    // column needs only one more pair here.
    for (auto [field, column] : {std::pair{&core::Party::nome, "nome"}, {&core::Party::razsocial, "razsocial"},
                                 {&core::Party::cgc, "cgc"}, {&core::Party::endereco, "endereco"}, {&core::Party::num, "num"},
                                 {&core::Party::complemento, "complemento"}, {&core::Party::bairro, "bairro"},
                                 {&core::Party::cep, "cep"}, {&core::Party::cidade, "cidade"}, {&core::Party::estado, "estado"}})
        c.*field = q.str(QString::fromLatin1(column));
    return c;
}

}  // namespace

TFrmUtilBoletos::TFrmUtilBoletos(core::AppContext& ctx, TRIRiBoletoFCClass& layout) : m_ctx(ctx), m_layout(layout) {
    // The component keeps a pointer to the caller's layout; the destructor clears it because the
    // engine does not own that layout.
    m_boleto.setRIRiBoletoFC(&m_layout);
    m_boleto.Cedente().setTipoInscricao(pJuridica);
    m_boleto.Cedente().PIX().setTipoChavePIX(tchNenhuma);
    m_boleto.setRemoveAcentosArqRemessa(true);
    m_layout.setMostrarPreview(false);
    m_layout.setMostrarSetup(false);
    m_layout.setCalcularNomeArquivoPDFIndividual(false);
    m_layout.setNomeArquivo(QStringLiteral("boleto.pdf"));
}

// Detaches the layout before m_boleto is destroyed.
TFrmUtilBoletos::~TFrmUtilBoletos() { m_boleto.setRIRiBoletoFC(nullptr); }

bool TFrmUtilBoletos::CriaBoletos(const QString& Layout, const SlipAccount& account, const core::Party& payer) {
    // Stores account and payer for IncluiTitulo and the slip-number methods, and zeroes TParcelas
    // so the first title of the run works out the instalment total again.
    m_account = account;
    m_payer = payer;
    vCodBol = account.codigo;
    vCodBanco = account.bank();
    TParcelas = 0;
    m_layout.setLayOut(Layout == QLatin1String("Padrão") ? lPadrao : lCarne);
    m_layout.setDirLogo(m_ctx.session().Dirdados + QStringLiteral("boletos/logos"));
    // Empties the title list so titles of an earlier run on the same engine are not printed again.
    m_boleto.ListadeBoletos().Clear();
    m_layout.setPrinterName(account.impbol.trimmed());

    const TRIRiTipoCobranca tipo = collectionType(vCodBanco, m_boleto.Banco().TipoCobranca());
    // Sets the collection type only when it changes.
    if (tipo != m_boleto.Banco().TipoCobranca()) m_boleto.Banco().setTipoCobranca(tipo);

    TRIRiCedente& c = m_boleto.Cedente();
    c.setTipoInscricao(pJuridica);
    std::optional<core::Party> benef;
    if (!account.benef.isEmpty()) benef = core::OpenSupplierByCode(m_ctx.db(), account.benef);
    // A BENEF code that finds no supplier yields an empty optional, and the branch's company is
    // used instead.
    const core::Party who = benef ? *benef : readCompany(m_ctx.db(), m_ctx.session().vFilial);
    c.setNome(who.razsocial);
    c.setCNPJCPF(core::FormatCnpjCpf(who.cgc));
    c.setLogradouro(who.endereco + QLatin1Char(',') + who.num);
    c.setBairro(who.bairro);
    c.setCEP(who.cep);
    c.setCidade(who.cidade);
    c.setUF(who.estado);
    // The first four characters are the branch and the fifth its check digit: "12345" gives "1234"
    // and "5".
    c.setAgencia(account.agencia.left(4));
    c.setAgenciaDigito(account.agencia.mid(4, 1));
    // The last character of the account is its check digit: "123456" gives account "12345" and
    // digit "6"; an empty account chops nothing, so chopped never runs past the string.
    c.setConta(account.conta.chopped(account.conta.isEmpty() ? 0 : 1));
    c.setContaDigito(account.conta.right(1));
    // Sicoob and Santander take the account's wallet as the modality.
    if (vCodBanco == QLatin1String("756") || vCodBanco == QLatin1String("033")) c.setModalidade(account.carteira);
    // The cedent code comes from the agreement for these banks (also stored as the agreement),
    // from the agreement alone for 756, and from the account number for every other bank.
    if (vCodBanco == QLatin1String("104") || vCodBanco == QLatin1String("237") || vCodBanco == QLatin1String("033") ||
        vCodBanco == QLatin1String("001")) {
        c.setCodigoCedente(account.convenio);
        c.setConvenio(account.convenio);
    } else if (vCodBanco == QLatin1String("756")) {
        c.setCodigoCedente(account.convenio);
    } else {
        c.setCodigoCedente(account.conta);
    }
    return true;
}

int TFrmUtilBoletos::MaiorParcela(int nped, const QString& vCF) {
    // An order number of zero or below has no instalments to look up.
    if (nped <= 0) return 0;
    try {
        // Compared as numbers on both databases: "10" is above "9".
        db::Query q(m_ctx.db(), QStringLiteral("SELECT compl FROM movfin WHERE nped = :n AND cliforn = :cf "
                                               "AND COALESCE(baixa, '') <> 'E'"));
        q.bind(QStringLiteral(":n"), nped).bind(QStringLiteral(":cf"), vCF).exec();
        // A compl that is not a number counts as 0, so only numeric instalments raise the maximum.
        int best = 0;
        while (q.next()) best = std::max(best, q.str(QStringLiteral("compl")).trimmed().toInt());
        return best;
    } catch (const std::exception&) {
        return 0;
    }
}

bool TFrmUtilBoletos::ParcelaUnica(int nreg, Money* vldesc, Money* vlvencto) {
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nominal, vldesc, vlvencto FROM movfin WHERE nreg = :r"));
    q.bind(QStringLiteral(":r"), nreg).exec();
    // No receivable with that nreg gives false and leaves both outputs untouched.
    if (!q.next()) return false;
    // Null output pointers are allowed and skipped.
    if (vldesc) *vldesc = q.money(QStringLiteral("vldesc"));
    if (vlvencto) *vlvencto = q.money(QStringLiteral("vlvencto"));
    // Only the nominal text "UNICA" after trimming marks a single payment.
    return q.str(QStringLiteral("nominal")).trimmed() == QLatin1String("UNICA");
}

void TFrmUtilBoletos::ObsAvulso(QStringList& lines, const QString& NF, const QString& NPed, const QString& Compl,
                                int Grupo) {
    QString line = QStringLiteral("Cliente: ") + m_payer.codigo;
    // A single slip gets one line, for example "Cliente: C01 - NF: 123 - Parcela 02/05"; NF wins
    // over the order number and the instalment part appears only for a positive numeric compl.
    if (Grupo <= 0) {
        if (!NF.isEmpty()) line += QStringLiteral(" - NF: ") + NF;
        else if (!NPed.isEmpty()) line += QStringLiteral(" - PED: ") + NPed;
        bool isNumber = false;
        const int parcela = Compl.trimmed().toInt(&isNumber);
        if (isNumber && parcela > 0)
            line += QStringLiteral(" - Parcela ") + core::PadLeft(Compl.trimmed(), 2, u'0') + u'/' +
                    core::PadLeft(QString::number(TParcelas), 2, u'0');
        lines << line;
        return;
    }
    // A grouped slip lists its members from the group copy table in nreg order.
    db::Query q(m_ctx.db(), QStringLiteral("SELECT nf, nped, compl, vlpgto FROM agrfin WHERE grupo = :g ORDER BY nreg"));
    q.bind(QStringLiteral(":g"), Grupo).exec();
    int members = 0;
    while (q.next()) {
        // The first member joins the "Cliente:" text with " - "; later members of the same line
        // are joined the same way.
        if (!line.isEmpty()) line += QStringLiteral(" - ");
        const int nf = q.toInt(QStringLiteral("nf"));
        const int nped = q.toInt(QStringLiteral("nped"));
        // An empty instalment is shown as "0".
        const QString compl_ = q.str(QStringLiteral("compl")).trimmed().isEmpty() ? QStringLiteral("0")
                                                                                  : q.str(QStringLiteral("compl")).trimmed();
        const QString value = QStringLiteral("R$") + SlipAmount(q.money(QStringLiteral("vlpgto")));
        // A member with neither a positive NF nor a positive order adds only the separator.
        if (nf > 0) line += QStringLiteral("NF %1/%2 %3").arg(nf).arg(compl_, value);
        else if (nped > 0) line += QStringLiteral("Ped %1/%2 %3").arg(nped).arg(compl_, value);
        // Four members fill one line; the rest go to a last, shorter line below.
        if (++members % 4 == 0) {
            lines << line;
            line.clear();
        }
    }
    if (!line.isEmpty()) lines << line;
}

void TFrmUtilBoletos::IncluiTitulo(const SlipTitle& t) {
    // The instalment total is looked up once per payer: it stays fixed for the run until
    // CriaBoletos or setPayer resets it to 0.
    if (TParcelas == 0) TParcelas = MaiorParcela(t.NPed.toInt(), m_payer.codigo);
    const bool registrar = t.Operacao == QLatin1String("Registrar");
    // Titles with a PIX QR code or being registered online use service version "V1"; plain printed
    // titles clear the version.
    m_boleto.Configuracoes().WebService().setVersaoDF(!t.vQRCode.isEmpty() || registrar ? QStringLiteral("V1") : QString());

    TRIRiTitulo& titulo = m_boleto.CriarTituloNaLista();
    // Each new title is marked as a registration request.
    titulo.OcorrenciaOriginal().setTipo(toRemessaRegistrar);
    TRIRiSacado& s = titulo.Sacado();
    // A blank legal name falls back to the payer's short name.
    s.setNomeSacado(m_payer.razsocial.trimmed().isEmpty() ? m_payer.nome : m_payer.razsocial);
    s.setLogradouro(m_payer.endereco);
    s.setNumero(m_payer.num);
    s.setComplemento(m_payer.complemento);
    s.setBairro(m_payer.bairro);
    s.setCidade(m_payer.cidade);
    s.setUF(m_payer.estado);
    s.setCEP(core::DigitsOnly(m_payer.cep));
    s.setCNPJCPF(core::FormatCnpjCpf(m_payer.cgc));
    // When the beneficiary is a supplier (BENEF), the company itself appears on the slip as
    // guarantor.
    if (!m_account.benef.isEmpty()) {
        const core::Party e = readCompany(m_ctx.db(), m_ctx.session().vFilial);
        TRIRiSacadoAvalista& g = s.SacadoAvalista();
        g.setPessoa(pJuridica);
        g.setNomeAvalista(e.razsocial);
        g.setCNPJCPF(e.cgc);
        g.setLogradouro(e.endereco);
        g.setNumero(e.num);
        g.setComplemento(e.complemento);
        g.setCidade(e.cidade);
        g.setUF(e.estado);
        g.setCEP(e.cep);
    }
    // Caixa takes "RG" for registered collection and "SR" for unregistered; other banks take the
    // account's wallet.
    if (vCodBanco == QLatin1String("104")) titulo.setCarteira(m_account.cob_reg ? QStringLiteral("RG") : QStringLiteral("SR"));
    else titulo.setCarteira(m_account.carteira);
    titulo.setNumeroDocumento(t.NDocto);
    titulo.setNossoNumero(t.vNossoNumero);
    titulo.setValorDocumento(t.VlPgto);
    titulo.setDataDocumento(t.DtLcto);
    titulo.setVencimento(t.DtPgto);
    titulo.setLocalPagamento(m_account.localpg);
    titulo.setEspecieDoc(QStringLiteral("DM"));
    titulo.setAceite(atNao);
    titulo.setDataProcessamento(QDateTime::currentDateTime());
    // Fine and interest are set only on printed slips with no QR code; interest is the amount
    // times the rate over 100, so 200.00 at 2 gives 4.00.
    if (t.vQRCode.isEmpty() && !registrar) {
        titulo.setPercentualMulta(m_account.multa);
        titulo.setValorMoraJuros(t.VlPgto.toDouble() * m_account.juros / 100);
    }
    // Protest days are set only when protest is on and the day count is positive; "C" means
    // calendar days, anything else working days.
    if (m_account.protestar && m_account.diasprot > 0) {
        titulo.setTipoDiasProtesto(m_account.tdias == QLatin1String("C") ? diCorridos : diUteis);
        titulo.setDiasDeProtesto(m_account.diasprot);
    }
    titulo.setTotalParcelas(TParcelas);
    bool isNumber = false;
    const int parcela = t.Compl.trimmed().toInt(&isNumber);
    // A blank or non-numeric compl leaves the title's instalment unset.
    if (!t.Compl.trimmed().isEmpty() && isNumber) titulo.setParcela(parcela);

    titulo.Mensagem().clear();
    // Reads the base-wide switch for single-payment messages on every title.
    const bool unicaOn = db::Query::toFlag(m_ctx.db().scalar(QStringLiteral("SELECT parc_unica FROM base")));
    Money vldesc, vlvencto;
    // The fixed single-payment messages apply only to instalment "0" with the switch on and a
    // movfin row marked "UNICA".
    if (!t.Compl.trimmed().isEmpty() && isNumber && parcela == 0 && unicaOn && ParcelaUnica(t.NReg, &vldesc, &vlvencto)) {
        // The discount is shown as a percentage of the original amount: 10.00 off 200.00 gives 5%;
        // a zero original amount gives 0%.
        const double pct = vlvencto.isZero() ? 0 : vldesc.toDouble() / vlvencto.toDouble() * 100;
        titulo.Mensagem() << QStringLiteral("Sr(a) Caixa: Não receber após o vencimento. Não receber valor inferior ao do documento.")
                          << QStringLiteral("Parcela única já calculada com  %1% de desconto").arg(qRound(pct))
                          << QString();
        if (!t.NF.isEmpty()) titulo.Mensagem() << QStringLiteral("NF: ") + t.NF + QStringLiteral(" - PARCELA ÚNICA");
        else if (!t.NPed.isEmpty()) titulo.Mensagem() << QStringLiteral("PED: ") + t.NPed + QStringLiteral(" - PARCELA ÚNICA");
        else titulo.Mensagem() << QStringLiteral("PARCELA ÚNICA");
        if (!t.vQRCode.isEmpty()) titulo.setInstrucao3(t.vQRCode);
        // Returns early so the caller's memo and the receivable lines are left out of
        // single-payment slips.
        return;
    }
    // The caller's memo lines come first, then the receivable lines, then the original due date
    // when the due date was moved.
    QStringList memo = t.Memo.isEmpty() ? QStringList() : t.Memo.split(u'\n');
    ObsAvulso(memo, t.NF, t.NPed, t.Compl, t.Grupo);
    if (t.DtPgto != t.DtVencto && t.DtVencto.isValid())
        memo << QStringLiteral("Vencimento original: ") + t.DtVencto.toString(QStringLiteral("dd/MM/yy"));
    // All lines go in as one message entry joined by newlines.
    titulo.Mensagem() << memo.join(u'\n');
    // The QR code payload rides in the third instruction, where the print layout reads it.
    if (!t.vQRCode.isEmpty()) titulo.setInstrucao3(t.vQRCode);
}

QString TFrmUtilBoletos::FinalizaBoletos(const QString& Operacao, const QString& NomeArq) {
    if (Operacao == QLatin1String("PDF")) {
        m_layout.setNomeArquivo(NomeArq);
        // Returns whatever file name GerarPDF reports.
        return m_boleto.GerarPDF();
    }
    if (Operacao == QLatin1String("Registrar")) {
        // Reply files are written into the process's current directory.
        if (!Registra_BoletoWS(QDir::currentPath()))
            throw core::UserMessageError(QStringLiteral("Ocorreu um erro ao registrar os boletos on-line\r") +
                                         m_registrationErrors.join(QLatin1Char('\r')));
        return {};
    }
    // Preview is switched on only for "Visualizar", and off again for any other print.
    m_layout.setMostrarPreview(Operacao == QLatin1String("Visualizar"));
    m_boleto.Imprimir();
    return {};
}

QString TFrmUtilBoletos::CriaNossoNumero(const QString& nDocto) { return boletos::CriaNossoNumero(m_ctx.db(), m_account, nDocto); }

QString TFrmUtilBoletos::AchaNossoNumero(const QString& nroBanco) const { return boletos::AchaNossoNumero(m_account, nroBanco); }

QString TFrmUtilBoletos::NossoNumeroGravado(const QString& nossoNumero) const {
    return StoredNossoNumero(m_account, nossoNumero, false);
}

void TFrmUtilBoletos::GravaBoleto(const QString& NroBanco, const QString& NDocto, const QString& Compl,
                                  const QString& Banco, const QString& Conta, const QString& Descricao, int NReg,
                                  const QDate& DtDocto) {
    boletos::GravaBoleto(m_ctx, NroBanco, NDocto, Compl, Banco, Conta, Descricao, NReg, DtDocto, mercosInstallation);
}

void GravaBoleto(core::AppContext& ctx, const QString& NroBanco, const QString& NDocto, const QString& Compl,
                 const QString& Banco, const QString& Conta, const QString& Descricao, int NReg, const QDate& DtDocto,
                 const QString& mercosInstallation) {
    // The web-order return flag is set before the update, with the installation code passed in
    // (empty by default).
    core::FlagMercosFinanceReturn(ctx, NReg, mercosInstallation);
    // An invalid document date means the clock's current date.
    const QDate issued = DtDocto.isValid() ? DtDocto : ctx.clock().pegaData();
    const int n = ctx.db().execute(
        QStringLiteral("UPDATE movfin SET nrobanco = :nro, ndocto = :doc, compl = :compl, banco = :banco, conta = :conta, "
                       "descricao = :desc, dt_docto = :dt WHERE nreg = :r"),
        {{QStringLiteral(":nro"), NroBanco},
         {QStringLiteral(":doc"), NDocto.left(16)},
         {QStringLiteral(":compl"), Compl.isEmpty() ? QVariant() : QVariant(Compl)},
         {QStringLiteral(":banco"), Banco},
         {QStringLiteral(":conta"), Conta.left(9)},
         {QStringLiteral(":desc"), Descricao.left(70)},
         {QStringLiteral(":dt"), issued},
         {QStringLiteral(":r"), NReg}});
    // Zero rows changed means the receivable was deleted since it was read.
    if (n == 0)
        throw core::UserMessageError(QStringLiteral("O título %1 não existe mais; o boleto não foi gravado.").arg(NReg));
}

bool EnviarAoBanco(TRIRiBoleto& boleto, const SlipWebServiceSettings& s, QStringList& replies) {
    TRIRiWebService& ws = boleto.Configuracoes().WebService();
    ws.setAmbiente(s.homologacao ? taHomologacao : taProducao);
    ws.setOperacao(tpInclui);
    ws.setVersaoDF(s.versao);
    ws.setArquivoCRT(s.arquivoCRT);
    ws.setArquivoKEY(s.arquivoKEY);
    ws.setServidor(s.servidor);
    // A timeout of zero or less leaves the component's own timeout.
    if (s.timeOutMs > 0) ws.setTimeOut(s.timeOutMs);
    const bool sent = boleto.Enviar();
    // The replies are collected whether or not the send succeeded, one JSON text per title in list
    // order.
    for (int i = 0; i < boleto.TotalListaRetornoWeb(); ++i) replies << boleto.GetListaRetornoWeb(i).JSON;
    return sent;
}

bool TFrmUtilBoletos::RegistroOnline(const SlipAccount& a) {
    // True only when the component has a web-service client for the bank's collection type at
    // version "V1"; an unlisted bank maps to cobNenhum.
    return TBoletoWS::TemCliente(collectionType(a.bank(), cobNenhum), QStringLiteral("V1"));
}

bool TFrmUtilBoletos::Config_BoletoWs(const SlipAccount& a) {
    TRIRiCedenteWS& ws = m_boleto.Cedente().CedenteWS();
    ws.setClientID(a.cli_id);
    // Secrets are stored sealed with the installation key (an old plain value passes as it is).
    const auto unseal = [this](const QString& stored) {
        // Values without the sealed marker are returned unchanged.
        if (!crypto::SecretBox::isEncrypted(stored)) return stored;
        return crypto::SecretBox(crypto::SecretBox::defaultKeyFile(m_ctx.session().Dirdados)).decrypt(stored);
    };
    ws.setClientSecret(unseal(a.cli_secret));
    ws.setKeyUser(unseal(a.key_user));
    ws.setIndicadorPix(a.pix);
    static const TRIRiPIXTipoChave kKinds[] = {tchNenhuma, tchEmail, tchCPF, tchCNPJ, tchCelular};
    // PIX key kinds 0 to 4 map to none, e-mail, CPF, CNPJ and phone; any other value, negative
    // included, means a random key.
    m_boleto.Cedente().PIX().setTipoChavePIX(a.tipo_pix >= 0 && a.tipo_pix <= 4 ? kKinds[a.tipo_pix] : tchAleatoria);
    m_boleto.Cedente().PIX().setChave(a.chave_pix);
    // Any non-zero environment means homologation, which is also passed to the component.
    m_ws.homologacao = a.ambiente != 0;
    m_ws.arquivoCRT = a.arq_crt;
    m_ws.arquivoKEY = a.arq_key;
    m_ws.servidor = a.url_ws;
    m_ws.versao = QStringLiteral("V1");
    m_ws.timeOutMs = 20000;
    m_boleto.setHomologacao(m_ws.homologacao);
    return true;
}

bool TFrmUtilBoletos::Registra_BoletoWS(const QString& replyFolder) {
    m_registrationErrors.clear();
    // The account's own settings always apply, so test titles never reach a production service.
    Config_BoletoWs(m_account);
    QStringList replies;
    bool sent = false;
    try {
        // The injected sender, when set, replaces the component's own send.
        sent = m_send ? m_send(m_boleto, m_ws, replies) : EnviarAoBanco(m_boleto, m_ws, replies);
    } catch (const ERIRiBoletoException& e) {
        m_registrationErrors << e.mensagem();
        return false;
    }
    bool allTitles = true;
    for (int i = 0; i < m_boleto.ListadeBoletos().Count(); ++i) {
        TRIRiTitulo& t = m_boleto.ListadeBoletos()[i];
        // Reply i belongs to title i; a title with no reply at that index gets an empty text and
        // is reported below.
        QString oneLine = replies.value(i);
        oneLine.remove(u'\r').remove(u'\n');
        // The JSON "qrCodePix" is tried first, then the XML QRCODE tag of a SOAP reply.
        QString payload = QRCodePix(oneLine);
        if (payload.isEmpty()) payload = LerTagXML(oneLine, QStringLiteral("QRCODE"));   // a SOAP reply (Caixa)
        if (payload.isEmpty()) {
            // A title without payload is reported but the loop goes on, so every title still gets
            // its instruction set and its reply file.
            allTitles = false;
            m_registrationErrors << QStringLiteral("Título %1: sem QR Code PIX na resposta do banco.").arg(t.NumeroDocumento());
        }
        t.setInstrucao3(payload);
        QFile f(QDir(replyFolder).filePath(QStringLiteral("RetBolPix_%1.txt").arg(i)));
        // A reply file that cannot be opened is skipped without an error.
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(oneLine.toUtf8());
    }
    // Both the send and every title must succeed for true.
    return sent && allTitles;
}

}  // namespace zc::boletos
