/*
 * Builds Sicoob's REST collection requests and reads their JSON replies. The constructor points
 * the OAuth client at the token endpoint. Before sending, GerarHeader adds the client_id header
 * and DefinirAuthorization sets a bearer token: a fetched one in production, a fixed sandbox token
 * otherwise. GerarDados rebuilds the URL and chooses the HTTP method and body from the operation;
 * for a change, the choice also depends on the title's original occurrence type. Each body is a
 * one-element JSON array built from the current title. LerRetorno turns error entries into
 * rejections and reads title data only when there are none.
 */
#include "boletos/component/webservices/SicoobAPI.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/layouts/TextConversions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace zc::boletos {

namespace {

// Keeps only the digit characters, e.g. "12.345-6" gives "123456"; empty input gives an empty
// string.
QString digitos(const QString& s) {
    QString d;
    for (QChar c : s)
        if (c.isDigit()) d += c;
    return d;
}
// Date and time with the local UTC offset ("2025-08-15T00:00:00-03:00").
QString dataHora(const QDate& d) {
    // The offset is the local one at the start of that day, so the text carries the offset that
    // was valid on that date.
    return d.startOfDay().toOffsetFromUtc(d.startOfDay().offsetFromUtc()).toString(Qt::ISODate);
}
QDate lerData(const QJsonValue& v) {
    const QString s = v.toString();
    // Only the first ten characters are parsed, so a full timestamp still yields its date; any
    // other shape gives an invalid QDate.
    return QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
}
// Non-string values such as numbers go through QVariant, so a numeric code comes back as its
// decimal text.
QString texto(const QJsonValue& v) { return v.isString() ? v.toString() : v.toVariant().toString(); }
Money valor(const QJsonValue& v) { return v.isDouble() ? Money::fromDouble(v.toDouble()) : Money::fromDouble(v.toString().toDouble()); }
int inteiro(const QString& s, int padrao) {
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    // The default is returned when the trimmed text is not an integer, including when it is empty.
    return ok ? n : padrao;
}
qint64 inteiroObrigatorio(const QString& s, const QString& oque) {
    bool ok = false;
    const qint64 n = s.trimmed().toLongLong(&ok);
    // Unlike inteiro, non-integer text raises an exception that names the field and the value.
    if (!ok) throw ERIRiBoletoWSException(QStringLiteral("%1 \"%2\" não é um número inteiro.").arg(oque, s));
    return n;
}

}  // namespace

TBoletoW_Sicoob::TBoletoW_Sicoob(TBoletoWS& ABoletoWS) : TBoletoWSREST(ABoletoWS) {
    FPAccept = QStringLiteral("application/json");
    const QString& servidor = FBoleto.Configuracoes().WebService().Servidor();
    // A custom server replaces only the host of the token endpoint; the realm path is always
    // appended.
    FOAuth->setURL((servidor.isEmpty() ? QString::fromLatin1(kAutenticacao) : servidor) +
                   QStringLiteral("/auth/realms/cooperado/protocol/openid-connect/token"));
    FOAuth->setPayload(true);
}

void TBoletoW_Sicoob::DefinirContentType() { FPContentType = QStringLiteral("application/json"); }

void TBoletoW_Sicoob::GerarHeader() {
    FPHeaders.clear();
    DefinirContentType();
    // The client_id header is added only when a client id is configured.
    FPKeyUser.clear();
    const QString& id = FBoleto.Cedente().CedenteWS().ClientID();
    if (!id.isEmpty()) FPHeaders << QStringLiteral("client_id: ") + id;
}

void TBoletoW_Sicoob::DefinirAuthorization() {
    // Outside production no token is requested; the fixed sandbox token is used instead.
    const bool producao = FBoleto.Configuracoes().WebService().Ambiente() == taProducao;
    FPAuthorization = QStringLiteral("Authorization: Bearer ") +
                      (producao ? GerarTokenAutenticacao() : QString::fromLatin1(kTokenSandbox));
}

QString TBoletoW_Sicoob::GerarTokenAutenticacao() {
    // The payload flag is set again before every token request, not only in the constructor.
    FOAuth->setPayload(true);
    return TBoletoWSREST::GerarTokenAutenticacao();
}

