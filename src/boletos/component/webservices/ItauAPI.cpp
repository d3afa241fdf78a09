/*
 * Builds the JSON request that registers one title with Itaú's slip service and reads the
 * service's reply. TBoletoW_Itau fills the hooks of the TBoletoWSREST send cycle. The constructor
 * points the OAuth client at the token endpoint. DefinirURL, GerarHeader and DefinirAuthorization
 * fill the URL and header lines, and GerarDados asks corpoInclusao for the body. A body is built
 * only when a title is set and the operation is tpInclui. The body reads the title, its payer and
 * the beneficiary from FBoleto, and it may write a derived mora code back into the title.
 * TRetornoEnvio_Itau::LerRetorno turns the reply into a TRIRiBoletoRetornoWS, either as rejections
 * or as the registered title's data.
 */
#include "boletos/component/webservices/ItauAPI.h"

#include "boletos/component/Boleto.h"
#include "boletos/component/layouts/TextConversions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cmath>

namespace zc::boletos {

namespace {

// Keeps only digit characters, so "123.456-7" becomes "1234567"; input with no digits gives an
// empty string.
QString digitos(const QString& s) {
    QString d;
    for (QChar c : s)
        if (c.isDigit()) d += c;
    return d;
}
// ISO form, e.g. "2024-01-31"; an invalid QDate gives an empty string, which is why callers check
// isValid before optional dates.
QString data(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// Amount in cents, half to even, 17 digits.
QString centavos(double v) { return QString::number(qint64(std::nearbyint(v * 100))).rightJustified(17, QLatin1Char('0')); }
// Goes through the double overload: 1.5 becomes 150 cents and is sent as "00000000000000150"; the
// padding never cuts, so more than 17 digits are sent whole.
QString centavos(const Money& m) { return centavos(m.toDouble()); }
// Rate times 100000, 12 digits.
QString taxa(double v) { return QString::number(qint64(std::nearbyint(v * 100000))).rightJustified(12, QLatin1Char('0')); }
// Same shape for rates: 2.5 becomes 250000 and is sent as "000000250000".
QString taxa(const Money& m) { return taxa(m.toDouble()); }

// Maps a document-kind abbreviation to the bank's code by a case-insensitive table lookup, so "dm"
// gives "01"; any abbreviation not in the table, including an empty one, gives "99".
QString especie(const QString& e) {
    static const std::pair<const char*, const char*> kEspecies[] = {
        {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"}, {"REC", "05"}, {"LC", "09"},
        {"DS", "08"}, {"ND", "13"}, {"PS", "17"}, {"BP", "18"}};
    for (const auto& [sigla, codigo] : kEspecies)
        if (e.compare(QLatin1String(sigla), Qt::CaseInsensitive) == 0) return QLatin1String(codigo);
    return QStringLiteral("99");
}

// Builds one entry of grupo_desconto; the kind is always sent as its enum's integer value, and
// without a valid date the entry carries only that kind.
QJsonObject desconto(TRIRiTipoDesconto tipo, const QDate& dataDesconto, const Money& valor) {
    QJsonObject d{{QStringLiteral("tipo_desconto"), int(tipo)}};
    if (dataDesconto.isValid()) {
        d.insert(QStringLiteral("data_desconto"), data(dataDesconto));
        // These three kinds carry an amount in cents; every other kind sends the same Money as a
        // rate through taxa.
        if (tipo == tdValorFixoAteDataInformada || tipo == tdValorAntecipacaoDiaCorrido || tipo == tdValorAntecipacaoDiaUtil)
            d.insert(QStringLiteral("valor_desconto"), centavos(valor));
        else
            d.insert(QStringLiteral("percentual_desconto"), taxa(valor));
    }
    return d;
}

}  // namespace

// Sets the Accept value and the token endpoint once; the per-request parts are set by the Definir
// and Gerar hooks.
TBoletoW_Itau::TBoletoW_Itau(TBoletoWS& ABoletoWS) : TBoletoWSREST(ABoletoWS) {
    FPAccept = QStringLiteral("application/vnd.itau");
    const QString& servidor = FBoleto.Configuracoes().WebService().Servidor();
    FOAuth->setURL((servidor.isEmpty() ? QString::fromLatin1(kToken) : servidor) + QStringLiteral("/identity/connect/token"));
    FOAuth->setPayload(true);
}

// The F-prefixed fields hold whole header lines, name included, so the header name is part of the
// value.
void TBoletoW_Itau::DefinirAuthorization() { FPAuthorization = QStringLiteral("access_token: ") + GerarTokenAutenticacao(); }
// Leaves the Content-Type line empty for this bank.
void TBoletoW_Itau::DefinirContentType() { FPContentType.clear(); }

void TBoletoW_Itau::DefinirURL() {
    const QString& servidor = FBoleto.Configuracoes().WebService().Servidor();
    // Uses the same Servidor override as the token URL, so one configured host serves both
    // endpoints.
    FPURL = (servidor.isEmpty() ? QString::fromLatin1(kRegistro) : servidor) +
            QStringLiteral("/router-gateway-app/public/codigo_barras/registro");
}

void TBoletoW_Itau::GerarHeader() {
    DefinirContentType();
    // The company key header is sent on every request; the identifier header only when a title is
    // set.
    FPKeyUser = QStringLiteral("itau-chave: ") + FBoleto.Cedente().CedenteWS().KeyUser();
    // The beneficiary's document is sent with punctuation removed.
    if (FTitulo) FPIdentificador = QStringLiteral("identificador: ") + digitos(FBoleto.Cedente().CNPJCPF());
}

void TBoletoW_Itau::GerarDados() {
    // Without a title no body is built and FPDadosMsg keeps whatever it held.
    if (!FTitulo) return;
    const TOperacao op = FBoleto.Configuracoes().WebService().Operacao();
    // Registration is the only operation handled; any other operation fails before a request body
    // exists.
    if (op != tpInclui)
        throw ERIRiBoletoWSException(QString::fromLatin1(ClassName()) +
                                     QStringLiteral("Operação %1 nao Implementado para este Banco").arg(OperacaoToTexto(op)));
    FPDadosMsg = corpoInclusao();
}

// Serialises the registration request for FTitulo; throws when the wallet is not a number, and may
// set the title's CodigoMora as a side effect.
QString TBoletoW_Itau::corpoInclusao() {
    TRIRiTitulo& t = *FTitulo;
    const TRIRiCedente& c = FBoleto.Cedente();
    QJsonObject o;
    // Production is sent as 2; every other environment as 1.
    o.insert(QStringLiteral("tipo_ambiente"), FBoleto.Configuracoes().WebService().Ambiente() == taProducao ? 2 : 1);
    o.insert(QStringLiteral("tipo_registro"), 1);
    o.insert(QStringLiteral("tipo_cobranca"), 1);
    o.insert(QStringLiteral("tipo_produto"), QStringLiteral("00006"));
    o.insert(QStringLiteral("subproduto"), QStringLiteral("00008"));
    // The account is padded and then cut to 7 characters: "12345" becomes "0012345" and
    // "123456789" becomes "1234567".
    o.insert(QStringLiteral("beneficiario"),
             QJsonObject{{QStringLiteral("cpf_cnpj_beneficiario"), digitos(c.CNPJCPF())},
                         {QStringLiteral("agencia_beneficiario"), c.Agencia()},
                         {QStringLiteral("conta_beneficiario"), c.Conta().rightJustified(7, QLatin1Char('0')).left(7)},
                         {QStringLiteral("digito_verificador_conta_beneficiario"), c.ContaDigito()}});
    // The debit group is sent only when the settlement agency is filled.
    if (!t.Liquidacao().Agencia().isEmpty())
        o.insert(QStringLiteral("debito"), QJsonObject{{QStringLiteral("agencia_debito"), t.Liquidacao().Agencia()},
                                                       {QStringLiteral("conta_debito"), QString()},
                                                       {QStringLiteral("digito_verificador_conta_debito"), QString()}});
    o.insert(QStringLiteral("identificador_titulo_empresa"), t.NumeroDocumento());
    o.insert(QStringLiteral("uso_banco"), QString());
    o.insert(QStringLiteral("titulo_aceite"), QStringLiteral("S"));
    // Payer texts are cut to the service's lengths. The street is cut before the number is
    // appended, and trimming drops the space when the number is empty. The CEP "1234-567" becomes
    // "01234567".
    const TRIRiSacado& s = t.Sacado();
    QJsonObject pagador{{QStringLiteral("cpf_cnpj_pagador"), digitos(s.CNPJCPF())},
                        {QStringLiteral("nome_pagador"), s.NomeSacado().left(30)},
                        {QStringLiteral("logradouro_pagador"), (s.Logradouro().left(40) + QLatin1Char(' ') + s.Numero()).trimmed()},
                        {QStringLiteral("bairro_pagador"), s.Bairro().left(15)},
                        {QStringLiteral("cidade_pagador"), s.Cidade().left(20)},
                        {QStringLiteral("uf_pagador"), s.UF()},
                        {QStringLiteral("cep_pagador"), digitos(s.CEP()).rightJustified(8, QLatin1Char('0')).left(8)}};
    // The email group is omitted for a payer without email.
    if (!s.Email().isEmpty())
        pagador.insert(QStringLiteral("grupo_email_pagador"), QJsonArray{QJsonObject{{QStringLiteral("email_pagador"), s.Email()}}});
    o.insert(QStringLiteral("pagador"), pagador);
    const TRIRiSacadoAvalista& av = s.SacadoAvalista();
    // The guarantor group is sent only when its document is filled, and its fields go as stored,
    // without digit filtering or cutting.
    if (!av.CNPJCPF().isEmpty())
        o.insert(QStringLiteral("sacador_avalista"),
                 QJsonObject{{QStringLiteral("cpf_cnpj_sacador_avalista"), av.CNPJCPF()},
                             {QStringLiteral("nome_sacador_avalista"), av.NomeAvalista()},
                             {QStringLiteral("logradouro_sacador_avalista"), av.Logradouro()},
                             {QStringLiteral("bairro_sacador_avalista"), av.Bairro()},
                             {QStringLiteral("cidade_sacador_avalista"), av.Cidade()},
                             {QStringLiteral("uf_sacador_avalista"), av.UF()},
                             {QStringLiteral("cep_sacador_avalista"), av.CEP()}});
    bool ok = false;
    // Surrounding spaces are ignored, so " 109 " gives 109; an empty or non-numeric wallet throws
    // here.
    const int carteira = t.Carteira().trimmed().toInt(&ok);
    if (!ok) throw ERIRiBoletoWSException(QStringLiteral("Carteira \"%1\" não é um número.").arg(t.Carteira()));
    o.insert(QStringLiteral("tipo_carteira_titulo"), carteira);
    o.insert(QStringLiteral("moeda"), QJsonObject{{QStringLiteral("codigo_moeda_cnab"), QStringLiteral("09")}});
    o.insert(QStringLiteral("nosso_numero"), t.NossoNumero());
    // The check digit comes from the bank object's own calculation over the title.
    o.insert(QStringLiteral("digito_verificador_nosso_numero"), FBoleto.Banco().CalcularDigitoVerificador(t));
    o.insert(QStringLiteral("data_vencimento"), data(t.Vencimento()));
    // Amounts go in cents as 17-digit strings, e.g. 123.45 becomes "00000000000012345".
    o.insert(QStringLiteral("valor_cobrado"), centavos(t.ValorDocumento()));
    o.insert(QStringLiteral("seu_numero"), t.SeuNumero());
    o.insert(QStringLiteral("especie"), especie(t.EspecieDoc()));
    o.insert(QStringLiteral("data_emissao"), data(t.DataDocumento()));
    if (t.DataLimitePagto().isValid()) o.insert(QStringLiteral("data_limite_pagamento"), data(t.DataLimitePagto()));
    o.insert(QStringLiteral("tipo_pagamento"), 3);
    // Any payment type other than tpNao_Aceita_Valor_Divergente marks partial payment as allowed
    // and sends the allowed count.
    const bool divergente = t.TipoPagamento() != tpNao_Aceita_Valor_Divergente;
    o.insert(QStringLiteral("indicador_pagamento_parcial"), divergente);
    if (divergente) o.insert(QStringLiteral("quantidade_pagamento_parcial"), t.QtdePagamentoParcial());
    if (t.QtdeParcelas() > 0) o.insert(QStringLiteral("quantidade_parcelas"), t.QtdeParcelas());
    const QString instrucoes[] = {t.Instrucao1().trimmed(), t.Instrucao2().trimmed(), t.Instrucao3().trimmed()};
    // Each trimmed instruction holds a 2-character code optionally followed by 2 day digits:
    // "0905" gives instrucao_cobranca_n "09" and quantidade_dias_n "05", while "09" gives only the
    // code; empty slots are skipped but keep their numbering.
    for (int n = 0; n < 3; ++n) {
        if (instrucoes[n].isEmpty()) continue;
        o.insert(QStringLiteral("instrucao_cobranca_%1").arg(n + 1), instrucoes[n].left(2));
        if (!instrucoes[n].mid(2, 2).isEmpty()) o.insert(QStringLiteral("quantidade_dias_%1").arg(n + 1), instrucoes[n].mid(2, 2));
    }
    // A rebate is sent only when it is above zero.
    if (t.ValorAbatimento() > Money()) o.insert(QStringLiteral("valor_abatimento"), centavos(t.ValorAbatimento()));

    // Only an empty CodigoMora is derived from CodigoMoraJuros, and the derived code is stored on
    // the title, so later calls see it as already set.
    if (t.CodigoMora().isEmpty()) {
        switch (t.CodigoMoraJuros()) {
        case cjValorDia: t.setCodigoMora(QStringLiteral("1")); break;
        case cjTaxaMensal: t.setCodigoMora(QStringLiteral("3")); break;
        case cjIsento: t.setCodigoMora(QStringLiteral("5")); break;
        case cjTaxaDiaria: t.setCodigoMora(QStringLiteral("2")); break;
        // cjValorMensal leaves the code empty, which the parse below turns into 5.
        case cjValorMensal: break;
        }
    }
    // A code that does not parse as an integer falls back to 5, the kind that sends no date or
    // value.
    int tipoJuros = t.CodigoMora().toInt(&ok);
    if (!ok) tipoJuros = 5;
    QJsonObject juros{{QStringLiteral("tipo_juros"), tipoJuros}};
    // With a valid mora date, kinds 1 and 6 send an amount in cents and the others a rate; without
    // a valid date only the kind is sent.
    if (tipoJuros != 5 && t.DataMoraJuros().isValid()) {
        juros.insert(QStringLiteral("data_juros"), data(t.DataMoraJuros()));
        if (tipoJuros == 1 || tipoJuros == 6) juros.insert(QStringLiteral("valor_juros"), centavos(t.ValorMoraJuros()));
        else juros.insert(QStringLiteral("percentual_juros"), taxa(t.ValorMoraJuros()));
    }
    o.insert(QStringLiteral("juros"), juros);
    // Kind 3 when the fine is zero or negative, otherwise 1 for a fixed amount and 2 for a
    // percentage.
    QJsonObject multa{{QStringLiteral("tipo_multa"), t.PercentualMulta() <= 0 ? 3 : t.MultaValorFixo() ? 1 : 2}};
    // The date and value are added whenever the fine date is valid, independently of the kind
    // chosen above.
    if (t.DataMulta().isValid()) {
        multa.insert(QStringLiteral("data_multa"), data(t.DataMulta()));
        if (t.MultaValorFixo()) multa.insert(QStringLiteral("valor_multa"), centavos(t.PercentualMulta()));
        else multa.insert(QStringLiteral("percentual_multa"), taxa(t.PercentualMulta()));
    }
    o.insert(QStringLiteral("multa"), multa);
    // The first discount entry is always present; the second is added only when its value is above
    // zero.
    QJsonArray descontos{desconto(t.TipoDesconto(), t.DataDesconto(), t.ValorDesconto())};
    if (t.ValorDesconto2() > Money()) descontos.append(desconto(t.TipoDesconto2(), t.DataDesconto2(), t.ValorDesconto2()));
    o.insert(QStringLiteral("grupo_desconto"), descontos);
    // The authorisation kind is the payment-type enum's integer value plus one, sent as text, so
    // an enum value of 1 gives "2".
    const QString autorizacao = QString::number(int(t.TipoPagamento()) + 1);
    QJsonObject receb{{QStringLiteral("tipo_autorizacao_recebimento"), autorizacao}};
    if (autorizacao == QLatin1String("2") || autorizacao == QLatin1String("4")) {
        // "V" only when both minimum and maximum amounts are above zero, otherwise "P"; all four
        // limits are sent either way.
        receb.insert(QStringLiteral("tipo_valor_percentual_recebimento"),
                     t.ValorMinPagamento() > Money() && t.ValorMaxPagamento() > Money() ? QStringLiteral("V") : QStringLiteral("P"));
        receb.insert(QStringLiteral("valor_minimo_recebimento"), centavos(t.ValorMinPagamento()));
        receb.insert(QStringLiteral("percentual_minimo_recebimento"), taxa(t.PercentualMinPagamento()));
        receb.insert(QStringLiteral("valor_maximo_recebimento"), centavos(t.ValorMaxPagamento()));
        receb.insert(QStringLiteral("percentual_maximo_recebimento"), taxa(t.PercentualMaxPagamento()));
    }
    o.insert(QStringLiteral("recebimento_divergente"), receb);
    // Compact JSON keeps the body on one line.
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Reads the reply held in RetWS into ret. It returns false on unparseable JSON, on a detail entry
// without a message object, or on a success reply lacking the pagador or sacador_avalista objects.
bool TRetornoEnvio_Itau::LerRetorno(TRIRiBoletoRetornoWS& ret) {
    // An empty reply counts as read, with nothing filled, not even the request text.
    if (RetWS.isEmpty()) return true;
    ret.JSONEnvio = EnvWS;
    ret.Header.Operacao = FRIRiBoleto.Configuracoes().WebService().Operacao();
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(RetWS.toUtf8(), &erro);
    // A reply that is not a JSON object is rejected without touching any other part of ret.
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) return false;
    const QJsonObject o = doc.object();
    // Returns strings as they are and converts numbers and booleans to text, so 123 gives "123"; a
    // missing key gives an empty string.
    const auto texto = [](const QJsonObject& obj, const char* nome) {
        const QJsonValue v = obj.value(QLatin1String(nome));
        return v.isString() ? v.toString() : v.toVariant().toString();
    };
    const QString codigo = texto(o, "codigo"), mensagem = texto(o, "mensagem");
    // A code or message at the top level marks an error reply. Its details become rejections, and
    // the registered-title fields stay untouched.
    if (!codigo.isEmpty() || !mensagem.isEmpty()) {
        ret.CodRetorno = codigo;
        ret.OriRetorno = mensagem;
        for (const QJsonValue& v : o.value(QStringLiteral("detalhes")).toArray()) {
            // Rejections appended before a malformed detail stay in the list when false is
            // returned.
            if (!v.toObject().value(QStringLiteral("mensagem")).isObject()) return false;
            const QJsonObject m = v.toObject().value(QStringLiteral("mensagem")).toObject();
            TRIRiBoletoRejeicao& r = ret.CriarRejeicaoLista();
            r.Campo = texto(m, "campo");
            r.Mensagem = texto(m, "mensagem");
            r.Valor = texto(m, "valor");
        }
        return true;
    }
    if (!o.value(QStringLiteral("pagador")).isObject() || !o.value(QStringLiteral("sacador_avalista")).isObject()) return false;
    // Amounts are parsed with Brazilian separators, so "1.234,56" gives 1234.56; anything
    // unparseable, including a missing key, gives a zero Money.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const auto valor = [&](const char* nome) {
        bool ok = false;
        const double d = br.toDouble(texto(o, nome), &ok);
        return ok ? Money::fromDouble(d) : Money();
    };
    const auto dataDe = [&](const char* nome) { return QDate::fromString(texto(o, nome), QStringLiteral("yyyy-MM-dd")); };
    TRIRiBoletoTituloRet& t = ret.DadosRet.TituloRet;
    const QJsonObject p = o.value(QStringLiteral("pagador")).toObject();
    t.Sacado.CNPJCPF = texto(p, "cpf_cnpj_pagador");
    t.Sacado.NomeSacado = texto(p, "nome_razao_social_pagador");
    t.Sacado.Logradouro = texto(p, "logradouro_pagador");
    t.Sacado.Bairro = texto(p, "bairro_pagador");
    t.Sacado.Cidade = texto(p, "cidade_pagador");
    t.Sacado.UF = texto(p, "uf_pagador");
    t.Sacado.CEP = texto(p, "cep_pagador");
    const QJsonObject a = o.value(QStringLiteral("sacador_avalista")).toObject();
    t.SacadoAvalista.CNPJCPF = texto(a, "cpf_cnpj_sacador_avalista");
    t.SacadoAvalista.NomeAvalista = texto(a, "nome_razao_social_sacador_avalista");
    ret.DadosRet.IDBoleto.CodBarras = texto(o, "codigo_barras");
    ret.DadosRet.IDBoleto.LinhaDig = texto(o, "numero_linha_digitavel");
    ret.DadosRet.IDBoleto.NossoNum = texto(o, "nosso_numero");
    t.Vencimento = dataDe("vencimento_titulo");
    t.Carteira = texto(o, "tipo_carteira_titulo");
    t.NossoNumero = texto(o, "nosso_numero");
    t.SeuNumero = texto(o, "seu_numero");
    t.EspecieDoc = texto(o, "especie");
    t.CodBarras = texto(o, "codigo_barras");
    t.LinhaDig = texto(o, "numero_linha_digitavel");
    // Appends to the existing lists, so earlier entries in Mensagem and Informativo are kept.
    t.Mensagem << texto(o, "local_pagamento");
    t.DataProcessamento = dataDe("data_processamento").startOfDay();
    t.DataDocumento = dataDe("data_emissao");
    t.UsoBanco = texto(o, "uso_banco");
    t.ValorDocumento = valor("valor_titulo");
    t.ValorDesconto = valor("valor_desconto");
    t.ValorDespesaCobranca = valor("valor_outra_deducao");
    t.ValorMoraJuros = valor("valor_juro_multa");
    t.ValorOutrosCreditos = valor("valor_outro_acrescimo");
    t.ValorPago = valor("valor_total_cobrado");
    t.Informativo << texto(o, "texto_informacao_cliente_beneficiario");
    // The bank's error-message code goes into MsgRetorno even on this success path.
    ret.MsgRetorno = texto(o, "codigo_mensagem_erro");
    return true;
}

}  // namespace zc::boletos
