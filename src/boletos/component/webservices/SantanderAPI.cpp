/*
 * Builds the Santander collection API requests for registering, changing, writing off and querying
 * one title, and reads the replies. TBoletoW_Santander_API fills the TBoletoWSREST hooks. The base
 * host comes from the configured server or the environment. DefinirURL and GerarDados pick the
 * path, HTTP method and body per operation, and the body builders share the discount, fine,
 * interest and protest helpers. Enviar can send up to three requests for one call, switching the
 * PIX flag and the situation filter between them. It joins the replies into one JSON array text.
 * TRetornoEnvio_Santander_API::LerRetorno reads that array by position.
 */
#include "boletos/component/webservices/SantanderAPI.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/layouts/TextConversions.h"

#include <QHash>
#include <QJsonArray>
#include <QUrl>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace zc::boletos {

namespace {

QString data(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// Always two decimals with a dot, e.g. 2.5 gives "2.50".
QString valor(double v) { return QString::number(v, 'f', 2); }
// Turns a comma decimal separator into a dot, so a Money shown as "10,50" is sent as "10.50".
QString valor(const Money& m) { return m.toString(2).replace(QLatin1Char(','), QLatin1Char('.')); }
QString digitos(const QString& s) {
    QString d;
    for (QChar c : s)
        if (c.isDigit()) d += c;
    return d;
}
// Counts digits only: "123.456.789-09" has 11 digits and gives "CPF", while 14 digits give "CNPJ".
QString tipoDocumento(const QString& doc) { return digitos(doc).size() > 11 ? QStringLiteral("CNPJ") : QStringLiteral("CPF"); }
// Pads or cuts to 8 digits and inserts the hyphen: "1234567" becomes "01234-567".
QString cep(const QString& s) {
    const QString d = digitos(s).rightJustified(8, QLatin1Char('0')).left(8);
    return d.left(5) + QLatin1Char('-') + d.mid(5);
}
QString json(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// Only these four kinds have a name in the API; any other kind throws, which stops building the
// whole body.
QString tipoDesconto(TRIRiTipoDesconto t) {
    switch (t) {
    case tdNaoConcederDesconto: return QStringLiteral("ISENTO");
    case tdValorFixoAteDataInformada: return QStringLiteral("VALOR_DATA_FIXA");
    case tdValorAntecipacaoDiaCorrido: return QStringLiteral("VALOR_DIA_CORRIDO");
    case tdValorAntecipacaoDiaUtil: return QStringLiteral("VALOR_DIA_UTIL");
    default: throw ERIRiBoletoWSException(QStringLiteral("Modalidade de desconto não permitida"));
    }
}

// An invalid or missing date string gives an invalid QDate.
QDate lerData(const QJsonValue& v) { return QDate::fromString(v.toString(), QStringLiteral("yyyy-MM-dd")); }
// Accepts a JSON number or a dot-decimal string such as "12.50"; anything else gives a zero Money.
Money lerValor(const QJsonValue& v) {
    if (v.isDouble()) return Money::fromDouble(v.toDouble());
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? Money::fromDouble(d) : Money();
}
// Converts non-string values to text, so a number 5 gives "5" and a missing value gives an empty
// string.
QString texto(const QJsonValue& v) { return v.isString() ? v.toString() : v.toVariant().toString(); }

}  // namespace

// No Accept header is set for this bank. The token host follows the OAuth client's own
// environment, and a configured server overrides it.
TBoletoW_Santander_API::TBoletoW_Santander_API(TBoletoWS& ABoletoWS) : TBoletoWSREST(ABoletoWS) {
    FPAccept.clear();
    FOAuth->setURL(host(FOAuth->Ambiente()) + QStringLiteral("/auth/oauth/v2/token"));
    FOAuth->setPayload(true);
}

// A configured server is used for both environments; only without one does the environment pick
// between kProducao and kHomologacao.
QString TBoletoW_Santander_API::host(TfscTipoAmbiente ambiente) const {
    const QString& servidor = FBoleto.Configuracoes().WebService().Servidor();
    if (!servidor.isEmpty()) return servidor;
    return QString::fromLatin1(ambiente == taProducao ? kProducao : kHomologacao);
}

// Chooses the endpoint from the configured operation; list queries and other operations get the
// bare base path.
void TBoletoW_Santander_API::DefinirURL() {
    const TRIRiWebService& ws = FBoleto.Configuracoes().WebService();
    const QString base = host(ws.Ambiente()) + QStringLiteral("/collection_bill_management/v2");
    switch (ws.Operacao()) {
    case tpInclui:
    case tpAltera:
    case tpBaixa:
        // Registration, change and write-off share one path, with the beneficiary's KeyUser as the
        // workspace segment; GerarDados sets the method that tells them apart.
        FPURL = base + QStringLiteral("/workspaces/") + FBoleto.Cedente().CedenteWS().KeyUser() + QStringLiteral("/bank_slips");
        break;
    // Without a title the path ends at /bills with no query part.
    case tpConsultaDetalhe: {
        QString consulta;
        if (FTitulo) {
            const QString convenio = FBoleto.Cedente().Convenio();
            const QString nn = FTitulo->NossoNumeroArmazenado();
            // PIX titles use the bankslip form, e.g. "/bills/123.456?tipoConsulta=bankslip" for
            // agreement 123 and our number 456. Otherwise a isbBaixado filter selects the
            // settlement form, and any other filter sends beneficiaryCode and bankNumber as query
            // parameters.
            if (FBoleto.Cedente().CedenteWS().IndicadorPix())
                consulta = QLatin1Char('/') + convenio + QLatin1Char('.') + nn + QStringLiteral("?tipoConsulta=bankslip");
            else if (FBoleto.Configuracoes().WebService().Filtro().indicadorSituacao == isbBaixado)
                consulta = QLatin1Char('/') + convenio + QLatin1Char('.') + nn + QStringLiteral("?tipoConsulta=settlement");
            else
                consulta = QStringLiteral("?beneficiaryCode=") + convenio + QStringLiteral("&bankNumber=") + nn;
        }
        FPURL = base + QStringLiteral("/bills") + consulta;
        break;
    }
    default: FPURL = base;
    }
}

void TBoletoW_Santander_API::DefinirContentType() { FPContentType = QStringLiteral("application/json"); }

// Replaces the header list each time; the application key header is sent only when a title is set
// and cleared otherwise.
void TBoletoW_Santander_API::GerarHeader() {
    FPHeaders = QStringList{QStringLiteral("Accept-Encoding: gzip, deflate, compress")};
    FPIdentificador = FTitulo ? QStringLiteral("X-Application-Key: ") + FBoleto.Cedente().CedenteWS().ClientID() : QString();
}

void TBoletoW_Santander_API::DefinirAuthorization() {
    FPAuthorization = QStringLiteral("Authorization: Bearer ") + GerarTokenAutenticacao();
}

// Sets the payload flag again before every token request, then defers to the base implementation.
QString TBoletoW_Santander_API::GerarTokenAutenticacao() {
    FOAuth->setPayload(true);
    return TBoletoWSREST::GerarTokenAutenticacao();
}

// Builds the client-credentials form body; the client ID is percent-encoded as well.
void TBoletoW_Santander_API::DefinirParamOAuth() {
    const TRIRiCedenteWS& c = FBoleto.Cedente().CedenteWS();
    // Form-encoded, so a secret with "&" or "=" cannot change the parameters.
    FParamsOAuth = QStringLiteral("grant_type=client_credentials&client_id=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(c.ClientID())) + QStringLiteral("&client_secret=") +
                   QString::fromLatin1(QUrl::toPercentEncoding(c.ClientSecret()));
}

// Sets FMetodoHTTP and FPDadosMsg for the operation. DefinirURL chooses the path, so both must
// agree on the configured operation.
void TBoletoW_Santander_API::GerarDados() {
    // Cleared first so a GET query or an early return never carries the previous request's body.
    FPDadosMsg.clear();
    const TOperacao op = FBoleto.Configuracoes().WebService().Operacao();
    // Without a title only list queries fail, with the not-implemented error; every other
    // operation returns with an empty body.
    if (!FTitulo) {
        if (op == tpConsulta) throw NaoImplementado(ClassName(), QStringLiteral("LerListaRetorno"));
        return;
    }
    // Change and write-off both use PATCH on the same path and differ only in the body.
    switch (op) {
    case tpInclui:
        FMetodoHTTP = htPOST;
        FPDadosMsg = corpoInclusao();
        break;
    case tpAltera:
        FMetodoHTTP = htPATCH;
        FPDadosMsg = corpoAlteracao();
        break;
    case tpBaixa:
        FMetodoHTTP = htPATCH;
        FPDadosMsg = corpoBaixa();
        break;
    case tpConsultaDetalhe: FMetodoHTTP = htGET; break;
    default:
        throw ERIRiBoletoWSException(QString::fromLatin1(ClassName()) +
                                     QStringLiteral("Operação %1 nao Implementado para este Banco").arg(OperacaoToTexto(op)));
    }
}

// Builds the discount group from the title's up to three tiers, using the first tier's kind for
// the whole group.
QJsonObject TBoletoW_Santander_API::desconto() const {
    QJsonObject d;
    const TRIRiTitulo& t = *FTitulo;
    // Without a first discount date the group is empty, even if later dates are set.
    if (!t.DataDesconto().isValid()) return d;
    d.insert(QStringLiteral("type"), tipoDesconto(t.TipoDesconto()));
    // An ISENTO tier sends "0.00" whatever value the title holds.
    const auto faixa = [](TRIRiTipoDesconto tipo, const Money& v, const QDate& limite) {
        return QJsonObject{{QStringLiteral("value"), tipo == tdNaoConcederDesconto ? QStringLiteral("0.00") : valor(v)},
                           {QStringLiteral("limitDate"), data(limite)}};
    };
    d.insert(QStringLiteral("discountOne"), faixa(t.TipoDesconto(), t.ValorDesconto(), t.DataDesconto()));
    // The second and third tiers are added independently, each only when its own date is valid.
    if (t.DataDesconto2().isValid())
        d.insert(QStringLiteral("discountTwo"), faixa(t.TipoDesconto2(), t.ValorDesconto2(), t.DataDesconto2()));
    if (t.DataDesconto3().isValid())
        d.insert(QStringLiteral("discountThree"), faixa(t.TipoDesconto3(), t.ValorDesconto3(), t.DataDesconto3()));
    return d;
}

// Writes the fine fields into the payload; fines are accepted only as a percentage.
void TBoletoW_Santander_API::regraMulta(QJsonObject& o) const {
    const TRIRiTitulo& t = *FTitulo;
    // A zero or negative fine still sends both fields, as zero percentage and zero days.
    if (t.PercentualMulta() <= 0) {
        o.insert(QStringLiteral("finePercentage"), QStringLiteral("0.00"));
        o.insert(QStringLiteral("fineQuantityDays"), QStringLiteral("0"));
        return;
    }
    if (t.MultaValorFixo()) throw ERIRiBoletoWSException(QStringLiteral("Permitido multa apenas como percentual!"));
    o.insert(QStringLiteral("finePercentage"), valor(t.PercentualMulta()));
    // Days between due date and fine date, always positive: due on the 10th and fine on the 12th
    // give "2", and a fine date two days before the due date also gives "2"; no valid fine date
    // gives "0".
    o.insert(QStringLiteral("fineQuantityDays"),
             t.DataMulta().isValid() ? QString::number(std::abs(t.Vencimento().daysTo(t.DataMulta()))) : QStringLiteral("0"));
}

// Writes the interest rate into the payload after checking its kind.
void TBoletoW_Santander_API::regraJuros(QJsonObject& o) const {
    const TRIRiTitulo& t = *FTitulo;
    // A title without interest charges none, whatever its interest kind says.
    if (t.ValorMoraJuros() != 0 && t.CodigoMoraJuros() != cjTaxaMensal && t.CodigoMoraJuros() != cjIsento)
        throw ERIRiBoletoWSException(QStringLiteral("Permitido apenas taxa mensal de juros"));
    // The Money is sent as a plain decimal, e.g. 2 gives "2.00".
    o.insert(QStringLiteral("interestPercentage"), valor(t.ValorMoraJuros()));
}

// Writes the protest kind and days, plus the write-off days when a write-off date exists.
void TBoletoW_Santander_API::regraProtesto(QJsonObject& o) const {
    const TRIRiTitulo& t = *FTitulo;
    // A non-zero day count selects business or calendar days from TipoDiasProtesto; zero sends
    // SEM_PROTESTO with no day count.
    if (t.DiasDeProtesto() != 0) {
        o.insert(QStringLiteral("protestType"),
                 t.TipoDiasProtesto() == diUteis ? QStringLiteral("DIAS_UTEIS") : QStringLiteral("DIAS_CORRIDOS"));
        o.insert(QStringLiteral("protestQuantityDays"), QString::number(t.DiasDeProtesto()));
    } else {
        o.insert(QStringLiteral("protestType"), QStringLiteral("SEM_PROTESTO"));
    }
    // Only a write-off date after the due date is sent: due on the 1st and write-off on the 31st
    // of a 31-day month give "30".
    if (t.DataBaixa().isValid() && t.DataBaixa() > t.Vencimento())
        o.insert(QStringLiteral("writeOffQuantityDays"), QString::number(t.Vencimento().daysTo(t.DataBaixa())));
}

// Serialises the registration body; the helpers it calls can throw for an unsupported discount
// kind, a fixed fine or a non-monthly interest kind.
QString TBoletoW_Santander_API::corpoInclusao() const {
    TRIRiTitulo& t = *FTitulo;
    const QString hoje = data(FBoleto.DataHoraAtual().date());
    const QString nn = t.NossoNumeroArmazenado();
    const TRIRiSacado& s = t.Sacado();
    QJsonObject o;
    // The stored our number serves both as NSU and as bankNumber.
    o.insert(QStringLiteral("nsuCode"), nn);
    o.insert(QStringLiteral("environment"), QStringLiteral("PRODUCAO"));
    // The NSU date and the issue date both take today's date from FBoleto's clock, not the title's
    // document date.
    o.insert(QStringLiteral("nsuDate"), hoje);
    o.insert(QStringLiteral("covenantCode"), FBoleto.Cedente().Convenio());
    o.insert(QStringLiteral("bankNumber"), nn);
    o.insert(QStringLiteral("clientNumber"), t.NumeroDocumento());
    o.insert(QStringLiteral("dueDate"), data(t.Vencimento()));
    o.insert(QStringLiteral("issueDate"), hoje);
    o.insert(QStringLiteral("nominalValue"), valor(t.ValorDocumento()));
    // The street and number are joined before the 40-character cut, so a long street can lose the
    // number; the document type comes from the digit count.
    o.insert(QStringLiteral("payer"),
             QJsonObject{{QStringLiteral("name"), s.NomeSacado().left(40)},
                         {QStringLiteral("documentType"), tipoDocumento(s.CNPJCPF())},
                         {QStringLiteral("documentNumber"), digitos(s.CNPJCPF())},
                         {QStringLiteral("address"), (s.Logradouro() + QLatin1Char(' ') + s.Numero()).left(40).trimmed()},
                         {QStringLiteral("neighborhood"), s.Bairro().left(30)},
                         {QStringLiteral("city"), s.Cidade().left(20)},
                         {QStringLiteral("state"), s.UF()},
                         {QStringLiteral("zipCode"), cep(s.CEP())}});
    const TRIRiSacadoAvalista& av = s.SacadoAvalista();
    // The guarantor is sent only when its document has at least one digit.
    if (!digitos(av.CNPJCPF()).isEmpty())
        o.insert(QStringLiteral("beneficiary"), QJsonObject{{QStringLiteral("name"), av.NomeAvalista()},
                                                            {QStringLiteral("documentType"), tipoDocumento(av.CNPJCPF())},
                                                            {QStringLiteral("documentNumber"), digitos(av.CNPJCPF())}});
    // The kind is compared uppercased, so "dm" also maps; kinds outside these four are sent as
    // OUTROS.
    const QString especie = t.EspecieDoc().toUpper();
    o.insert(QStringLiteral("documentKind"), especie == QLatin1String("DM")    ? QStringLiteral("DUPLICATA_MERCANTIL")
                                             : especie == QLatin1String("NP")  ? QStringLiteral("NOTA_PROMISSORIA")
                                             : especie == QLatin1String("NS")  ? QStringLiteral("DUPLICATA_SERVICO")
                                             : especie == QLatin1String("REC") ? QStringLiteral("RECIBO")
                                                                               : QStringLiteral("OUTROS"));
    // The discount group is included only when the first discount value is above zero.
    if (t.ValorDesconto() > Money()) o.insert(QStringLiteral("discount"), desconto());
    // Fine, interest and protest fields are always present in the body, since each helper writes
    // at least one field.
    regraMulta(o);
    regraJuros(o);
    if (t.ValorAbatimento() > Money()) o.insert(QStringLiteral("deductionValue"), valor(t.ValorAbatimento()));
    regraProtesto(o);
    o.insert(QStringLiteral("paymentType"), QStringLiteral("REGISTRO"));
    const TRIRiBoletoChavePIX& pix = FBoleto.Cedente().PIX();
    // The PIX key is sent only when the beneficiary has a key kind other than tchNenhuma.
    if (pix.TipoChavePIX() != tchNenhuma) {
        // Indexed by the key kind's integer value, which must stay within these six entries.
        static const char* const kTipos[] = {"", "EMAIL", "CPF", "CNPJ", "CELULAR", "EVP"};
        o.insert(QStringLiteral("key"), QJsonObject{{QStringLiteral("type"), QString::fromLatin1(kTipos[pix.TipoChavePIX()])},
                                                    {QStringLiteral("dictKey"), pix.Chave()}});
    }
    // A txId and free messages are included only when present.
    if (!t.QrCode().txId().isEmpty()) o.insert(QStringLiteral("txId"), t.QrCode().txId());
    if (!t.Mensagem().isEmpty()) o.insert(QStringLiteral("messages"), QJsonArray::fromStringList(t.Mensagem()));
    return json(o);
}

// Builds a change request holding the agreement and our number plus the one field that the title's
// original occurrence kind names.
QString TBoletoW_Santander_API::corpoAlteracao() const {
    TRIRiTitulo& t = *FTitulo;
    QJsonObject o{{QStringLiteral("covenantCode"), FBoleto.Cedente().Convenio()},
                  {QStringLiteral("bankNumber"), t.NossoNumeroArmazenado()}};
    switch (t.OcorrenciaOriginal().Tipo()) {
    case toRemessaConcederAbatimento: o.insert(QStringLiteral("deductionValue"), valor(t.ValorAbatimento())); break;
    case toRemessaCancelarAbatimento: o.insert(QStringLiteral("deductionValue"), QStringLiteral("0.00")); break;
    case toRemessaConcederDesconto:
    case toRemessaAlterarDesconto: o.insert(QStringLiteral("discount"), desconto()); break;
    // Cancelling a discount sends an ISENTO group with a single zero tier dated at the title's
    // first discount date.
    case toRemessaNaoConcederDesconto: {
        QJsonObject d{{QStringLiteral("type"), QStringLiteral("ISENTO")}};
        const QJsonObject zero{{QStringLiteral("value"), QStringLiteral("0.00")}, {QStringLiteral("limitDate"), data(t.DataDesconto())}};
        d.insert(QStringLiteral("discountOne"), zero);
        o.insert(QStringLiteral("discount"), d);
        break;
    }
    case toRemessaAlterarVencimento: o.insert(QStringLiteral("dueDate"), data(t.Vencimento())); break;
    case toRemessaProtestar: o.insert(QStringLiteral("operation"), QStringLiteral("PROTESTAR")); break;
    case toRemessaSustarProtesto: o.insert(QStringLiteral("operation"), QStringLiteral("BAIXAR")); break;
    case toRemessaCancelarInstrucaoProtesto: o.insert(QStringLiteral("operation"), QStringLiteral("CANCELAR_PROTESTO")); break;
    case toRemessaDispensarJuros: o.insert(QStringLiteral("interestPercentage"), QStringLiteral("0.00")); break;
    case toRemessaAlterarSeuNumero: o.insert(QStringLiteral("clientNumber"), t.NumeroDocumento()); break;
    case toRemessaAlterarNumeroDiasProtesto:
        o.insert(QStringLiteral("protestQuatilyDays"), QString::number(t.DiasDeProtesto()));
        break;
    // A zero or negative fine adds nothing, leaving only the identifiers.
    case toRemessaAlterarMulta:
        if (t.PercentualMulta() > 0) {
            if (t.MultaValorFixo()) throw ERIRiBoletoWSException(QStringLiteral("Permitido multa apenas como percentual!"));
            o.insert(QStringLiteral("finePercentage"), valor(t.PercentualMulta()));
            o.insert(QStringLiteral("FineDate"), data(t.DataMulta()));
        }
        break;
    case toRemessaDispensarMulta: o.insert(QStringLiteral("finePercentage"), QStringLiteral("0.00")); break;
    // Occurrence kinds not listed send only the identifiers.
    default: break;
    }
    return json(o);
}

// Write-off carries just the identifiers and the BAIXAR operation.
QString TBoletoW_Santander_API::corpoBaixa() const {
    return json(QJsonObject{{QStringLiteral("covenantCode"), FBoleto.Cedente().Convenio()},
                            {QStringLiteral("bankNumber"), FTitulo->NossoNumeroArmazenado()},
                            {QStringLiteral("operation"), QStringLiteral("BAIXAR")}});
}

// Sends the request and may send follow-up queries. The replies are joined into one bracketed,
// comma-separated list that LerRetorno parses as a JSON array.
bool TBoletoW_Santander_API::Enviar() {
    TRIRiCedenteWS& cws = FBoleto.Cedente().CedenteWS();
    TRIRiBoletoWSFiltroConsulta& filtro = FBoleto.Configuracoes().WebService().Filtro();
    const TOperacao op = FBoleto.Configuracoes().WebService().Operacao();
    // The first send uses the operation and flags as configured; its reply is element 0 of the
    // joined list.
    bool result = TBoletoWSREST::Enviar();
    const QString r1 = FRetornoWS;
    QString r2, r3;
    // For a PIX detail query, a second query runs with PIX off and no situation filter, which
    // selects the beneficiaryCode form in DefinirURL. The PIX flag is set back on afterwards, also
    // when the send throws. Its reply becomes element 1.
    if (cws.IndicadorPix() && op == tpConsultaDetalhe) {
        cws.setIndicadorPix(false);
        filtro.indicadorSituacao = isbNenhum;
        try {
            TBoletoWSREST::Enviar();
        } catch (...) {
            cws.setIndicadorPix(true);
            throw;
        }
        cws.setIndicadorPix(true);
        r2 = QLatin1Char(',') + FRetornoWS;
    }
    // Case-insensitive check of the first reply's raw text.
    const QString r1m = r1.toUpper();
    // A first reply mentioning LIQUIDADO or BAIXADO triggers a settlement query, with PIX off and
    // the filter on isbBaixado. Its result replaces the returned value, and the flags are then set
    // to PIX on and filter isbNenhum.
    if (r1m.contains(QLatin1String("LIQUIDADO")) || r1m.contains(QLatin1String("BAIXADO"))) {
        cws.setIndicadorPix(false);
        filtro.indicadorSituacao = isbBaixado;
        try {
            result = TBoletoWSREST::Enviar();
        } catch (...) {
            cws.setIndicadorPix(true);
            filtro.indicadorSituacao = isbNenhum;
            throw;
        }
        r3 = QLatin1Char(',') + FRetornoWS;
        cws.setIndicadorPix(true);
        filtro.indicadorSituacao = isbNenhum;
    }
    // With PIX and a settled title the text is "[ r1,r2,r3  ]"; without follow-ups it is "[ r1
    // ]".
    FRetornoWS = QStringLiteral("[ ") + r1 + r2 + r3 + QStringLiteral("  ]");
    return result;
}

// --- reader ---

bool TRetornoEnvio_Santander_API::LerListaRetorno() {
    throw NaoImplementado(ClassName(), QStringLiteral("LerListaRetorno"));
}

// Reads the joined reply array into ret. HTTP errors become rejections, registrations and detail
// queries fill the title, and other combinations keep only the header fields.
bool TRetornoEnvio_Santander_API::LerRetorno(TRIRiBoletoRetornoWS& ret) {
    const TOperacao op = FRIRiBoleto.Configuracoes().WebService().Operacao();
    ret.JSONEnvio = EnvWS;
    ret.HTTPResultCode = HTTPResultCode;
    ret.Header.Operacao = op;
    // A reply without a body is read as success. For the listed status codes one rejection is
    // added, e.g. Ocorrencia "404 - Informação não encontrada"; other codes add nothing.
    if (RetWS.isEmpty()) {
        static const QHash<int, QString> kSemCorpo{
            {401, QStringLiteral("Não autorizado/Autenticado")},
            {403, QStringLiteral("Não Autorizado")},
            {404, QStringLiteral("Informação não encontrada")},
            {406, QStringLiteral("O recurso de destino não possui uma representação atual que seria aceitável")},
            {500, QStringLiteral("Erro de Servidor, Aplicação está fora")},
            {501, QStringLiteral("O servidor não oferece suporte à funcionalidade necessária para atender à solicitação")}};
        if (kSemCorpo.contains(HTTPResultCode)) {
            TRIRiBoletoRejeicao& r = ret.CriarRejeicaoLista();
            r.Codigo = QString::number(HTTPResultCode);
            r.Mensagem = kSemCorpo.value(HTTPResultCode);
            r.Ocorrencia = r.Codigo + QStringLiteral(" - ") + r.Mensagem;
        }
        return true;
    }
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(RetWS.toUtf8(), &erro);
    // Unlike most failures here, a body that is not a JSON array throws rather than returning
    // false.
    if (erro.error != QJsonParseError::NoError || !doc.isArray())
        throw ERIRiBoletoWSException(QStringLiteral("Resposta do banco inválida (não é uma lista JSON)."));
    const QJsonArray a = doc.array();
    // The stored JSON is the compact re-serialisation of the array, not the raw text.
    ret.JSON = QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
    // Fetches element i as an object and throws when the array is shorter than i + 1; a non-object
    // element gives an empty object.
    const auto elemento = [&a](int i) {
        if (i >= a.size()) throw ERIRiBoletoWSException(QStringLiteral("Resposta do banco incompleta."));
        return a.at(i).toObject();
    };
    try {
        const QJsonObject e0 = elemento(0);
        TRIRiBoletoTituloRet& t = ret.DadosRet.TituloRet;
        // Status 300 and above is read as an error reply from element 0; it returns true even when
        // no error list is present.
        if (HTTPResultCode >= 300) {
            const QJsonArray erros = e0.value(QStringLiteral("_errors")).toArray();
            if (!erros.isEmpty()) {
                ret.CodRetorno = texto(e0.value(QStringLiteral("_errorCode")));
                ret.MsgRetorno = texto(e0.value(QStringLiteral("_message")));
                for (const QJsonValue& v : erros) {
                    const QJsonObject e = v.toObject();
                    TRIRiBoletoRejeicao& r = ret.CriarRejeicaoLista();
                    r.Codigo = texto(e.value(QStringLiteral("_code")));
                    r.Campo = texto(e.value(QStringLiteral("_field")));
                    r.Mensagem = texto(e.value(QStringLiteral("_message")));
                }
            }
            return true;
        }
        // The bar code key is read in either casing, the camel-case one taking precedence.
        const QString barras = e0.contains(QStringLiteral("barCode")) ? texto(e0.value(QStringLiteral("barCode")))
                                                                      : texto(e0.value(QStringLiteral("barcode")));
        // A registration is read only for status 200 or 201, from element 0.
        if (op == tpInclui && (HTTPResultCode == 200 || HTTPResultCode == 201)) {
            ret.DadosRet.IDBoleto.CodBarras = barras;
            ret.DadosRet.IDBoleto.LinhaDig = texto(e0.value(QStringLiteral("digitableLine")));
            ret.DadosRet.IDBoleto.NossoNum = texto(e0.value(QStringLiteral("bankNumber")));
            t.Vencimento = lerData(e0.value(QStringLiteral("dueDate")));
            t.NossoNumero = texto(e0.value(QStringLiteral("bankNumber")));
            t.SeuNumero = texto(e0.value(QStringLiteral("clientNumber")));
            t.CodBarras = barras;
            t.LinhaDig = texto(e0.value(QStringLiteral("digitableLine")));
            t.DataProcessamento = lerData(e0.value(QStringLiteral("entryDate"))).startOfDay();
            t.DataDocumento = lerData(e0.value(QStringLiteral("issueDate")));
            Money v;
            // Money::parse is given a comma decimal, so "150.00" is parsed as "150,00"; a failed
            // parse gives a zero Money.
            t.ValorDocumento = Money::parse(texto(e0.value(QStringLiteral("nominalValue"))).replace(QLatin1Char('.'), QLatin1Char(',')), &v)
                                   ? v
                                   : Money();
            t.EMV = texto(e0.value(QStringLiteral("qrCodePix")));
            t.UrlPix = texto(e0.value(QStringLiteral("qrCodeUrl")));
            t.TxId = texto(e0.value(QStringLiteral("txId")));
            const QJsonObject p = e0.value(QStringLiteral("payer")).toObject();
            t.Sacado.CNPJCPF = texto(p.value(QStringLiteral("documentNumber")));
            t.Sacado.NomeSacado = texto(p.value(QStringLiteral("name")));
            t.Sacado.Logradouro = texto(p.value(QStringLiteral("address")));
            t.Sacado.Bairro = texto(p.value(QStringLiteral("neighborhood")));
            t.Sacado.Cidade = texto(p.value(QStringLiteral("city")));
            t.Sacado.UF = texto(p.value(QStringLiteral("state")));
            t.Sacado.CEP = texto(p.value(QStringLiteral("zipCode")));
            const QJsonObject b = e0.value(QStringLiteral("beneficiary")).toObject();
            t.SacadoAvalista.CNPJCPF = texto(b.value(QStringLiteral("documentNumber")));
            t.SacadoAvalista.NomeAvalista = texto(b.value(QStringLiteral("name")));
            return true;
        }
        // A detail query with status 200 reads status and values from element 0, then interest and
        // settlement data from later elements when present.
        if (op == tpConsultaDetalhe && HTTPResultCode == 200) {
            t.NossoNumero = texto(e0.value(QStringLiteral("bankNumber")));
            t.SeuNumero = texto(e0.value(QStringLiteral("clientNumber")));
            t.Vencimento = lerData(e0.value(QStringLiteral("dueDate")));
            t.DataDocumento = lerData(e0.value(QStringLiteral("issueDate")));
            t.ValorDocumento = lerValor(e0.value(QStringLiteral("nominalValue")));
            t.EstadoTituloCobranca = texto(e0.value(QStringLiteral("status")));
            // The bankSlipData object marks a reply from the PIX form; only then are processing
            // data, payer data and the QR code read.
            const bool pix = e0.contains(QStringLiteral("bankSlipData"));
            if (pix) {
                const QJsonObject d = e0.value(QStringLiteral("bankSlipData")).toObject();
                t.DataProcessamento = lerData(d.value(QStringLiteral("processingDate"))).startOfDay();
                t.DataRegistro = lerData(d.value(QStringLiteral("entryDate")));
                t.DiasDeProtesto = texto(d.value(QStringLiteral("protestQuantityDays"))).toInt();
                t.QtdeParcelas = texto(d.value(QStringLiteral("parcelsQuantity"))).toInt();
                t.QtdePagamentoParcial = texto(d.value(QStringLiteral("paidParcelsQuantity"))).toInt();
                t.ValorRecebido = lerValor(d.value(QStringLiteral("amountReceived")));
                // This rate is overwritten below by interestValue, so ValorMoraJuros ends as the
                // value from ti.
                t.ValorMoraJuros = lerValor(d.value(QStringLiteral("interestPercentage")));
                t.LinhaDig = texto(d.value(QStringLiteral("digitableLine")));
                t.CodBarras = d.contains(QStringLiteral("barCode")) ? texto(d.value(QStringLiteral("barCode")))
                                                                     : texto(d.value(QStringLiteral("barcode")));
                const QJsonObject p = e0.value(QStringLiteral("payerData")).toObject();
                t.Sacado.CNPJCPF = texto(p.value(QStringLiteral("payerDocumentNumber")));
                t.Sacado.NomeSacado = texto(p.value(QStringLiteral("payerName")));
                t.Sacado.Logradouro = texto(p.value(QStringLiteral("payerAddress")));
                t.Sacado.Bairro = texto(p.value(QStringLiteral("payerNeighborhood")));
                t.Sacado.Cidade = texto(p.value(QStringLiteral("payerCounty")));
                t.Sacado.UF = texto(p.value(QStringLiteral("payerStateAbbreviation")));
                t.Sacado.CEP = texto(p.value(QStringLiteral("payerZipCode")));
                if (e0.contains(QStringLiteral("qrCodeData")))
                    t.EMV = texto(e0.value(QStringLiteral("qrCodeData")).toObject().value(QStringLiteral("qrCode")));
            }
            // With PIX and at least two elements, the status complement and values come from
            // element 1; otherwise from element 0.
            const QJsonObject ti = pix && a.size() > 1 ? elemento(1) : e0;
            if (t.CodigoEstadoTituloCobranca.isEmpty()) t.CodigoEstadoTituloCobranca = texto(ti.value(QStringLiteral("statusComplement")));
            t.ValorDesconto = lerValor(ti.value(QStringLiteral("discountValue")));
            t.ValorPago = lerValor(ti.value(QStringLiteral("paidValue")));
            t.ValorMoraJuros = lerValor(ti.value(QStringLiteral("interestValue")));
            t.ValorAbatimento = lerValor(ti.value(QStringLiteral("deductionValue")));
            // Settlement and write-off data come from element 2 with PIX, or from element 1
            // without it. When the array is shorter, the next lower element is used; for a
            // one-element PIX reply, elemento(1) throws.
            const QJsonObject s = pix ? (a.size() > 2 ? elemento(2) : elemento(1)) : (a.size() > 1 ? elemento(1) : e0);
            const QJsonArray liq = s.value(QStringLiteral("settlementData")).toArray();
            // Only the first settlement entry is read; dates and status texts already set on ret
            // are kept.
            if (!liq.isEmpty()) {
                const QJsonObject l = liq.first().toObject();
                if (!t.DataCredito.isValid()) t.DataCredito = lerData(l.value(QStringLiteral("settlementCreditDate")));
                if (!t.DataMovimento.isValid()) t.DataMovimento = lerData(l.value(QStringLiteral("settlementDate")));
                if (!t.DataBaixa.isValid()) t.DataBaixa = lerData(l.value(QStringLiteral("settlementDate")));
                // The credited value replaces any paid value read above.
                t.ValorPago = lerValor(l.value(QStringLiteral("settlementCreditedValue")));
                if (t.CodigoEstadoTituloCobranca.isEmpty())
                    t.CodigoEstadoTituloCobranca = texto(l.value(QStringLiteral("settlementDescription")));
                if (t.EstadoTituloCobranca.isEmpty()) t.EstadoTituloCobranca = texto(l.value(QStringLiteral("status")));
                t.ValorTarifa = lerValor(l.value(QStringLiteral("settlementDutyValue"))).toDouble();
            }
            const QJsonArray bx = s.value(QStringLiteral("writeOffData")).toArray();
            if (!bx.isEmpty()) {
                const QJsonObject b = bx.first().toObject();
                if (!t.DataBaixa.isValid()) t.DataBaixa = lerData(b.value(QStringLiteral("writeOffDate")));
                // The write-off value is used only when no paid value was found so far.
                if (t.ValorPago == Money()) t.ValorPago = lerValor(b.value(QStringLiteral("writeOffValue")));
                if (t.CodigoEstadoTituloCobranca.isEmpty())
                    t.CodigoEstadoTituloCobranca = texto(b.value(QStringLiteral("writeOffDescription")));
            }
        }
        // Operations and status codes not handled above leave the title untouched.
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace zc::boletos