void TBoletoW_Sicoob::DefinirParamOAuth() {
    TRIRiCedenteWS& c = FBoleto.Cedente().CedenteWS();
    // With no secret configured, the client id doubles as the secret. It is written both to the
    // account and to the token client.
    if (c.ClientSecret().isEmpty()) {
        c.setClientSecret(c.ClientID());
        FOAuth->setClientSecret(c.ClientID());   // the token client took its copy before
    }
    // Both values are percent-encoded. Spaces in the scope are left unescaped, so a
    // space-separated list of scopes keeps its form.
    FParamsOAuth = QStringLiteral("client_id=%1&scope=%2&grant_type=client_credentials")
                       .arg(QString::fromLatin1(QUrl::toPercentEncoding(c.ClientID())),
                            QString::fromLatin1(QUrl::toPercentEncoding(c.Scope(), " ")));
}

QString TBoletoW_Sicoob::digitosNossoNumero() {
    // Digits of the bank's formatted nosso número; empty when there is no current title.
    return FTitulo ? digitos(FBoleto.Banco().MontarCampoNossoNumero(*FTitulo)) : QString();
}

void TBoletoW_Sicoob::DefinirURL() {
    const TRIRiWebService& ws = FBoleto.Configuracoes().WebService();
    const bool producao = ws.Ambiente() == taProducao;
    QString base = ws.Servidor();
    // An empty server falls back to the bank host for the environment; the sandbox path also
    // carries an extra prefix.
    if (base.isEmpty()) base = QString::fromLatin1(producao ? kProducao : kSandbox);
    base += producao ? QStringLiteral("/cobranca-bancaria/v2") : QStringLiteral("/sicoob/sandbox/cobranca-bancaria/v2");
    QString caminho;
    switch (ws.Operacao()) {
    case tpInclui: caminho = QStringLiteral("/boletos"); break;
    case tpBaixa: caminho = QStringLiteral("/boletos/baixa"); break;
    case tpConsultaDetalhe: {
        QString nn, contrato;
        if (FTitulo) {
            contrato = digitos(FBoleto.Cedente().CodigoCedente());
            nn = digitosNossoNumero();
            while (nn.size() > 1 && nn.startsWith(QLatin1Char('0'))) nn.remove(0, 1);
        }
        // Without a title the query is still built, with an empty contract and nosso número. The
        // modality in the query is always 1.
        caminho = QStringLiteral("/boletos?numeroContrato=") + contrato + QStringLiteral("&modalidade=1&nossoNumero=") + nn;
        break;
    }
    case tpAltera:
        if (FTitulo) {
            // The path follows the occurrence type. An unlisted type leaves the path empty, so the
            // request goes to the base path.
            switch (FTitulo->OcorrenciaOriginal().Tipo()) {
            case toRemessaBaixar: caminho = QStringLiteral("/boletos/baixa"); break;
            case toRemessaConcederDesconto:
            case toRemessaAlterarDesconto: caminho = QStringLiteral("/boletos/descontos"); break;
            case toRemessaAlterarVencimento: caminho = QStringLiteral("/boletos/prorrogacoes/data-vencimento"); break;
            case toRemessaProtestar:
            case toRemessaSustarProtesto: caminho = QStringLiteral("/boletos/protestos"); break;
            case toRemessaCobrarJurosMora:
            case toRemessaAlterarJurosMora: caminho = QStringLiteral("/boletos/encargos/juros-mora"); break;
            case toRemessaAlterarMulta: caminho = QStringLiteral("/boletos/encargos/multas"); break;
            case toRemessaAlterarValorAbatimento: caminho = QStringLiteral("/boletos/abatimentos"); break;
            case toRemessaAlterarSeuNumero: caminho = QStringLiteral("/boletos/seu-numero"); break;
            case toRemessaAlterarEspecieTitulo: caminho = QStringLiteral("/boletos/especie-documento"); break;
            case toRemessaExcluirNegativacaoSerasaBaixar:
            case toRemessaPedidoNegativacao:
            case toRemessaExcluirNegativacaoBaixar: caminho = QStringLiteral("/boletos/negativacoes"); break;
            default: break;
            }
        }
        break;
    default: break;
    }
    FPURL = base + caminho;
}

void TBoletoW_Sicoob::GerarDados() {
    // The URL is rebuilt each time data is generated, so it follows the current operation and
    // title.
    DefinirURL();
    const TOperacao op = FBoleto.Configuracoes().WebService().Operacao();
    switch (op) {
    case tpInclui:
        FMetodoHTTP = htPOST;
        if (FTitulo) FPDadosMsg = corpoInclusao();
        break;
    case tpAltera:
        FMetodoHTTP = htPATCH;
        // PATCH is set before corpoAlteracao runs because it may switch the method to POST or
        // DELETE for protest and negativation.
        if (FTitulo) FPDadosMsg = corpoAlteracao();
        break;
    case tpBaixa:
        FMetodoHTTP = htPATCH;
        if (FTitulo) FPDadosMsg = corpoBaixa();
        break;
    case tpConsultaDetalhe:
        FMetodoHTTP = htGET;
        FPDadosMsg.clear();
        break;
    default:
        // Any other operation raises an exception naming the class and the operation.
        throw ERIRiBoletoWSException(QString::fromLatin1(ClassName()) +
                                     QStringLiteral("Operação %1 nao Implementado para este Banco").arg(OperacaoToTexto(op)));
    }
}

void TBoletoW_Sicoob::chaves(QJsonObject& o) {
    // A contract that does not parse is sent as 0; a modality that does not parse is sent as 1.
    o.insert(QStringLiteral("numeroContrato"), inteiro(FBoleto.Cedente().CodigoCedente(), 0));
    o.insert(QStringLiteral("modalidade"), inteiro(FBoleto.Cedente().Modalidade(), 1));
}

void TBoletoW_Sicoob::descontos(QJsonObject& o) const {
    const TRIRiTitulo& t = *FTitulo;
    // "No discount" sends only type 0 and returns. A cancellation skips the first discount but
    // still sends the second and third when their dates are valid.
    if (t.TipoDesconto() == tdNaoConcederDesconto) {
        o.insert(QStringLiteral("tipoDesconto"), 0);
        return;
    }
    if (t.TipoDesconto() != tdCancelamentoDesconto) {
        // Any other discount type is sent as the enum's integer value.
        o.insert(QStringLiteral("tipoDesconto"), int(t.TipoDesconto()));
        o.insert(QStringLiteral("dataPrimeiroDesconto"), dataHora(t.DataDesconto()));
        o.insert(QStringLiteral("valorPrimeiroDesconto"), t.ValorDesconto().toDouble());
    }
    if (t.DataDesconto2().isValid()) {
        o.insert(QStringLiteral("dataSegundoDesconto"), dataHora(t.DataDesconto2()));
        o.insert(QStringLiteral("valorSegundoDesconto"), t.ValorDesconto2().toDouble());
    }
    if (t.DataDesconto3().isValid()) {
        o.insert(QStringLiteral("dataTerceiroDesconto"), dataHora(t.DataDesconto3()));
        o.insert(QStringLiteral("valorTerceiroDesconto"), t.ValorDesconto3().toDouble());
    }
}

void TBoletoW_Sicoob::juros(QJsonObject& o) {
    TRIRiTitulo& t = *FTitulo;
    // When the code is empty it is derived from the interest type: value per day gives "1",
    // monthly rate gives "2", anything else gives "3". The code is stored back on the title, so
    // later calls see it.
    if (t.CodigoMora().isEmpty())
        t.setCodigoMora(t.CodigoMoraJuros() == cjValorDia     ? QStringLiteral("1")
                        : t.CodigoMoraJuros() == cjTaxaMensal ? QStringLiteral("2")
                                                              : QStringLiteral("3"));
    const int codigo = inteiro(t.CodigoMora(), 0);
    // Codes 0 and 3 send type 3 with a value of zero. Any code outside 0 to 3 adds no interest
    // fields.
    if (codigo == 0 || codigo == 3) {
        o.insert(QStringLiteral("tipoJurosMora"), 3);
        o.insert(QStringLiteral("valorJurosMora"), 0);
    } else if (codigo == 1 || codigo == 2) {
        o.insert(QStringLiteral("tipoJurosMora"), codigo);
        o.insert(QStringLiteral("dataJurosMora"), dataHora(t.DataMoraJuros()));
        o.insert(QStringLiteral("valorJurosMora"), t.ValorMoraJuros());
    }
}

void TBoletoW_Sicoob::multa(QJsonObject& o) const {
    const TRIRiTitulo& t = *FTitulo;
    // A zero or negative percentage sends type 0 with a value of zero.
    if (t.PercentualMulta() <= 0) {
        o.insert(QStringLiteral("tipoMulta"), 0);
        o.insert(QStringLiteral("valorMulta"), 0);
        return;
    }
    // Type 1 means a fixed value and type 2 a percentage; PercentualMulta is sent in both cases.
    // The date falls back to the interest date.
    o.insert(QStringLiteral("tipoMulta"), t.MultaValorFixo() ? 1 : 2);
    o.insert(QStringLiteral("dataMulta"), dataHora(t.DataMulta().isValid() ? t.DataMulta() : t.DataMoraJuros()));
    o.insert(QStringLiteral("valorMulta"), t.PercentualMulta());
}

QString TBoletoW_Sicoob::corpoInclusao() {
    TRIRiTitulo& t = *FTitulo;
    const TRIRiCedente& c = FBoleto.Cedente();
    const QString nn = digitosNossoNumero();
    QJsonObject o;
    chaves(o);
    // Account and check digit are concatenated, e.g. "12345" and "6" give 123456; non-integer text
    // throws.
    o.insert(QStringLiteral("numeroContaCorrente"), inteiroObrigatorio(c.Conta() + c.ContaDigito(), QStringLiteral("Conta")));
    o.insert(QStringLiteral("especieDocumento"), t.EspecieDoc());
    o.insert(QStringLiteral("dataEmissao"), dataHora(t.DataDocumento()));
    // The field is sent only when the title's raw value parses above zero. The value sent is the
    // digit-only formatted field; a raw value that is not an integer throws.
    if (inteiroObrigatorio(t.NossoNumero(), QStringLiteral("Nosso número")) > 0) o.insert(QStringLiteral("nossoNumero"), nn.toLongLong());
    // Falls back in order to the document number, then seu número, then the nosso número digits.
    o.insert(QStringLiteral("seuNumero"), !t.NumeroDocumento().isEmpty() ? t.NumeroDocumento() : !t.SeuNumero().isEmpty() ? t.SeuNumero() : nn);
    o.insert(QStringLiteral("identificacaoBoletoEmpresa"), !t.SeuNumero().isEmpty() ? t.SeuNumero() : nn);
    // The same code is sent for emission and distribution: 1 when the bank issues, 2 otherwise.
    const int emissao = c.ResponEmissao() == tbBancoEmite ? 1 : 2;
    o.insert(QStringLiteral("identificacaoEmissaoBoleto"), emissao);
    o.insert(QStringLiteral("identificacaoDistribuicaoBoleto"), emissao);
    o.insert(QStringLiteral("valor"), t.ValorDocumento().toDouble());
    o.insert(QStringLiteral("dataVencimento"), dataHora(t.Vencimento()));
    if (t.DataLimitePagto().isValid()) o.insert(QStringLiteral("dataLimitePagamento"), dataHora(t.DataLimitePagto()));
    // A parcel of zero or less is sent as 1.
    o.insert(QStringLiteral("numeroParcela"), std::max(1, t.Parcela()));
    o.insert(QStringLiteral("aceite"), t.Aceite() == atSim);
    if (t.DataProtesto().isValid()) {
        o.insert(QStringLiteral("codigoProtesto"), t.TipoDiasProtesto() == diCorridos ? 1 : 2);
        // Days are counted from the due date to the protest date, e.g. due on the 10th and protest
        // on the 15th gives 5; a protest date before the due date gives a negative count.
        o.insert(QStringLiteral("numeroDiasProtesto"), int(t.Vencimento().daysTo(t.DataProtesto())));
    }
    // Negativation is sent only with a positive day count; its code is always 2.
    if (t.DiasDeNegativacao() > 0) {
        o.insert(QStringLiteral("codigoNegativacao"), 2);
        o.insert(QStringLiteral("numeroDiasNegativacao"), t.DiasDeNegativacao());
    }
    descontos(o);
    // The abatement field is left out when the value is zero.
    if (t.ValorAbatimento() != Money()) o.insert(QStringLiteral("valorAbatimento"), t.ValorAbatimento().toDouble());
    juros(o);
    multa(o);
    const TRIRiSacado& s = t.Sacado();
    QJsonObject pagador{{QStringLiteral("numeroCpfCnpj"), digitos(s.CNPJCPF())},
                        {QStringLiteral("nome"), s.NomeSacado()},
                        {QStringLiteral("endereco"), s.Logradouro() + QLatin1Char(' ') + s.Numero()},
                        {QStringLiteral("bairro"), s.Bairro()},
                        {QStringLiteral("cidade"), s.Cidade()},
                        {QStringLiteral("cep"), digitos(s.CEP())},
                        {QStringLiteral("uf"), s.UF()}};
    // The e-mail is sent as a one-element array.
    if (!s.Email().isEmpty()) pagador.insert(QStringLiteral("email"), QJsonArray{s.Email()});
    o.insert(QStringLiteral("pagador"), pagador);
    // The final beneficiary is sent only when the guarantor has a CPF/CNPJ.
    if (!s.SacadoAvalista().CNPJCPF().isEmpty())
        o.insert(QStringLiteral("beneficiarioFinal"),
                 QJsonObject{{QStringLiteral("nome"), s.SacadoAvalista().NomeAvalista()},
                             {QStringLiteral("numeroCpfCnpj"), digitos(s.SacadoAvalista().CNPJCPF())}});
    // Instruction messages are sent only when the first instruction is filled in; empty ones after
    // it are skipped.
    if (!t.Instrucao1().isEmpty()) {
        QJsonArray mensagens;
        for (const QString& i : {t.Instrucao1(), t.Instrucao2(), t.Instrucao3(), t.Instrucao4(), t.Instrucao5()})
            if (!i.isEmpty()) mensagens.append(i);
        o.insert(QStringLiteral("mensagensInstrucao"),
                 QJsonObject{{QStringLiteral("tipoInstrucao"), 1}, {QStringLiteral("mensagens"), mensagens}});
    }
    o.insert(QStringLiteral("gerarPdf"), false);
    o.insert(QStringLiteral("codigoCadastrarPIX"), c.CedenteWS().IndicadorPix() ? 1 : 0);
    // The bank takes a list, so the single object is wrapped in brackets.
    return QStringLiteral("[") + QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QStringLiteral("]");
}

QString TBoletoW_Sicoob::corpoAlteracao() {
    TRIRiTitulo& t = *FTitulo;
    const QString nn = digitosNossoNumero();
    QJsonObject o;
    chaves(o);
    // Every change carries contract, modality and nosso número; the occurrence type decides any
    // further fields.
    o.insert(QStringLiteral("nossoNumero"), nn.toLongLong());
    switch (t.OcorrenciaOriginal().Tipo()) {
    case toRemessaBaixar:
    case toRemessaAlterarSeuNumero:
        // Falls back in order to the trimmed seu número, then the trimmed document number, then
        // the nosso número digits.
        o.insert(QStringLiteral("seuNumero"), !t.SeuNumero().trimmed().isEmpty()         ? t.SeuNumero().trimmed()
                                              : !t.NumeroDocumento().trimmed().isEmpty() ? t.NumeroDocumento().trimmed()
                                                                                         : nn);
        break;
    case toRemessaConcederDesconto:
    case toRemessaAlterarDesconto: descontos(o); break;
    case toRemessaAlterarVencimento:
        if (t.Vencimento().isValid()) o.insert(QStringLiteral("dataVencimento"), dataHora(t.Vencimento()));
        break;
    case toRemessaProtestar:
    // Protest and negativation requests send only the keys, with the method switched to POST; the
    // cases below switch it to DELETE.
    case toRemessaPedidoNegativacao: FMetodoHTTP = htPOST; break;
    case toRemessaSustarProtesto:
    case toRemessaExcluirNegativacaoSerasaBaixar: FMetodoHTTP = htDELETE; break;
    case toRemessaCobrarJurosMora:
    case toRemessaAlterarJurosMora: juros(o); break;
    case toRemessaAlterarMulta: multa(o); break;
    case toRemessaAlterarValorAbatimento:
        if (t.ValorAbatimento() != Money()) o.insert(QStringLiteral("valorAbatimento"), t.ValorAbatimento().toDouble());
        break;
    case toRemessaAlterarEspecieTitulo:
        if (!t.EspecieDoc().isEmpty()) o.insert(QStringLiteral("especieDocumento"), t.EspecieDoc());
        break;
    default: break;
    }
    return QStringLiteral("[") + QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QStringLiteral("]");
}

QString TBoletoW_Sicoob::corpoBaixa() {
    TRIRiTitulo& t = *FTitulo;
    const QString nn = digitosNossoNumero();
    QJsonObject o;
    chaves(o);
    o.insert(QStringLiteral("nossoNumero"), nn.toLongLong());
    // Unlike inclusion, seu número is tried before the document number here, and neither value is
    // trimmed.
    o.insert(QStringLiteral("seuNumero"), !t.SeuNumero().isEmpty() ? t.SeuNumero() : !t.NumeroDocumento().isEmpty() ? t.NumeroDocumento() : nn);
    return QStringLiteral("[") + QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) + QStringLiteral("]");
}

bool TRetornoEnvio_Sicoob::LerRetorno(TRIRiBoletoRetornoWS& ret) {
    const TOperacao op = FRIRiBoleto.Configuracoes().WebService().Operacao();
    ret.HTTPResultCode = HTTPResultCode;
    ret.JSONEnvio = EnvWS;
    ret.Header.Operacao = op;
    bool result = true;
    // An empty 204 reply to a detail query counts as a failure: the stored code becomes 400, a
    // rejection is added and the method returns false.
    if (HTTPResultCode == 204 && op == tpConsultaDetalhe) {
        HTTPResultCode = 400;
        TRIRiBoletoRejeicao& r = ret.CriarRejeicaoLista();
        r.Codigo = QStringLiteral("400");
        r.Ocorrencia = QStringLiteral("204");
        r.Mensagem = QStringLiteral("A requisição foi processada com êxito e não está retornando conteúdo.");
        result = false;
    }
    // An empty body returns the current result without any parsing.
    if (RetWS.trimmed().isEmpty()) return result;
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(RetWS.toUtf8(), &erro);
    // Invalid JSON or a top level that is not an object returns false without adding a rejection.
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject o = doc.object();
    ret.JSON = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    const auto rejeitar = [&ret](const QString& codigo, const QString& mensagem) {
        TRIRiBoletoRejeicao& r = ret.CriarRejeicaoLista();
        r.Codigo = codigo;
        r.Mensagem = mensagem;
    };
    // The count is taken first, so only rejections added from this reply decide whether title data
    // is read.
    const size_t antes = ret.ListaRejeicao.size();
    if (o.value(QStringLiteral("resultado")).isArray())
        for (const QJsonValue& v : o.value(QStringLiteral("resultado")).toArray()) {
            const QJsonObject st = v.toObject().value(QStringLiteral("status")).toObject();
            // A status code above 299 is a rejection. A code that is not numeric converts to 0 and
            // is not rejected.
            if (texto(st.value(QStringLiteral("codigo"))).toInt() > 299)
                rejeitar(texto(st.value(QStringLiteral("codigo"))), texto(st.value(QStringLiteral("mensagem"))));
        }
    // For the gateway error shape, the message and the extra information are joined with ". " and
    // also copied to MsgRetorno.
    if (o.contains(QStringLiteral("httpCode"))) {
        const QString m = texto(o.value(QStringLiteral("httpMessage"))) + QStringLiteral(". ") +
                          texto(o.value(QStringLiteral("moreInformation")));
        rejeitar(texto(o.value(QStringLiteral("httpCode"))), m);
        ret.MsgRetorno = m;
    }
    // Every entry in mensagens becomes a rejection; a missing key gives an empty array.
    for (const QJsonValue& v : o.value(QStringLiteral("mensagens")).toArray())
        rejeitar(texto(v.toObject().value(QStringLiteral("codigo"))), texto(v.toObject().value(QStringLiteral("mensagem"))));
    // Any new rejection or an earlier failure stops here, before title data is read.
    if (ret.ListaRejeicao.size() != antes || !result) return result;

    TRIRiBoletoTituloRet& t = ret.DadosRet.TituloRet;
    TRIRiBoletoIDBoleto& id = ret.DadosRet.IDBoleto;
    if (op == tpInclui) {
        const QJsonArray resultado = o.value(QStringLiteral("resultado")).toArray();
        // An inclusion reads the boleto from the first result element; an empty result array
        // fails.
        if (resultado.isEmpty()) return false;
        const QJsonObject b = resultado.first().toObject().value(QStringLiteral("boleto")).toObject();
        id.CodBarras = t.CodBarras = texto(b.value(QStringLiteral("codigoBarras")));
        id.LinhaDig = t.LinhaDig = texto(b.value(QStringLiteral("linhaDigitavel")));
        id.NossoNum = t.NossoNumero = texto(b.value(QStringLiteral("nossoNumero")));
        id.URLPDF = texto(b.value(QStringLiteral("pdfBoleto")));
        t.Contrato = texto(b.value(QStringLiteral("numeroContrato")));
        // The QR code is stored both as the EMV and as the Pix URL.
        t.EMV = t.UrlPix = texto(b.value(QStringLiteral("qrCode")));
        t.Vencimento = lerData(b.value(QStringLiteral("dataVencimento")));
        t.EspecieDoc = texto(b.value(QStringLiteral("especieDocumento")));
        t.DataDocumento = lerData(b.value(QStringLiteral("dataEmissao")));
        t.ValorDocumento = valor(b.value(QStringLiteral("valor")));
        t.ValorDesconto = valor(b.value(QStringLiteral("valorPrimeiroDesconto")));
        t.NumeroDocumento = texto(b.value(QStringLiteral("seuNumero")));
        t.SeuNumero = texto(b.value(QStringLiteral("identificacaoBoletoEmpresa"))).trimmed();
    } else if (op == tpConsultaDetalhe) {
        // A detail query reads resultado as a single object, unlike the array used for an
        // inclusion.
        const QJsonObject r = o.value(QStringLiteral("resultado")).toObject();
        id.CodBarras = t.CodBarras = texto(r.value(QStringLiteral("codigoBarras")));
        id.LinhaDig = t.LinhaDig = texto(r.value(QStringLiteral("linhaDigitavel")));
        id.NossoNum = t.NossoNumero = texto(r.value(QStringLiteral("nossoNumero")));
        ret.indicadorContinuidade = false;
        t.Vencimento = lerData(r.value(QStringLiteral("dataVencimento")));
        t.ValorDocumento = valor(r.value(QStringLiteral("valor")));
        t.EspecieDoc = texto(r.value(QStringLiteral("especieDocumento")));
        t.Contrato = texto(r.value(QStringLiteral("numeroContrato")));
        t.NumeroDocumento = texto(r.value(QStringLiteral("seuNumero")));
        t.SeuNumero = texto(r.value(QStringLiteral("identificacaoBoletoEmpresa"))).trimmed();
        t.DataRegistro = lerData(r.value(QStringLiteral("dataEmissao")));
        const QString situacao = texto(r.value(QStringLiteral("situacaoBoleto")));
        t.EstadoTituloCobranca = situacao;
        // The status is compared in upper case: open gives "1", written off or cancelled gives
        // "7", settled gives "6"; any other text leaves the code unchanged.
        if (situacao.toUpper() == QLatin1String("EM ABERTO")) t.CodigoEstadoTituloCobranca = QStringLiteral("1");
        else if (situacao.toUpper() == QLatin1String("BAIXADO") || situacao.toUpper() == QLatin1String("CANCELADO"))
            t.CodigoEstadoTituloCobranca = QStringLiteral("7");
        else if (situacao.toUpper() == QLatin1String("LIQUIDADO")) t.CodigoEstadoTituloCobranca = QStringLiteral("6");
        t.UrlPix = t.EMV = texto(r.value(QStringLiteral("qrCode")));
        // Payer fields are copied only when pagador is an object.
        if (r.value(QStringLiteral("pagador")).isObject()) {
            const QJsonObject p = r.value(QStringLiteral("pagador")).toObject();
            t.Sacado.NomeSacado = texto(p.value(QStringLiteral("nome")));
            t.Sacado.Cidade = texto(p.value(QStringLiteral("cidade")));
            t.Sacado.UF = texto(p.value(QStringLiteral("uf")));
            t.Sacado.Bairro = texto(p.value(QStringLiteral("bairro")));
            t.Sacado.CEP = texto(p.value(QStringLiteral("cep")));
            t.Sacado.Numero = texto(p.value(QStringLiteral("numero")));
            t.Sacado.Logradouro = texto(p.value(QStringLiteral("endereco")));
            t.Sacado.CNPJCPF = texto(p.value(QStringLiteral("numeroCpfCnpj")));
        }
    }
    return true;
}

}  // namespace zc::boletos
